#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts a program with no display to open and expects the given exit status and exactly one line
# on standard error that says so, naming the program.
#   no_display.sh <program> <exit status>
set -eu
program=$1
expected=$2
err=$(mktemp)
trap 'rm -f "$err"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/nonexistent \
  timeout 30 "$program" </dev/null >/dev/null 2>"$err" || status=$?
name=$(basename "$program")
lines=$(wc -l <"$err")
echo "status $status; standard error:"
cat "$err"
[ "$status" -eq "$expected" ] || { echo "FAIL: expected status $expected"; exit 1; }
[ "$lines" -eq 1 ] || { echo "FAIL: expected one line"; exit 1; }
grep -q "^$name: cannot start: no display could be opened" "$err" || { echo "FAIL: not the expected line"; exit 1; }
