#!/bin/sh
# SPDX-License-Identifier: MIT
# Smoke test: starts the real cindral under Xvfb, checks on the X screen that its panel shows an
# empty (white) canvas and its controls, presses Exit and expects exit status 0.
#   smoke.sh <cindral binary> <cindral_screen_check binary>
set -eu
[ "${SMOKE_IN_XVFB:-}" = 1 ] || SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"

binary=$1
check=$2
export QT_QPA_PLATFORM=xcb
"$binary" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^cindral$' | head -n 1)
[ -n "$wid" ] || { echo "no cindral window appeared" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The canvas is at (10, 10), 800 x 600; the Exit button at (825, 90), 160 x 32 (cindral.uir).
"$check" "$X" "$Y"

xdotool mousemove "$((X + 825 + 80))" "$((Y + 90 + 16))" click 1
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || { echo "cindral ended with status $status after Exit" >&2; exit 1; }
echo "cindral showed its panel and ended with status 0"
