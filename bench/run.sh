#!/usr/bin/env bash
# Times each workload in the real Trova.exe under Wine and in CPython, and prints both
# times and their ratio. Run by hand, with the Wine environment of the build started:
#   tools/wine-env.sh start build/x64 && bench/run.sh [build/x64] [rounds] [workload...]
# Each program runs `rounds` times (default 5) and the median counts, less the median of
# the engine's empty script (start-up and shut-down). The machine may be shared: the
# median keeps one slow run from deciding a figure. BENCH_STAT=min takes the fastest run
# instead, for a machine whose speed swings between runs (others' load only ever slows a
# run down, so the fastest is the steadiest figure there).
# Trova's printed result (the last line of its log) must equal CPython's, else the
# workload is marked WRONG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/x64}" && pwd)
rounds=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
workloads=("$@")
[ ${#workloads[@]} -gt 0 ] || workloads=(loop primes strings calls sieve hashes)
trova=$build/trova/shell/Trova.exe
bare=$build/bench/bare_window.exe
scripts=$root/bench/scripts
export TROVA_TEST_NOBOX=1

# The interpreter itself, not a version-manager shim in front of it (a shim adds a
# start-up of its own to every run).
python=""
if command -v python3 >/dev/null 2>&1; then
  python=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null || true)
fi

# Lua 5.4, when installed, for a third column (Trova / Lua).
lua=$(command -v lua5.4 || command -v lua || true)

set -a
# shellcheck disable=SC1090
. "$build/wine.env"
set +a
trova_log=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/TROVA/TROVA.LOG

stat=${BENCH_STAT:-median}
case $stat in
  median | min) ;;
  *) echo "BENCH_STAT must be median or min, not $stat" >&2; exit 2 ;;
esac
# The chosen statistic of the numbers on standard input.
summary() {
  sort -n | awk -v stat="$stat" '{ v[NR] = $1 } END { print (stat == "min") ? v[1] : v[int((NR + 1) / 2)] }'
}

# measure <command...>: "wall cpu" in ms for one run; cpu is the process's user + system
# time (with its threads), which the load of other processes on the machine changes far
# less than the wall time. To the ms with CPython at hand (bench/rusage.py), else to the
# 10 ms `time` prints.
measure() {
  if [ -n "$python" ]; then
    "$python" "$root/bench/rusage.py" "$@" || { echo "failed: $*" >&2; exit 1; }
    return
  fi
  local out
  out=$(mktemp)
  /usr/bin/time -o "$out" -f '%e %U %S' "$@" >/dev/null 2>&1 || { rm -f "$out"; echo "failed: $*" >&2; exit 1; }
  tail -n 1 "$out" | awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }'
  rm -f "$out"
}

# time_runs wall|cpu <command...>: the median (or fastest) in ms of `rounds` runs.
time_runs() {
  local field=$1
  shift
  for _ in $(seq "$rounds"); do
    measure "$@"
  done | awk -v f="$field" '{ print (f == "wall") ? $1 : $2 }' | summary
}

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
run_trova() { "$root/tools/wine-run.sh" "$build" "$trova" "$(winpath "$1")"; }

# The last line Trova printed, without the time stamp the log puts before it.
trova_result() {
  rm -f "$trova_log"
  run_trova "$1" >/dev/null 2>&1 || true
  [ -f "$trova_log" ] || return 0
  tail -n 1 "$trova_log" | tr -d '\r' | sed -E 's/^[0-9]{2}\/[0-9]{2}\/[0-9]{2} [0-9]{2}:[0-9]{2}  //'
}

trova_empty=$(time_runs cpu "$root/tools/wine-run.sh" "$build" "$trova" "$(winpath "$scripts/empty.tqv")")
python_empty=""
[ -n "$python" ] && python_empty=$(time_runs cpu "$python" "$scripts/empty.py")
lua_empty=""
[ -n "$lua" ] && lua_empty=$(time_runs cpu "$lua" "$scripts/empty.lua")

# lua_figures WORKLOAD TROVA_MS: Lua's time and Trova's ratio to it ("" without Lua).
lua_figures() {
  [ -n "$lua" ] || return 0
  local l
  l=$(( $(time_runs cpu "$lua" "$scripts/$1.lua") - lua_empty ))
  [ "$l" -lt 1 ] && l=1
  printf ' %8s %8s' "$l" "$(awk -v a="$2" -v b="$l" 'BEGIN { printf "%.2f", a / b }')"
  if [ -n "$python" ] && [ "$("$lua" "$scripts/$1.lua")" != "$("$python" "$scripts/$1.py")" ]; then
    printf ' LUA-WRONG'
  fi
}

echo "process time (user + system) in ms, $stat of $rounds runs, less the empty script's"
if [ -n "$lua" ]; then
  printf '%-9s %10s %12s %8s %8s %8s\n' workload "Trova" "CPython" ratio "Lua" "/Lua"
else
  printf '%-9s %10s %12s %8s\n' workload "Trova" "CPython" ratio
fi
for w in "${workloads[@]}"; do
  t=$(( $(time_runs cpu "$root/tools/wine-run.sh" "$build" "$trova" "$(winpath "$scripts/$w.tqv")") - trova_empty ))
  [ "$t" -lt 1 ] && t=1
  if [ -z "$python" ]; then
    printf '%-9s %10s %12s %8s\n' "$w" "$t" "-" "-"
    continue
  fi
  p=$(( $(time_runs cpu "$python" "$scripts/$w.py") - python_empty ))
  [ "$p" -lt 1 ] && p=1
  check=""
  if [ "$(trova_result "$scripts/$w.tqv")" != "$("$python" "$scripts/$w.py")" ]; then check=" WRONG"; fi
  printf '%-9s %10s %12s %8s%s%s\n' "$w" "$t" "$p" "$(awk -v a="$t" -v b="$p" 'BEGIN { printf "%.2f", a / b }')" \
    "$(lua_figures "$w" "$t")" "$check"
done
[ -n "$python" ] || echo "CPython (python3) not found on the PATH: its column is skipped"
[ -n "$lua" ] || echo "Lua 5.4 (lua5.4) not found on the PATH: its columns are skipped"

echo
echo "start-up and shut-down, wall time in ms ($stat of $rounds runs):"
echo "  Trova empty script    $(time_runs wall "$root/tools/wine-run.sh" "$build" "$trova" "$(winpath "$scripts/empty.tqv")")"
if [ -x "$bare" ]; then
  echo "  a bare window program $(time_runs wall "$root/tools/wine-run.sh" "$build" "$bare")"
fi
[ -n "$python" ] && echo "  CPython empty script  $(time_runs wall "$python" "$scripts/empty.py")"
exit 0
