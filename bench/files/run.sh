#!/usr/bin/env bash
# Times the file builtins in the real Trova.exe beside the same work in CPython, with the
# peak memory of each run. Run by hand, with the Wine environment of the build started:
#   tools/wine-env.sh start build/x64 && bench/files/run.sh [build/x64] [data folder]
# The data (a 100 MB, 1.2 million-line file and a folder of 20,000 files) is made once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/x64}
data=${2:-/tmp/trova_files_bench}
trova=$build/trova/shell/Trova.exe
export TROVA_TEST_NOBOX=1
[ -f "$data/big.csv" ] || python3 "$here/files_bench.py" make "$data"
win() { echo "Z:$1" | tr / '\\'; }

# seconds and peak resident MB of one command
measure() {
  /usr/bin/time -f "%e %M" -o /tmp/trova_files_bench.time "$@" >/dev/null 2>&1 || echo "failed: $*" >&2
  awk '{ printf "%8.2f s %8.0f MB", $1, $2 / 1024 }' /tmp/trova_files_bench.time
}

row() {
  local work=$1 param=$2 arg=${3:-}
  printf '%-22s %-3s trova %s   ' "$work" "$arg" \
    "$(measure "$root/tools/wine-run.sh" "$build" "$trova" "$(win "$here/$work.tqv")" "$(win "$param")" $arg)"
  printf 'python %s\n' "$(measure python3 "$here/files_bench.py" "$work" "$data" $arg)"
}

printf '%-22s %-3s trova %s\n' empty "" "$(measure "$root/tools/wine-run.sh" "$build" "$trova" "$(win "$root/bench/scripts/empty.tqv")")"
for work in fopen_only fget_lines cells_left_to_right cells_right_to_left; do row "$work" "$data/big.csv"; done
row fput_append "$data/out.txt"
row getdir_many "$data/many" 0
row getdir_many "$data/many" 1
