#!/bin/sh
# SPDX-License-Identifier: MIT
# The installed product. Installs the build into a temporary prefix and moves that prefix (an
# installation must not depend on where it was made), checks what it holds, validates the desktop
# entries and the metainfo, runs the installed tintwise-report without a display, then starts each
# window program under Xvfb from an unrelated current folder that holds a broken cindral.uir, and
# expects its window.
#   installed_programs.sh <build folder>
set -eu
# -noreset: the programs run one after the other, and a server that resets when its last client
# leaves refuses the connections made while it does (the next program's, or xdotool's).
[ "${INSTALL_CHECK_IN_XVFB:-}" = 1 ] ||
  INSTALL_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"

build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

for f in bin/tintwise bin/cindral bin/cindral_dbg bin/tintwise-report share/man/man1/tintwise-report.1.gz \
         share/bash-completion/completions/tintwise-report \
         share/man/man1/tintwise.1.gz share/man/man1/cindral.1.gz share/man/man1/cindral_dbg.1.gz \
         share/doc/tintwise/changelog.gz share/cindral/cindral.uir share/cindral/cindral_dbg.uir share/doc/tintwise/copyright; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
[ ! -e "$prefix/bin/cindral.uir" ] || fail "a panel file was installed beside the programs"
grep -q '>cvsc</string>' "$prefix/share/cindral/cindral_dbg.uir" ||
  fail "cindral_dbg.uir does not bind the canvas probe"
! grep -q 'cvsc' "$prefix/share/cindral/cindral.uir" || fail "cindral.uir binds the canvas probe"

# Every desktop entry starts an installed program with no file argument and names an installed
# icon, in every size.
entries=$(ls "$prefix"/share/applications/*.desktop)
[ "$(echo "$entries" | wc -l)" -eq 3 ] || fail "expected three desktop entries, found: $entries"
for entry in $entries; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$prefix/bin/$exec_line" ] || fail "$entry: Exec=$exec_line is not an installed program"
  # The debug build is started by those who know it: it stays out of the applications menu.
  case $(basename "$entry") in
    org.colourless.CindralDebug.desktop) menu=false ;;
    *) menu=true ;;
  esac
  if grep -qx 'NoDisplay=true' "$entry"; then shown=false; else shown=true; fi
  [ "$shown" = "$menu" ] || fail "$entry: shown in the menu: $shown, expected $menu"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry: no scalable icon $icon"
  for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "$entry: no ${size}x${size} icon $icon"
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size x $size PNG"
  done
done

for metainfo in "$prefix"/share/metainfo/org.colourless.Tintwise.metainfo.xml \
                "$prefix"/share/metainfo/org.colourless.Cindral.metainfo.xml; do
  [ -f "$metainfo" ] || fail "no $metainfo"
  appstreamcli validate --no-net "$metainfo" >"$work/validate.log" 2>&1 ||
    { cat "$work/validate.log" >&2; fail "$metainfo does not validate"; }
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo does not name version $version"
done
# Tintwise's version resource, as its metainfo carries it.
for entry in '"VersionText">0.08.0003<' '"ProductName">Tintwise<' '"InternalName">Tintwise<' \
             '"OriginalFilename">Tintwise.exe<'; do
  grep -qF "$entry" "$prefix/share/metainfo/org.colourless.Tintwise.metainfo.xml" ||
    fail "Tintwise's metainfo lacks $entry"
done

mkdir "$work/elsewhere"
echo "not a panel file" >"$work/elsewhere/cindral.uir"
cd "$work/elsewhere"

# tintwise-report: its manual page, and the installed program on a 1 x 1 gray BMP, with no display.
gzip -t "$prefix/share/man/man1/tintwise-report.1.gz" || fail "the manual page is not gzip data"
gzip -dc "$prefix/share/man/man1/tintwise-report.1.gz" | grep -q '^\.TH TINTWISE-REPORT "1"' ||
  fail "the manual page of tintwise-report has no title line"
# The window programs' manual pages, as man formats them: no warning from the formatter, and the
# version and the release date of the metainfo in the title lines.
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' \
               "$prefix/share/metainfo/org.colourless.Tintwise.metainfo.xml")
for page in tintwise cindral tintwise-report-shard; do
  gzip -dc "$prefix/share/man/man1/$page.1.gz" >"$work/$page.1"
  grep -q "^\.TH $(echo "$page" | tr a-z A-Z) 1 \"$release_date\" \"[a-zA-Z]* $version\"" "$work/$page.1" ||
    fail "the manual page of $page does not name $version of $release_date"
  LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -ww -z "$work/$page.1" 2>"$work/groff.log"
  [ ! -s "$work/groff.log" ] || { cat "$work/groff.log" >&2; fail "the manual page of $page has faults"; }
done
month=$(LC_ALL=C date -u -d "$release_date" '+%B %Y')
gzip -dc "$prefix/share/man/man1/tintwise-report.1.gz" | grep -q "^\.TH TINTWISE-REPORT \"1\" \"$month\"" ||
  fail "the manual page of tintwise-report is not dated $month, the release's month"
gzip -dc "$prefix/share/man/man1/cindral_dbg.1.gz" | grep -qx '\.so man1/cindral\.1' ||
  fail "the manual page of cindral_dbg does not lead to cindral's"
printf 'BM\072\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\001\0\0\0\001\0\0\0\001\0\030\0\0\0\0\0\004\0\0\0\023\013\0\0\023\013\0\0\0\0\0\0\0\0\0\0\200\200\200\0' >gray.bmp
"$prefix/bin/tintwise-report" --version | head -n 1 | grep -qx "tintwise-report (Tintwise) $version" ||
  fail "tintwise-report --version does not name version $version"
row=$(env -u DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tintwise-report" --mono --format=csv gray.bmp | tail -n 1)
[ "$row" = "gray.bmp,1,1,1,100.00,0,0.00,false,false" ] || fail "the installed tintwise-report printed: $row"
echo "the installed tintwise-report reported a picture"
offered=$(bash -c '. "$1"; COMP_WORDS=(tintwise-report --no-he); COMP_CWORD=1; _tintwise_report
                   echo "${COMPREPLY[*]}"' sh "$prefix/share/bash-completion/completions/tintwise-report")
[ "$offered" = "--no-header" ] || fail "the installed completion of tintwise-report offered: $offered"
export QT_QPA_PLATFORM=xcb
for run in "tintwise ^Tintwise\$" "cindral ^cindral\$" "cindral_dbg ^cindral\$"; do
  program=${run%% *}
  title=${run#* }
  "$prefix/bin/$program" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" | head -n 1) || true
  kill -0 "$pid" 2>/dev/null || fail "the installed $program ended by itself"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  [ -n "$window" ] || fail "the installed $program showed no window titled $title"
  echo "the installed $program showed its window"
done
echo "installation checked"
