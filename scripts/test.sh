#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds and runs every test: the dev preset, valgrind's memcheck over the
# picture reader's tests in the dev build (scripts/memcheck.sh), the Debian package made from
# the release preset, then the asan preset
# (AddressSanitizer and UndefinedBehaviorSanitizer), then the tsan preset (ThreadSanitizer: the
# tests of threaded code and the smoke tests of the real programs), then the fuzz targets for a
# short time each (scripts/fuzz.sh). The options of each, sanitizer
# settings included, live in CMakePresets.json.
# Any failing test or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
for preset in dev asan tsan; do
  echo "== $preset: build and test"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = dev ]; then
    echo "== memcheck: valgrind over the picture reader's tests"
    scripts/memcheck.sh build
    # The package as it ships: the release preset, only what the package holds, then its check.
    echo "== release: build and check the package"
    BUILD_TARGETS=package_contents scripts/build.sh release
    ctest --preset release -R '^debian_package$'
  fi
done

echo "== fuzz: build the fuzz targets and run each for a short time"
scripts/fuzz.sh

echo "All tests passed."
