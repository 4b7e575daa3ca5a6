#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), writes
# the seed corpora and runs every fuzz target for a short, fixed time: a crash, a sanitizer report,
# a leak, a broken check or an input that runs over 5 seconds fails the run.
#   scripts/fuzz.sh [seconds per target]        (default 25; FUZZ_TARGETS="picture exif" for some)
# Each run starts from the seeds alone, in a scratch corpus; what it finds is kept in
# build-fuzz/fuzz/findings/<target>/. For long runs, see scripts/fuzz-campaign.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
targets=${FUZZ_TARGETS:-picture picture_size exif scan_count panel report_options}

if [ "${CI:-}" = true ]; then werror=ON; else werror=OFF; fi
cmake --preset fuzz -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"

cd build-fuzz/fuzz
rm -rf seeds scratch
FUZZ_SEED_DIR="$PWD/seeds" ASAN_OPTIONS=detect_leaks=0 ./fuzz_write_seeds >/dev/null
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in $targets; do
  case $target in
    picture|picture_size|exif|scan_count) dict=../../fuzz/pictures.dict ;;
    *) dict=../../fuzz/$target.dict ;;
  esac
  mkdir -p "scratch/$target" "findings/$target"
  echo "== fuzz_$target: $seconds seconds"
  if ! "./fuzz_$target" -dict="$dict" -max_total_time="$seconds" -max_len=102400 -timeout=5 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="findings/$target/" \
      "scratch/$target" "seeds/$target" >"findings/$target.log" 2>&1; then
    tail -n 60 "findings/$target.log"
    echo "fuzz_$target failed: its input is in build-fuzz/fuzz/findings/$target/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "findings/$target.log"
done
echo "Every fuzz target ran clean."
