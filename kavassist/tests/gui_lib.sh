# Shared by KAV assist's GUI tests (sourced): a program folder of its own, a Wine environment
# of its own (the focus and the clipboard are the program's alone: another test's window
# taking the activation would end the panel's wheel steps), and a watchdog that leaves no box
# and no program open.
#   usage in a test: . gui_lib.sh <build-dir> <KAVassist2.exe> <guidriver.exe>
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$1 KAV_EXE=$2 DRIVER=$3
FIXTURES=$ROOT/kavassist/tests/fixtures
GUI_ENV=$BUILD/kav-gui-env
WINE_RUN="$ROOT/tools/wine-run.sh $GUI_ENV"
FAILED=0
mkdir -p "$GUI_ENV"
"$ROOT/tools/wine-env.sh" start "$GUI_ENV" >/dev/null || { echo "FAIL: no Wine environment"; exit 1; }
KAV_PIDS=()
WORK=$(mktemp -d "$BUILD/kav-gui.XXXXXX")
PROGRAM=$WORK/program

fail() { echo "FAIL: $*" >&2; FAILED=1; }
drive() { $WINE_RUN "$DRIVER" "$@"; }
expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
win_path() { $WINE_RUN winepath -w "$1" | tr -d '\r'; }

# program_folder <fixture ini>: the program, its settings file and the folders beside it.
program_folder() {
  rm -rf "$PROGRAM"
  mkdir -p "$PROGRAM"/{KAF,sound,Document,Trova}
  cp "$KAV_EXE" "$PROGRAM/KAVassist2.exe"
  [ -n "${1:-}" ] && cp "$FIXTURES/$1" "$PROGRAM/KAVassist.ini"
  return 0
}

# start_kav: starts the program of the folder; KAV_PID is the copy started last.
start_kav() {
  $WINE_RUN "$PROGRAM/KAVassist2.exe" &
  KAV_PID=$!
  KAV_PIDS+=("$KAV_PID")
}

# Waits up to $2 tenths of a second for the process $1 to end; 0 when it did.
ends_within() {
  for _ in $(seq "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# until_within <tenths> <command...>: waits until the command succeeds.
until_within() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# has_line <file> <pattern>: the file exists and holds the pattern.
has_line() { [ -f "$1" ] && grep -q "$2" "$1"; }
# What a run that stopped going on was doing: the windows on the environment's display and
# the Windows programs running in its prefix, each with its run time and processor time.
report_stall() {
  local prefix pid
  echo "--- windows" >&2
  drive find --all >&2
  echo "--- programs in the prefix: pid, run time, processor time, command" >&2
  prefix=$(sed -n 's/^WINEPREFIX=//p' "$GUI_ENV/wine.env")
  for pid in $(pgrep -f '[.]exe'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" &&
      ps -o pid=,etime=,time=,args= -p "$pid" >&2
  done
}
ini_value() {  # section key: the settings file's value (ANSI bytes turned into UTF-8)
  iconv -f CP932 -t UTF-8 "$PROGRAM/KAVassist.ini" | tr -d '\r' |
    awk -F= -v s="[$1]" -v k="$2" '/^\[/ { in_s = ($0 == s) } in_s && $1 == k { sub(/^[^=]*=/, ""); print; exit }'
}

# field N of the child with control id ID in a children listing
child_field() { awk -F'\t' -v id="$2" -v n="$3" '$4 == id { print $n; exit }' "$1"; }

watchdog() {
  if ! drive sweep --exe KAVassist2.exe >"$WORK/stray.txt"; then
    fail "a box was left open: $(tr '\n' ' ' <"$WORK/stray.txt")"
  fi
  local pid
  for pid in "${KAV_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null || continue
    kill "$pid" 2>/dev/null
    ends_within "$pid" 50 || kill -9 "$pid" 2>/dev/null
  done
}

finish() {
  watchdog
  "$ROOT/tools/wine-env.sh" stop "$GUI_ENV"
  rm -rf "$WORK"
  if [ "$FAILED" -eq 0 ]; then echo "PASSED"; else echo "FAILED"; fi
  exit "$FAILED"
}
trap finish EXIT
