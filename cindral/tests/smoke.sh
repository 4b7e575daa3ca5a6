#!/bin/sh
# SPDX-License-Identifier: MIT
# Smoke test: starts the real cindral (or cindral_dbg) under Xvfb, checks on the X screen that its
# panel shows an empty (white) canvas and its controls, opens a picture through the file dialog,
# runs Gen and waits for its marks, presses Exit and expects exit status 0. In a sanitizer build
# a sanitizer report makes the program's exit status non-zero, so the run fails on it. With a
# scale factor, the program runs at that screen scale factor (QT_SCALE_FACTOR) on a larger screen.
#   smoke.sh <cindral binary> <cindral_screen_check binary> [scale factor]
set -eu
[ "${SMOKE_IN_XVFB:-}" = 1 ] || SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 2048x1536x24" "$0" "$@"

binary=$1
check=$2
scale=${3:-1}
export QT_QPA_PLATFORM=xcb
# A position of the panel file's layout on the screen.
scaled() { awk -v v="$1" -v f="$scale" 'BEGIN { printf "%d", v * f + 0.5 }'; }
look() { "$check" --scale "$scale" "$@"; }
dir=$(mktemp -d)
picture="$dir/smoke.bmp"
"$check" --picture "$picture"

QT_SCALE_FACTOR=$scale "$binary" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "$*" >&2; exit 1; }

wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^cindral$' | head -n 1)
[ -n "$wid" ] || fail "no cindral window appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The canvas is at (10, 10), 800 x 600; Open, Gen and Exit at (825, 10), (825, 50) and (825, 90),
# each 160 x 32 (cindral.uir), all grown by the scale factor.
look "$X" "$Y"
press() { xdotool mousemove --sync "$((X + $(scaled 905)))" "$((Y + $(scaled "$(($1 + 16))")))" click 1; }

# Open: the file dialog takes the picture's full path; the name is typed again if the dialog
# stays open (a Return may only have taken the completer's suggestion).
press 10
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '이미지' | head -n 1)
[ -n "$dialog" ] || fail "the Open dialog did not appear"
dialog_open() { xdotool search --onlyvisible --name '이미지' >/dev/null; }
wait_closed() { # up to $1 tenths of a second
  n=0
  while dialog_open; do
    n=$((n + 1)); [ "$n" -le "$1" ] || return 1
    sleep 0.1
  done
}
attempt=0
until ! dialog_open; do
  attempt=$((attempt + 1)); [ "$attempt" -le 4 ] || fail "the Open dialog did not close"
  xdotool windowfocus --sync "$dialog" key --delay 50 ctrl+a BackSpace
  xdotool type --delay 50 "$picture"
  xdotool key Return
  wait_closed 50 || { xdotool key Return; wait_closed 50 || true; }
done
look --wait "$X" "$Y" shown

# Gen: the worker thread marks the gray half red.
press 50
look --wait "$X" "$Y" marked

press 90
status=0
wait "$pid" || status=$?
trap 'rm -rf "$dir"' EXIT
[ "$status" -eq 0 ] || fail "$(basename "$binary") ended with status $status after Exit"
echo "$(basename "$binary") opened a picture, ran Gen and ended with status 0"
