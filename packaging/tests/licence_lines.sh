#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source, script and CMake file of the tree opens with its SPDX licence line (after the
# interpreter line of a script).
#   licence_lines.sh <source folder>
set -eu
cd "$1"
missing=0
for f in $(find . -path './build*' -prune -o -path './.git' -prune -o -type f \
             \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.cmake' \
                -o -name 'CMakeLists.txt' -o -name '*.supp' -o -path './.ci/run' \) -print); do
  case $(head -c 2 "$f") in
    '#!') line=$(sed -n 2p "$f") ;;
    *) line=$(sed -n 1p "$f") ;;
  esac
  case $line in
    '// SPDX-License-Identifier: MIT' | '# SPDX-License-Identifier: MIT') ;;
    *) echo "no SPDX licence line: $f"; missing=$((missing + 1)) ;;
  esac
done
[ "$missing" -eq 0 ]
