#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds one preset of CMakePresets.json (dev, release, asan, tsan, bench) in its
# build folder: scripts/build.sh <preset> [extra cmake arguments...]
# Warnings are on in every preset; under CI (CI=true) they fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: scripts/build.sh <dev|release|asan|tsan|bench> [cmake arguments...]}; shift
if [ "${CI:-}" = true ]; then werror=ON; else werror=OFF; fi
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" "$@" >/dev/null
# BUILD_TARGETS="a b" builds only those targets (and what they need) instead of everything.
# shellcheck disable=SC2086
cmake --build --preset "$preset" --parallel "$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
