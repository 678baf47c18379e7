#!/usr/bin/env bash
# LOGPRINT and STOPFORM as the user sees them: the real Trova.exe plays a script that
# places, hides and shows its print window and its stop window, and the GUI driver reads
# where they are and whether they are shown.
#   usage: script_windows.sh <build-dir> <Trova.exe> <guidriver.exe>
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$1 TROVA=$2 DRIVER=$3
WINE_RUN="$ROOT/tools/wine-run.sh $BUILD"
WORK=$(mktemp -d "$BUILD/trova-gui.XXXXXX")
EXE_NAME=TrovaGuiWindows$$.exe
FAILED=0
TROVA_PID=""

fail() { echo "FAIL: $*" >&2; FAILED=1; }
drive() { $WINE_RUN "$DRIVER" "$@"; }

finish() {
  if ! drive sweep --exe "$EXE_NAME" >/dev/null 2>&1; then fail "a box was left open"; fi
  if [ -n "$TROVA_PID" ] && kill -0 "$TROVA_PID" 2>/dev/null; then
    kill "$TROVA_PID" 2>/dev/null
    wait "$TROVA_PID" 2>/dev/null
  fi
  find "$BUILD/wineprefix/drive_c/users" -iname "${EXE_NAME%.exe}.INI" -delete 2>/dev/null
  rm -rf "$WORK"
  if [ "$FAILED" -eq 0 ]; then echo "PASSED"; else echo "FAILED"; fi
  exit "$FAILED"
}
trap finish EXIT

# "x,y,w,h<TAB>shown" of the program's top-level window of the class, hidden ones too.
rect_of() { drive rect --class "$1" --exe "$EXE_NAME" --all --timeout 0 2>/dev/null | tr -d '\r'; }

# Waits (up to 20 s) until the window's rectangle and state match the pattern.
wait_for() {  # class, pattern, what
  local seen=""
  for _ in $(seq 80); do
    seen=$(rect_of "$1")
    # shellcheck disable=SC2053
    [[ "$seen" == $2 ]] && return 0
    sleep 0.25
  done
  fail "$3: expected [$2], last seen [$seen]"
  return 1
}

cp "$TROVA" "$WORK/$EXE_NAME"
# Each phase waits long enough for the driver to look; the script ends by itself.
printf '%s\r\n' \
  'LOGPRINT(TRUE, 0, 0, 300, 200)' \
  'PRINT "placed"' \
  'SLEEP(6)' \
  'LOGPRINT(FALSE)' \
  'PRINT "printed while hidden"' \
  'STOPFORM(TRUE, 50, 60)' \
  'SLEEP(6)' \
  'STOPFORM(FALSE)' \
  'SLEEP(6)' >"$WORK/windows.tqv"

export TROVA_TEST_NOBOX=1
script=$($WINE_RUN winepath -w "$WORK/windows.tqv" | tr -d '\r')
$WINE_RUN "$WORK/$EXE_NAME" "$script" >"$WORK/stderr.txt" 2>&1 &
TROVA_PID=$!

wait_for TUScript $'0,0,300,200\t1' "LOGPRINT(TRUE, 0, 0, 300, 200)"
if wait_for TFTeisi $'50,60,*\t1' "STOPFORM(TRUE, 50, 60)"; then
  # LOGPRINT(FALSE) hid the print window, and the PRINT after it did not show it again.
  [[ "$(rect_of TUScript)" == *$'\t0' ]] || fail "the print window shows after LOGPRINT(FALSE)"
fi
wait_for TFTeisi $'*\t0' "STOPFORM(FALSE)"

for _ in $(seq 100); do
  kill -0 "$TROVA_PID" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$TROVA_PID" 2>/dev/null; then fail "Trova did not end"; fi
wait "$TROVA_PID"
code=$?
TROVA_PID=""
[ "$code" -eq 0 ] || fail "exit code $code: $(cat "$WORK/stderr.txt")"
