#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tintwise-report against the bare decode of the same files: libjpeg-turbo's djpeg, the decoded
# pixels thrown away, as many files at a time as the report has jobs. The report runs the
# low-saturation search at 10 % with saturation 0 counted and writes its CSV rows. Each round runs
# the two one after the other (interleaved, so that a change of the machine's load falls on both),
# and the ratio report / decode of wall-clock and CPU time (user + system, every process) is taken
# round by round; printed are the medians with their range, first at --jobs (2 by default) and
# then at the machine's full width (one job a core).
#   bench/report_vs_decode.sh BUILD [--files N] [--size WxH] [--runs N] [--jobs N] [--folder DIR]
set -euo pipefail
build=$(cd "${1:?usage: report_vs_decode.sh BUILD [--files N] [--size WxH] [--runs N] [--jobs N] [--folder DIR]}" && pwd)
shift
files=20 size=6000x4000 runs=11 jobs=2 folder=
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v djpeg >/dev/null || { echo "djpeg is not installed: scripts/deps.sh --bench" >&2; exit 1; }
report=$build/report/tintwise-report
# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"
# shellcheck source=bench/report_photos.sh
. "$(dirname "$0")/report_photos.sh"
export QT_QPA_PLATFORM=offscreen

# "wall cpu" in seconds of one run of a command, its output thrown away.
timed() {
  local TIMEFORMAT='%R %U %S' line
  line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  echo "$line" | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}
decode() { printf '%s\0' "${photos[@]}" | xargs -0 -P "$1" -n 1 djpeg -outfile /dev/null; }

compare() { # jobs
  local n=$1 wall=() cpu=() reportWall=() decodeWall=()
  timed "$report" --jobs="$n" --low-saturation --threshold=10 --check-zero --format=csv "${photos[@]}" >/dev/null # warm
  timed decode "$n" >/dev/null
  for ((run = 0; run < runs; run++)); do
    read -r rw rc < <(timed "$report" --jobs="$n" --low-saturation --threshold=10 --check-zero --format=csv "${photos[@]}")
    read -r dw dc < <(timed decode "$n")
    wall+=("$(echo "$rw / $dw" | bc -l)")
    cpu+=("$(echo "$rc / $dc" | bc -l)")
    reportWall+=("$rw")
    decodeWall+=("$dw")
  done
  printf 'jobs %-3d report %.3f s, decode %.3f s (medians); report / decode: wall %.3fx (%s), CPU %.3fx (%s)\n' "$n" \
    "$(printf '%s\n' "${reportWall[@]}" | median)" "$(printf '%s\n' "${decodeWall[@]}" | median)" \
    "$(printf '%s\n' "${wall[@]}" | median)" "$(printf '%s\n' "${wall[@]}" | range 3)" \
    "$(printf '%s\n' "${cpu[@]}" | median)" "$(printf '%s\n' "${cpu[@]}" | range 3)"
}

echo "== $files photos, $runs interleaved rounds, $(nproc) cores, load before: $(load)"
compare "$jobs"
[ "$(nproc)" -ne "$jobs" ] && compare "$(nproc)"
echo "== load after: $(load)"
