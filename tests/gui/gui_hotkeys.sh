#!/usr/bin/env bash
# Global hotkeys, pressed as chords through the input queue: play, pause and resume,
# into the tray and back; a stored play hotkey out of the tables; two instances taking
# turns with one stop key.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

script "$WORK/second.tqv" $'PRINT "second started"\nWHILE TRUE\nWEND\n'
chord() { drive keys --chord "$1" || fail "cannot press $1"; }
print_windows() { drive find --class TUScript --exe "$NAME.exe" | wc -l; }
two_print_windows() { [ "$(print_windows)" -ge 2 ]; }
# The log keeps the lines of the earlier sections: a play shows as one more "played".
played_at_least() { [ "$(printed | grep -cx played)" -ge "$1" ]; }

# --- Default hotkeys (none stored).
write_ini
start_interactive
load_script "$WORK/s.tqv"
chord ALT+F1
wait_until 20 played_at_least 1 || fail "ALT+F1 did not play"
wait_until 10 idle || fail "the played script did not end"

load_script "$WORK/long.tqv"
chord ALT+F1
wait_until 20 playing || fail "ALT+F1 did not play the long script"
chord ALT+F1
wait_until 5 caption_is Pause...long.tqv || fail "no pause: caption [$(caption)]"
expect_eq "stop window in pause" "Pause...long.tqv" "$(drive text --class TFTeisi --exe "$NAME.exe" | tr -d '\r')"
chord ALT+F1
wait_until 5 caption_is long.tqv || fail "no resume: caption [$(caption)]"
chord ALT+F2
wait_until 20 idle || fail "the stop hotkey did not end the run"

chord CTRL+ALT+W
wait_until 5 hidden || fail "CTRL+ALT+W did not go into the tray"
chord CTRL+ALT+W
wait_until 5 main_visible || fail "CTRL+ALT+W did not come back from the tray"
end_trovas

# --- A stored play hotkey outside the key table: play falls back to ALT+F1, record and
# tray are registered all the same.
write_ini "PlayHotKey=99,2"
start_interactive
drive sweep --exe "$NAME.exe" >/dev/null || fail "a box at start with PlayHotKey 99,2"
drive hotkey --chord ALT+F3 && fail "the record hotkey ALT+F3 is not registered"
load_script "$WORK/s.tqv"
chord ALT+F1
wait_until 20 played_at_least 2 || fail "ALT+F1 did not play with PlayHotKey 99,2"
wait_until 10 idle || fail "the script played with PlayHotKey 99,2 did not end"
chord CTRL+ALT+W
wait_until 5 hidden || fail "the tray hotkey does not work with PlayHotKey 99,2"
chord CTRL+ALT+W
wait_until 5 main_visible || fail "CTRL+ALT+W did not come back"

# --- Two instances playing with the same stop key: the second cannot register it; once
# the first run ends, the key stops the second.
load_script "$WORK/long.tqv"
chord ALT+F1
wait_until 20 playing || fail "the first instance does not play"
start_trova "$(winpath "$WORK/second.tqv")"
second=${TROVA_PIDS[-1]}
wait_until 20 two_print_windows || fail "the second instance does not play"
chord ALT+F2
wait_until 20 idle || fail "the stop key did not stop the first instance"
sleep 1
kill -0 "$second" 2>/dev/null || fail "the stop key stopped the second instance as well"
chord ALT+F2
wait_until 20 ended "$second" || fail "the freed stop key did not stop the second instance"
