#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds and runs every test: a normal build, then one with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded tests and the smoke tests of
# the real programs with ThreadSanitizer.
# Any failing test or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== build and test"
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DCOLOURLESS_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer (the tests of threaded code, the real programs under Xvfb)"
scripts/build.sh build-tsan -DCOLOURLESS_SANITIZE=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/cindral/tests/tsan.supp" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan --no-tests=error

echo "All tests passed."
