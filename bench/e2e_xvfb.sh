#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts an X server of its own and runs bench_e2e_xvfb in it, so that the X server's CPU time is
# counted: bench/e2e_xvfb.sh <build dir> [bench_e2e_xvfb options...]
set -euo pipefail
build=$(cd "${1:?usage: e2e_xvfb.sh <build dir> [options...]}" && pwd); shift
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
trap 'kill "$xserver" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$build/bench/bench_e2e_xvfb" "$build/tintwise/tintwise" --xserver-pid "$xserver" "$@"
