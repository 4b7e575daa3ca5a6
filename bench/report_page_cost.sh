#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What tintwise-report's page (--html) costs, over one folder of generated photos (24 megapixels by
# default): the mono search with range 2 as CSV, without and with --html, and the same with
# --marks, without and with --html. The four runs are interleaved (plain, page, marks, marks and
# page, plain, ...) so that a machine whose load drifts slows them alike; prints the median wall
# time of each, and the median of the run-by-run ratios page / plain and marks and page / marks
# with their range, and the load average before and after.
#   bench/report_page_cost.sh BUILD [--files N] [--size WxH] [--runs N] [--folder DIR]
set -euo pipefail
build=$(cd "${1:?usage: report_page_cost.sh BUILD [--files N] [--size WxH] [--runs N] [--folder DIR]}" && pwd)
shift
files=120 size=6000x4000 runs=5 folder=
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"
# shellcheck source=bench/report_photos.sh
. "$(dirname "$0")/report_photos.sh"
report=$build/report/tintwise-report
count=$(find "$folder" -maxdepth 1 -name '*.jpg' | wc -l)
search=(--mono --range=2 -f csv)

plain() { "$report" "${search[@]}" "$folder"; }
page() { "$report" "${search[@]}" --html="$work/page.html" "$folder"; }
marks() { rm -rf "$work/marks"; "$report" "${search[@]}" --marks="$work/marks" "$folder"; }
marks_page() { rm -rf "$work/marks"; "$report" "${search[@]}" --marks="$work/marks" --html="$work/page.html" "$folder"; }

echo "== $runs interleaved runs of each over $count photos, $(nproc) cores, load before: $(load)"
plain >/dev/null # a warm-up: the photos in the page cache
declare -A times
for ((run = 0; run < runs; run++)); do
  for kind in plain page marks marks_page; do times[$kind]+="$(seconds "$kind") "; done
done
echo "== load after: $(load)"
column_of() { tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d'; }
for kind in plain page marks marks_page; do
  printf '%-16s median %6.2f s (runs: %s)\n' "$kind" "$(column_of "$kind" | median)" "$(column_of "$kind" | range)"
done
ratio() { # A B: the median of A's time / B's time, run by run, and their range
  local ratios
  ratios=$(paste -d/ <(column_of "$1") <(column_of "$2") | bc -l)
  printf '%-22s %.3f (runs: %s)\n' "$1 / $2" "$(median <<<"$ratios")" "$(range <<<"$ratios")"
}
ratio page plain
ratio marks_page marks
ratio marks plain
echo "page: $(du -k "$work/page.html" | cut -f1) kB for $count photos"
