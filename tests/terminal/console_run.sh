#!/usr/bin/env bash
# Trova from a terminal without a display (tools/trova-console.sh, which tools/trova.sh
# uses there): printed lines on standard output, only those of this run, a script error
# on standard error, and the exit code of the script.
#   console_run.sh <build-dir> <Trova.exe>
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$1 TROVA=$2
FAILED=0
WORK=$(mktemp -d "$BUILD/trova-console.XXXXXX")
NAME=ConsoleTest$$
# shellcheck disable=SC1091
. "$BUILD/wine.env"
SETTINGS="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/TROVA"
trap 'rm -rf "$WORK"; rm -f "$SETTINGS/$NAME.INI" "$SETTINGS/${NAME^^}.LOG"; [ $FAILED -eq 0 ] && echo PASSED || echo FAILED; exit $FAILED' EXIT
cp "$TROVA" "$WORK/$NAME.exe"

fail() { echo "FAIL: $*" >&2; FAILED=1; }
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
# run_case WHAT EXPECTED-CODE EXPECTED-STDOUT EXPECTED-STDERR SCRIPT [PARAMS...]
run_case() {
  local what=$1 code=$2 out=$3 err=$4 script=$5
  shift 5
  "$ROOT/tools/trova-console.sh" "$BUILD" "$WORK/$NAME.exe" "$(winpath "$WORK/$script")" "$@" \
    >"$WORK/out" 2>"$WORK/err"
  local got=$?
  grep -v '^wine: ' "$WORK/err" >"$WORK/err.trova"
  [ "$got" == "$code" ] || fail "$what: exit code $got, expected $code"
  [ "$(cat "$WORK/out")" == "$out" ] || fail "$what: standard output [$(cat "$WORK/out")], expected [$out]"
  [ "$(cat "$WORK/err.trova")" == "$err" ] || fail "$what: standard error [$(cat "$WORK/err.trova")], expected [$err]"
}

printf 'PRINT "hello"\r\nFOR p IN PARAM_STR\r\n  PRINT "param " + p\r\nNEXT\r\nPRINT "caf\xc3\xa9"\r\nDIM small[1]\r\nsmall[3] = 1\r\nPRINT "never"\r\n' \
  >"$WORK/error.tqv"
printf 'PRINT "second run"\r\nEXITEXIT 3\r\n' >"$WORK/exit.tqv"
printf 'PRINT "in the log folder"\r\nPRINT "of the settings"\r\n' >"$WORK/logpath.tqv"

run_case "printed lines and a script error" 1 "$(printf 'hello\nparam a\nparam b c\ncafé')" \
  "$(printf 'It exceeded array: SMALL\nat line 7: SMALL[3] = 1')" error.tqv a "b c"
# The log still holds the first run: only this run's line is printed.
run_case "a second run with an exit code" 3 "second run" "" exit.tqv
mkdir -p "$WORK/logs"
printf '[SET]\r\nLogPath=%s\\\r\n' "$(winpath "$WORK/logs")" >"$SETTINGS/$NAME.INI"
run_case "a log folder in the settings" 0 "$(printf 'in the log folder\nof the settings')" "" logpath.tqv
[ -f "$WORK/logs/${NAME^^}.LOG" ] || fail "the log is not in the folder of the settings"
