#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# valgrind's memcheck over the tests labelled memcheck (colourless_add_test(... LABELS memcheck)):
# the picture reader's tests, which read every crafted and generated file. Any use of a value that
# was never written, and any read or write outside a block, fails the run, with the stack of the
# use and of the allocation the value came from. Leaks are left to LeakSanitizer (the asan preset).
#   scripts/memcheck.sh [build folder (default build, the dev preset's)] [ctest arguments...]
# e.g. scripts/memcheck.sh build -R picture_file runs one of them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
valgrind=$(command -v valgrind) || { echo "valgrind is not installed (scripts/deps.sh)" >&2; exit 1; }

# ctest gives each test's valgrind a log of its own there; -q leaves a clean run's log empty.
logs="$build/Testing/Temporary"
rm -f "$logs"/MemoryChecker.*.log
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -T memcheck -L '^memcheck$' -j "$(nproc)" \
  --no-tests=error --output-on-failure \
  --overwrite MemoryCheckCommand="$valgrind" \
  --overwrite "MemoryCheckCommandOptions=-q --tool=memcheck --error-exitcode=1 --track-origins=yes --leak-check=no --num-callers=30" \
  "$@" || status=$?
for log in "$logs"/MemoryChecker.*.log; do
  if [ -s "$log" ]; then
    echo "== valgrind: $log"
    cat "$log"
  fi
done
exit "$status"
