#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The peak resident memory of tintwise-report (GNU time's maximum resident set size) over one
# picture of each reader path (make_memory_pictures: baseline and progressive JPEG, PNG of 8 and 16
# bits plain and interlaced, 24-bit and run-length BMP), one worker, with no output, with --marks,
# --mask (two mark colours: a gray mask), --html, and all three; then a folder of COPIES run-length
# BMPs with the default --jobs and --memory, and with --memory=4G. Prints MiB.
#   bench/report_memory.sh BUILD [--size WxH] [--copies N] [--folder DIR]
set -euo pipefail
build=$(cd "${1:?usage: report_memory.sh BUILD [--size WxH] [--copies N] [--folder DIR]}" && pwd)
shift
size=16384x16384 copies=8 folder=
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --copies) copies=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
report=$build/report/tintwise-report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$folder" ]; then
  folder=$work/pictures
  echo "== making one picture of $size for each reader in $folder"
  "$build/bench/make_memory_pictures" "$folder" "$size"
fi

# peak ARGUMENTS...: the run's peak in MiB, with a ! when it failed.
peak() {
  local status=0
  rm -rf "$work/out"
  /usr/bin/time --format=%M --output="$work/peak" "$report" -f csv "$@" >/dev/null 2>"$work/err" || status=$?
  printf '%s%s' "$(( $(tail -n1 "$work/peak") / 1024 ))" "$([ $status -eq 0 ] || echo '!')"
}
out=$work/out
echo "== $(nproc) cores, $(awk '/MemAvailable/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) available"
printf '%-24s %8s %8s %8s %8s %8s\n' "MiB, --jobs=1" plain marks mask html all
for file in "$folder"/*; do
  printf '%-24s' "$(basename "$file")"
  for outputs in "" "--marks=$out/m" "--range=2 --mask=$out/k" "--html=$out/p.html" \
                 "--range=2 --marks=$out/m --mask=$out/k --html=$out/p.html"; do
    # shellcheck disable=SC2086
    printf ' %8s' "$(peak --mono --jobs=1 $outputs "$file")"
  done
  echo
done

copied=$work/copies
mkdir -p "$copied"
for ((i = 1; i <= copies; i++)); do cp "$folder/bmp-rle8.bmp" "$copied/rle-$i.bmp"; done
echo "== $copies run-length BMPs of $size, default --jobs ($(nproc))"
echo "default --memory: $(peak --mono "$copied") MiB"
echo "--memory=4G:      $(peak --mono --memory=4G "$copied") MiB"
