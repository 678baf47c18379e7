#!/usr/bin/env bash
# Times the text-builtin workloads in the real Trova.exe under Wine beside the same work
# in CPython. Run by hand, with the Wine environment of the build started:
#   tools/wine-env.sh start build/x64 && bench/text/run.sh [build/x64] [rounds]
# Each workload runs `rounds` times (default 3), the fastest counts; Trova's time is less
# the fastest run of empty.tqv (start-up and shut-down), CPython's less its empty start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/x64}
rounds=${2:-3}
trova=$build/trova/shell/Trova.exe
export TROVA_TEST_NOBOX=1

fastest() {  # command...: the fastest wall time in ms
  local best="" start end ms
  for _ in $(seq "$rounds"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "$* failed" >&2; exit 1; }
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
trova_ms() { fastest "$root/tools/wine-run.sh" "$build" "$trova" "Z:$(echo "$here/$1.tqv" | tr / '\\')"; }

trova_base=$(trova_ms empty)
python_base=$(fastest python3 -c pass)
printf '%-16s %12s %12s\n' workload "Trova ms" "CPython ms"
for name in replace_exact replace_nocase pos_nth copy_loop token_loop encode_utf8 encode_url; do
  t=$(( $(trova_ms "$name") - trova_base ))
  p=$(( $(fastest python3 "$here/$name.py") - python_base ))
  printf '%-16s %12s %12s\n' "$name" "$t" "$p"
done
