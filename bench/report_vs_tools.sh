#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tintwise-report against the routes people script today, over one folder of generated photos:
# ImageMagick (convert -colorspace HSB, the saturation channel thresholded and counted, one file
# after another, ImageMagick's own threads on) and a small OpenCV program (report_opencv: imread,
# cvtColor to HSV, inRange, countNonZero, one file after another, OpenCV's own threads on). All
# three run the low-saturation search at 10 % with saturation 0 counted. Prints files per second
# (median of the runs, with the range) and the report's speed-up over each, then checks the
# report's counts against the window's marks file for file (report_window_check, offscreen).
#   bench/report_vs_tools.sh BUILD [--files N] [--im-files N] [--size WxH] [--runs N] [--folder DIR]
# ImageMagick takes seconds a photo, so it runs over the first --im-files only.
set -euo pipefail
build=$(cd "${1:?usage: report_vs_tools.sh BUILD [--files N] [--im-files N] [--size WxH] [--runs N] [--folder DIR]}" && pwd)
shift
files=200 im_files=200 size=6000x4000 runs=3 folder=
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --im-files) im_files=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
# ImageMagick's own convert (Debian's imagemagick package), not whatever else is first on the PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || { echo "ImageMagick is not installed: scripts/deps.sh --bench" >&2; exit 1; }
report=$build/report/tintwise-report
opencv=$build/bench/report_opencv
# shellcheck source=bench/report_photos.sh
source "$(dirname "$0")/report_photos.sh"
[ "$im_files" -le "$files" ] || im_files=$files
export QT_QPA_PLATFORM=offscreen

# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"

imagemagick_route() {
  for photo in "$@"; do
    # Saturation at most 10 % (zero included), then saturation 0, both counted from the mean.
    "$convert" "$photo" -colorspace HSB -channel G -separate +channel -write mpr:s +delete \
      \( mpr:s -threshold 10% -negate -format '%[fx:mean*w*h] ' -write info: \) \
      \( mpr:s -threshold 0 -negate -format '%[fx:mean*w*h]\n' -write info: \) null:
  done
}

declare -A rate
measure() { # name, number of files, command...
  local name=$1 count=$2; shift 2
  local times=()
  for ((run = 0; run < runs; run++)); do times+=("$(seconds "$@")"); done
  local per_second
  per_second=$(printf '%s\n' "${times[@]}" | awk -v n="$count" '{ print n / $1 }')
  rate[$name]=$(echo "$per_second" | median)
  printf '%-32s %8.2f files/s (runs: %s), %d files\n' "$name" "${rate[$name]}" "$(echo "$per_second" | range)" "$count"
}

echo "== $runs runs each, $(nproc) cores, load before: $(load)"
measure "ImageMagick convert -colorspace HSB" "$im_files" imagemagick_route "${photos[@]:0:$im_files}"
[ -x "$opencv" ] && measure "OpenCV program" "$files" "$opencv" --low-saturation 10 1 "${photos[@]}"
measure "tintwise-report" "$files" "$report" --low-saturation --threshold=10 --check-zero --format=csv "${photos[@]}"
echo "== load after: $(load)"
echo "tintwise-report / ImageMagick: $(echo "${rate[tintwise-report]} / ${rate[ImageMagick convert -colorspace HSB]}" | bc -l | xargs printf '%.1f')x"
[ -x "$opencv" ] && echo "tintwise-report / OpenCV:      $(echo "${rate[tintwise-report]} / ${rate[OpenCV program]}" | bc -l | xargs printf '%.2f')x"

echo "== the report's counts against the window's marks"
"$report" --low-saturation --threshold=10 --check-zero --format=csv "${photos[@]}" >"$work/report.csv"
"$build/bench/report_window_check" "$work/report.csv" --low-saturation 10 1
if [ -x "$opencv" ]; then
  "$opencv" --low-saturation 10 1 "${photos[@]}" >"$work/opencv.csv"
  # Same files in the same order: how many of OpenCV's counts differ from the report's.
  paste -d, <(tail -n +2 "$work/report.csv" | cut -d, -f4,6) <(tail -n +2 "$work/opencv.csv" | cut -d, -f4,5) |
    awk -F, '$1 != $3 || $2 != $4 { d++ } END { printf "OpenCV counts differ from the report on %d of %d files\n", d, NR }'
fi
