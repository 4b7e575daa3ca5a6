#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages the build, the programs and the tests need (as root).
# Installs nothing when everything is already there, so it is cheap to run again.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools libqt6opengl6-dev qt6-svg-dev libgl-dev
  libjpeg62-turbo-dev
  libpng-dev zlib1g-dev   # the PNG reader; zlib also writes the tests' PNG fixtures
  libxcb1-dev
  help2man   # tintwise-report's manual page, made from its --help
  clang-format   # the code_format test holds the tree to .clang-format
  clang libclang-rt-14-dev   # the fuzz targets (scripts/fuzz.sh): clang's libFuzzer and sanitizers
  # tests: a real X server, desktop-file and metainfo validators, the Debian package's tools
  xvfb xauth xdotool
  desktop-file-utils appstream dpkg-dev file lintian groff-base
  valgrind   # memcheck over the picture reader's tests (scripts/memcheck.sh)
  parallel   # tintwise-report's shard recipe for GNU parallel, tested as documented
  time   # GNU time: the peak memory of tintwise-report's runs in its memory tests
  chromium   # tintwise-report's page, tested in a real browser (headless)
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libbenchmark-dev libopencv-dev imagemagick bc
    linux-perf   # profiling the real programs by hand (perf record)
    libjpeg-turbo-progs   # djpeg: the bare decode the report is measured against
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}. Run this as root (or install them with sudo apt-get install)." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
