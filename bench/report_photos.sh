# SPDX-License-Identifier: MIT
# Sourced by the report benchmarks: the folder of photos they time and the figures they print.
# Needs build, files, size and folder set; sets work (a temporary folder, removed on exit), folder,
# photos (the files, sorted, at most $files) and files (their number).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$folder" ]; then
  folder=$work/photos
  echo "== making $files photos of $size in $folder"
  "$build/bench/make_report_photos" "$folder" "$files" "$size"
fi
mapfile -t photos < <(find "$folder" -maxdepth 1 -name '*.jpg' | sort | head -n "$files")
files=${#photos[@]}

# The median and the range (lowest..highest, with DIGITS decimals, 2 by default) of numbers on
# the standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk -v d="${1:-2}" 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.*f..%.*f", d, lo, d, hi }'; }
