#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package: made with cpack from the build folder, named and versioned after the project,
# depending on the libraries the programs need, holding exactly what `cmake --install` puts under
# /usr (with the programs stripped), under 1 MB, and clean by Debian's policy checker: no error or
# warning from lintian, and, in a build with Debian's flags (the release preset), no sign of a
# missing hardening feature either.
#   debian_package.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/out/tintwise_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

[ "$(dpkg-deb -f "$deb" Package)" = tintwise ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6uitools6 libqt6svg6 \
              libjpeg62-turbo libpng16-16; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$needed\b" || fail "Depends lacks $needed: $depends"
done

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/root" && find . ! -type d | sed 's|^\.||' | sort) >"$work/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||' | sort >"$work/packaged"
diff -u "$work/installed" "$work/packaged" || fail "the package and the install differ (- install, + package)"

size=$(stat -c %s "$deb")
[ "$size" -lt 1048576 ] || fail "the package takes $size bytes, 1 MB or more"
dpkg-deb -x "$deb" "$work/unpacked"
for program in tintwise cindral cindral_dbg tintwise-report tintwise-report-shard tintwise-report-merge; do
  case $program in
    tintwise-report-shard | tintwise-report-merge) ;; # shell scripts
    *) file -b "$work/unpacked/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped" ;;
  esac
  [ -f "$work/unpacked/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
changelog=$work/unpacked/usr/share/doc/tintwise/changelog.gz
gzip -dc "$changelog" >"$work/changelog" || fail "changelog.gz is not gzip data"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not version $version"

lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
if grep -q '^COLOURLESS_DEBIAN_BUILD_FLAGS:BOOL=ON$' "$build/CMakeCache.txt" &&
   grep 'hardening-' "$work/lintian.log" >&2; then
  fail "built with Debian's flags, yet a hardening feature is missing"
fi
grep -qx /usr/share/bash-completion/completions/tintwise-report "$work/packaged" ||
  fail "the package has no bash completion of tintwise-report"
echo "$(basename "$deb"): $size bytes, $(wc -l <"$work/packaged") files, Depends: $depends"
