#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds one program (and only what it links, not the tests) and starts
# it: tintwise, cindral or cindral_dbg.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-tintwise}
case "$program" in
  tintwise)    binary=build/tintwise/tintwise ;;
  cindral)     binary=build/cindral/cindral ;;
  cindral_dbg) binary=build/cindral/cindral_dbg ;;
  *) echo "usage: $0 [tintwise|cindral|cindral_dbg]" >&2; exit 2 ;;
esac
scripts/deps.sh
BUILD_TARGETS=$program scripts/build.sh dev
exec "$binary"
