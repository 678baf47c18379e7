#!/usr/bin/env bash
# Times the benchmark scripts in the real Trova.exe under Wine and prints statements per
# second. Run by hand, with the Wine environment of the build started:
#   tools/wine-env.sh start build/x64 && bench/run.sh [build/x64] [rounds]
# Each script runs `rounds` times (default 3); the fastest run counts, less the fastest
# run of empty.tqv (start-up and shut-down).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
rounds=${2:-3}
trova=$build/trova/shell/Trova.exe
export TROVA_TEST_NOBOX=1

# Statements each script executes: lines run by the executor, a loop's opening line
# counted once per pass (see README.md).
declare -A statements=(
  [count_loop]=10000003 [nested_while]=6293719 [string_build]=3030005 [fib]=1271243
  [plain_calls]=2000003 [arrays]=4000005 [hashes]=800005
)

fastest() {
  local script=$1 best="" start end ms
  for _ in $(seq "$rounds"); do
    start=$(date +%s%N)
    "$root/tools/wine-run.sh" "$build" "$trova" "Z:$(echo "$root/bench/scripts/$script.tqv" | tr / '\\')" \
      >/dev/null 2>&1 || { echo "$script failed" >&2; exit 1; }
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

base=$(fastest empty)
printf '%-14s %10s %12s %16s\n' script "run ms" "net ms" "statements/s"
printf '%-14s %10s\n' empty "$base"
for script in count_loop nested_while string_build fib plain_calls arrays hashes; do
  ms=$(fastest "$script")
  net=$(( ms - base ))
  [ "$net" -lt 1 ] && net=1
  printf '%-14s %10s %12s %16s\n' "$script" "$ms" "$net" $(( ${statements[$script]} * 1000 / net ))
done
