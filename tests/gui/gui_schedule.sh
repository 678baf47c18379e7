#!/usr/bin/env bash
# The scheduler at work on a test clock that runs 15 times as fast (a minute in four
# seconds): a start row, two once-rows of one minute in row order (then stored as
# expired), a window row that fires once per appearance of its window, and a long run
# during which a due row waits while a separate-process row starts its own process.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

# The separate process records its command line instead of running the script.
cp "$STAND_IN" "$PROGDIR/trova.exe"
CMDLINE="$PROGDIR/trova.exe.cmdline"
for name in start once second window after; do
  script "$WORK/$name.tqv" "PRINT \"$name\""
done
script "$WORK/long.tqv" $'PRINT "long start"\nWHILE G_MOUSE_X <> 7\nWEND\nPRINT "long end"'
script "$PROGDIR/sep.tqv" 'PRINT "sep"'
w() { winpath "$WORK/$1.tqv"; }
write_ini "[SCHEDULE]" "MaxNumber=40" "WakeUp=0" "Sound=0" \
  "S1=$(w start)" "M1=STARTS" \
  "S2=$(w once)" "M2=20260105:10:02:ONESHOT" \
  "S3=$(w second)" "M3=20260105:10:02:ONESHOT" \
  "S4=$(w window)" "M4=win:SCHED TRIGGER:" \
  "S5=$(w long)" "M5=20260105:10:14:ONESHOT" \
  "S6=$(winpath "$PROGDIR/sep.tqv") p1 p2" "M6=20260105:10:16:ONESHOT" "P6=1" \
  "S7=$(w after)" "M7=20260105:10:16:ONESHOT"
export TROVA_TEST_CLOCK=20260105100000,15

hold
start_trova
main_window || { fail "the main window did not open"; exit; }
lines() { printed | tr '\n' ' '; }
has_line() { printed | grep -qx "$1"; }

wait_until 20 has_line start || fail "the start row did not run: $(lines)"
wait_until 20 has_line second || fail "the once-rows did not run: $(lines)"
expect_eq "start and once-rows in row order" "start once second" "$(printed | head -3 | tr '\n' ' ' | sed 's/ $//')"
expect_eq "once-row 2 stored as expired" EXPIRY "$(ini_value SCHEDULE M2)"
expect_eq "once-row 3 stored as expired" EXPIRY "$(ini_value SCHEDULE M3)"

# The print window is visible now: titled as the window row says, it fires the row once.
PRINT_WINDOW=$(drive find --class TUScript --exe "$NAME.exe" | head -1 | cut -f1)
count() { printed | grep -cx "$1"; }
retitle() { drive settext --hwnd "$PRINT_WINDOW" --text "$1"; }
retitle "Sched Trigger"
wait_until 10 has_line window || fail "the window row did not fire: $(lines)"
sleep 2
expect_eq "window row fired once" 1 "$(count window)"
retitle "Log"
sleep 2
retitle "Sched Trigger 2"
fired_twice() { [ "$(count window)" -ge 2 ]; }
wait_until 10 fired_twice || fail "the window row did not fire again after the window went: $(lines)"
retitle "Log"

# The long run: of the two rows due meanwhile, the separate-process row (the queue's
# head) starts at once, the other waits.
# A run writes its log once a minute: its first line is read from its print window.
print_has() {
  drive text --class TUScript --exe "$NAME.exe" --all --child-class Edit | tr -d '\r' | grep -qx "$1"
}
wait_until 90 print_has "long start" || { fail "the long row did not run: $(lines); M5 $(ini_value SCHEDULE M5); $(drive find --exe "$NAME.exe" --all | cut -f3,4 | tr "\n" " ")"; exit; }
wait_until 20 test -s "$CMDLINE" || fail "the separate-process row started nothing"
expect_eq "separate process command line" \
  "\"$(winpath "$PROGDIR")\\trova.exe\" \"$(winpath "$PROGDIR/sep.tqv")\" p1 p2" "$(tr -d '\r\n' <"$CMDLINE")"
has_line after && fail "a due row ran during the long run"
release
wait_until 20 has_line after || fail "the waiting row did not run after the long run: $(lines)"
expect_eq "the waiting row after the long run" "long end after" \
  "$(printed | grep -x -e 'long end' -e after | tr '\n' ' ' | sed 's/ $//')"
