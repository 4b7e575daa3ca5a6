#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts a program where its window system cannot be reached and expects the given exit status and
# exactly one line on standard error that names the program and says what failed:
#   no display     no display to open: "no display could be opened", with the advice to set DISPLAY
#   no plugin      a display is named, but QT_QPA_PLATFORM asks for a platform plugin that does not
#                  exist: that plugin named, and no word of a display
#   no_display.sh <program> <exit status>
set -eu
program=$1
expected=$2
err=$(mktemp)
trap 'rm -f "$err"' EXIT
name=$(basename "$program")
failed=0
run() { # <case> <expected line, a grep -E pattern> <rejected words, a grep -E pattern> <env...>
  case_name=$1 wanted=$2 unwanted=$3
  shift 3
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/nonexistent "$@" \
    timeout 30 "$program" </dev/null >/dev/null 2>"$err" || status=$?
  echo "$case_name: status $status; standard error:"
  cat "$err"
  [ "$status" -eq "$expected" ] || { echo "FAIL: $case_name: expected status $expected"; failed=1; }
  [ "$(wc -l <"$err")" -eq 1 ] || { echo "FAIL: $case_name: expected one line"; failed=1; }
  grep -Eq "^$name: cannot start: $wanted" "$err" || { echo "FAIL: $case_name: not the expected line"; failed=1; }
  ! grep -Eqi "$unwanted" "$err" || { echo "FAIL: $case_name: the line speaks of $unwanted"; failed=1; }
}
run "no display" "no display could be opened.*set DISPLAY" "plugin .nosuch" COLOURLESS_CASE=display
run "no plugin" "the window system plugin \"nosuch\" could not be started" "display" \
  DISPLAY=:0 QT_QPA_PLATFORM=nosuch
exit $failed
