#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shard recipes of the README, as written there, on 200 small pictures: four shards run by
# GNU parallel, and four run as a Slurm job array (simulated: a loop that sets the variables Slurm
# sets for each task), each merged by tintwise-report-merge and compared with one run of all the
# pictures, byte for byte once the rows are sorted.
#   shard_recipes.sh <folder of tintwise-report> <folder of the example scripts>
set -euo pipefail
export PATH="$(cd "$1" && pwd):$(cd "$2" && pwd):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

# 200 BMPs of 2 x 1 pixels, in folders of 50; pixel colours vary with the number, so the rows do.
bmp_header='BM\076\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\002\0\0\0\001\0\0\0\001\0\030\0\0\0\0\0\010\0\0\0\023\013\0\0\023\013\0\0\0\0\0\0\0\0\0\0'
for i in $(seq 0 199); do
  mkdir -p "photos/set$((i / 50))"
  a=$(printf '%03o' $((i % 7 * 30)))
  b=$(printf '%03o' $((i % 5 * 40)))
  printf "$bmp_header\\$a\\$a\\$a\\$a\\$b\\$a\\0\\0" >"photos/set$((i / 50))/p$i.bmp"
done
search=(--mono --range=2)
tintwise-report --format=csv "${search[@]}" photos >one.csv
[ "$(wc -l <one.csv)" -eq 201 ] || fail "one run gave $(wc -l <one.csv) lines"

same_as_one_run() {
  local merged=$1
  [ "$(head -n 1 "$merged")" = "$(head -n 1 one.csv)" ] || fail "$merged: another header"
  cmp <(tail -n +2 "$merged" | LC_ALL=C sort) <(tail -n +2 one.csv | LC_ALL=C sort) ||
    fail "$merged: other rows than one run"
}

# GNU parallel, as in the README.
command -v parallel >/dev/null || fail "GNU parallel is not installed (scripts/deps.sh installs it)"
parallel --will-cite tintwise-report-shard {}/4 by-parallel "${search[@]}" photos ::: 1 2 3 4
tintwise-report-merge by-parallel >by-parallel.csv
same_as_one_run by-parallel.csv
echo "GNU parallel: 4 shards merged equal one run of 200 pictures"

# A Slurm job array of 4 tasks, as sbatch --array=1-4 would run them.
for task in 1 2 3 4; do
  SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=4 \
    tintwise-report-shard slurm by-slurm "${search[@]}" photos
done
tintwise-report-merge by-slurm >by-slurm.csv
same_as_one_run by-slurm.csv
cmp by-parallel.csv by-slurm.csv || fail "the two recipes merged differently"
echo "Slurm job array: 4 shards merged equal one run of 200 pictures"

# A shard run with other settings is refused by the merge.
tintwise-report-shard 2/4 by-slurm --mono --range=1 photos
! tintwise-report-merge by-slurm >/dev/null 2>&1 || fail "the merge took shards of other settings"
