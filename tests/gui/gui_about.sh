#!/usr/bin/env bash
# The About box: version and build date, and the update check against a loopback HTTP
# server standing in for the maker's (each answer fetched afresh, the local copy gone).
. "$(dirname "$0")/toolbar_lib.sh" "$@"

mkdir -p "$WORK/www"
# Off the test's output: the test ends without waiting for the server.
$WINE_RUN "$HTTP" "$(winpath "$WORK/www")" "$(winpath "$WORK/port.txt")" 180 </dev/null >/dev/null 2>&1 &
SERVER_PID=$!
stop_server() { kill "$SERVER_PID" 2>/dev/null; }
AT_FINISH=stop_server
wait_until 20 test -s "$WORK/port.txt" || { fail "the HTTP server did not start"; exit; }
PORT=$(tr -d '\r\n' <"$WORK/port.txt")
export TROVA_TEST_UPDATE_SERVER="http://127.0.0.1:$PORT/"

B=(--class '#32770' --exe "$NAME.exe" --title "About Trova")
write_ini
start_interactive

about_open() { drive find "${B[@]}" >/dev/null; }
choose_from_tool_menu up,up,enter about_open ||
  { fail "no About box; windows: $(drive find --exe "$NAME.exe" --all | cut -f3,4 | tr '\n' ' ')"; exit; }
expect_eq version "Trova Pro 5.1.1.0" "$(drive text "${B[@]}" --id 1101 | tr -d '\r')"
expect_eq "build date" "2015-04-06" "$(drive text "${B[@]}" --id 1102 | tr -d '\r')"

LATEST=$(printf 'Trova\nIt is already the latest version.')
FAILED_TEXT=$(printf 'Trova\nIt was not possible to confirm it.')
NEWER=$(printf 'Trova\nThere is the latest version.|Ver 5.12|Do you download it ?')
# check CONTENT|- EXPECTED: the update file (- for none), the answer box (No is pressed).
check() {
  if [ "$1" == - ]; then rm -f "$WORK/www/trova_update.txt"; else printf '%b' "$1" >"$WORK/www/trova_update.txt"; fi
  drive command "${B[@]}" --id 1104
  local box code
  box=$(drive msgbox --exe "$NAME.exe" --title Trova --button No --timeout 20000 2>"$WORK/msgbox.err" |
        tr '\r' '|' | sed 's/|$//'; exit "${PIPESTATUS[0]}")
  code=$?
  # A box without No is closed with OK.
  drive msgbox --exe "$NAME.exe" --title Trova --timeout 300 >/dev/null 2>&1
  # The driver's own account goes with a failure ("no button No" is expected for a box
  # with OK only).
  expect_eq "update file [$1] (driver exit code $code: $(grep -v 'no button No' "$WORK/msgbox.err" | tr '\n' ' '))" "$2" "$box"
  [ -e "$TEMP_DIR/trova_update.txt" ] && fail "update file [$1]: the local copy was left behind"
  drive gone --class '#32770' --exe "$NAME.exe" --title Trova --timeout 5000 || fail "the answer box stays"
}
check 'pro, 5.11\r\n' "$LATEST"
check 'first line\r\nPRO 5.1100\r\n' "$LATEST"
check "PRO 5.12 http://127.0.0.1:$PORT/trova512.zip\r\n" "$NEWER"
check - "$FAILED_TEXT"
check 'version 5.12\r\nnothing to see\r\n' "$FAILED_TEXT"
check 'PRO abc\r\n' "$FAILED_TEXT"
check 'PRO 5.12 http://downloads.example.org/trova512.zip\r\n' "$FAILED_TEXT"
check 'PRO 5.12 C:\\windows\\notepad.exe\r\n' "$FAILED_TEXT"

drive command "${B[@]}" --id 1
drive gone "${B[@]}" --timeout 5000 || fail "OK did not close the About box"
