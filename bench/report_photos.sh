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

