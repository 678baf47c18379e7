#!/usr/bin/env bash
# LOGPRINT and STOPFORM as the user sees them: a command-line run places, hides and shows
# its print window and its stop window, and the driver reads where they stand and whether
# they show. The script waits for the mouse cursor between the steps. Last, MUSCUR reads
# the I-beam (6) once the pointer rests on the print window's memo.
. "$(dirname "$0")/gui_lib.sh" "$@"

NAME=TrovaGuiScriptWindows
EXE=$(program $NAME)
cd "$WORK" || exit 1
script "$WORK/windows.tqv" 'LOGPRINT(TRUE, 0, 0, 300, 200)
PRINT "placed"
WHILE G_MOUSE_X <> 7
WEND
LOGPRINT(FALSE)
PRINT "printed while hidden"
STOPFORM(TRUE, 50, 60)
WHILE G_MOUSE_X <> 8
WEND
STOPFORM(FALSE)
WHILE G_MOUSE_X <> 9
WEND
LOGPRINT(TRUE, 0, 0, 300, 200)
PRINT "over the memo?"
FOR i = 1 TO 600
  IF MUSCUR() = 6 THEN BREAK
  SLEEP(0.05)
NEXT
PRINT "cursor " + MUSCUR()'

hold
start "$WORK/run" "$(winpath "$EXE")" "$(winpath "$WORK/windows.tqv")"
RUN=$LAST_PID
if drive wait --class TUScript --exe $NAME.exe --timeout 20000 >/dev/null; then
  expect_eq "print window after LOGPRINT(TRUE, 0, 0, 300, 200)" "0,0,300,200" \
    "$(drive rect --class TUScript --exe $NAME.exe | tr -d '\r')"
else
  fail "the print window did not show"
fi

drive cursor --x 7 --y 7
if drive wait --class TFTeisi --exe $NAME.exe --timeout 20000 >/dev/null; then
  rect=$(drive rect --class TFTeisi --exe $NAME.exe | tr -d '\r')
  [[ "$rect" == 50,60,* ]] || fail "stop window after STOPFORM(TRUE, 50, 60) at [$rect]"
  # LOGPRINT(FALSE) hid the print window, and the PRINT after it did not show it again.
  drive find --class TUScript --exe $NAME.exe >/dev/null && fail "the print window shows after LOGPRINT(FALSE)"
else
  fail "the stop window did not show; windows of the run: [$(drive find --exe $NAME.exe --all 2>&1 | tr '\n\t' '| ')]; printed: [$(print_text "$(window_pid TUMain_trova $NAME.exe --all)" 2>&1 | tr '\n' '|')]"
fi

drive cursor --x 8 --y 8
drive gone --class TFTeisi --exe $NAME.exe --timeout 20000 || fail "STOPFORM(FALSE) left the stop window shown"
drive cursor --x 9 --y 9
PID=$(window_pid TUMain_trova $NAME.exe --all)
wait_print "$PID" "over the memo?" && drive cursor --x 150 --y 120
end_code "$RUN"
expect_eq "MUSCUR over the memo" "cursor 6" "$(log_lines "$SETTINGS_DIR/${NAME^^}.LOG" | tail -1)"
expect_eq "exit code" 0 "$EXIT_CODE"
expect_eq "boxes" "" "$(boxes "$WORK/run")"
