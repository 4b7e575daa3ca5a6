#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of tintwise-report: every long option of --help is offered, and the values
# of the options that take a fixed set; files elsewhere.
#   completion.sh <completion file> <tintwise-report>
set -euo pipefail
completion=$1
program=$2
# shellcheck source=/dev/null
source "$completion"
fail() { echo "FAIL: $*" >&2; exit 1; }

# complete WORD... : what the completion offers for the last word, sorted, one line.
complete_words() {
  COMP_WORDS=(tintwise-report "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _tintwise_report 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

# Every long option of --help, with '=' when it takes a value.
expected=$(env -u DISPLAY "$program" --help | grep -oE -- '--[a-z-]+=?' | sort -u | tr '\n' ' ')
offered=$(complete_words --)
[ "$offered" = "$expected" ] || fail "offered: $offered; --help has: $expected"

check() {
  local want=$1; shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$want" ] || fail "completing '$*': got '$got', expected '$want'"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir photos out
touch photos.txt
check "--format= " --for
check "json jsonl " --format = j
check "csv json jsonl table " -f ""
check "1 10 11 12 13 14 15 16 17 18 19 " --threshold = 1
check "out " --marks = o
check "photos photos.txt " --mono ph
check "photos.txt " --files-from = photos.
echo "the completion offers every option and value"
