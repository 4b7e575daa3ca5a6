#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long fuzzing campaign on this machine, one target after another at the lowest priority:
#   scripts/fuzz-campaign.sh <minutes> <target>...
# Each target runs with its kept corpus in build-fuzz/fuzz/corpus/<target> (grown across runs) and
# its seeds; crashes and slow inputs land in build-fuzz/fuzz/findings/<target>/, the log in
# build-fuzz/fuzz/logs/<target>.log. Build the fuzz preset and write the seeds first
# (scripts/fuzz.sh does both).
set -euo pipefail
cd "$(dirname "$0")/../build-fuzz/fuzz"
minutes=${1:?usage: scripts/fuzz-campaign.sh <minutes> <target>...}; shift
for target in "$@"; do
  mkdir -p "corpus/$target" "findings/$target" logs
  case $target in
    picture|picture_size|exif|scan_count) dict=../../fuzz/pictures.dict ;;
    *) dict=../../fuzz/$target.dict ;;
  esac
  echo "== $target: $minutes minutes" | tee -a "logs/$target.log"
  ASAN_OPTIONS=detect_leaks=1 nice -n 19 "./fuzz_$target" -dict="$dict" -max_total_time=$((minutes * 60)) \
    -max_len=102400 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="findings/$target/" "corpus/$target" "seeds/$target" \
    >>"logs/$target.log" 2>&1 || echo "$target stopped on a finding: see logs/$target.log"
done
