#!/usr/bin/env bash
# The recorder with the real RecTqv.dll: Rec, a click given by the X server (xdotool, not
# injected) into a window of another program, the keys "ab" Enter injected with SendInput,
# and ALT+F2 in the same batch as Enter (the last keys are still queued at the stop). The
# saved script holds the window line, the click and the three keys and nothing of the stop;
# the clipboard holds the same text; without moves when NotExtraMovRec is "1". Without the
# library beside the program, Rec and its keys do nothing.
# The replay build of the library plays the event lines of recorder/replay_events.txt
# through the converter and the clean-up (no window of its own, so window lines are left
# out of the comparison).
#   usage: gui_recorder.sh <build-dir> <Trova.exe> <Tqv2Exe.exe> <guidriver.exe> <textres.exe>
#                          <tool_stand_in.exe> <http_double.exe> <RecTqv.dll> <rec_target.exe>
#                          <replay RecTqv.dll>
. "$(dirname "$0")/toolbar_lib.sh" "$@"
RECTQV=$8 REC_TARGET=$9 RECTQV_REPLAY=${10}
FIXTURES=$(cd "$(dirname "$0")/recorder" && pwd)
CLIPBOARD=""
export DISPLAY

rec_button() { drive state "${MAIN[@]}" --id 104 | cut -f1; }
recording() { caption_is "Recding..."; }
unsaved() { caption_is "(Unsaved)"; }
edit_text() { drive text --class RecTqvTarget --id 1002 | tr -d '\r'; }
edit_holds() { [ "$(edit_text)" == "$1" ]; }

# save_as NAME: Save through its dialog; NAME.TQV is written.
save_as() {
  file_dialog 102 save "$1" || return 1
  wait_until 10 test -f "$1.TQV" || fail "Save wrote no $1.TQV"
}

# record_into_target SAVED: one recording as described above, saved as SAVED.
record_into_target() {
  local saved=$1 rect x y w h
  start "$WORK/target" "$REC_TARGET" front
  drive wait --class RecTqvTarget --timeout 60000 >/dev/null || { fail "no target window"; return 1; }
  start_trova
  main_window || { fail "the main window did not open"; return 1; }
  wait_until 10 main_visible || fail "the main window is not shown"
  expect_eq "Rec enabled beside the library" 1 "$(rec_button)"
  press_button 104
  wait_until 10 recording || { fail "Rec did not start a recording: caption [$(caption)]"; return 1; }
  sleep 0.3
  rect=$(drive rect --class RecTqvTarget --id 1002)
  IFS=, read -r x y w h <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 || fail "xdotool cannot click"
  sleep 0.3
  drive keys --chord "A B" || fail "cannot type ab"
  wait_until 5 edit_holds ab || fail "the target did not get ab: [$(edit_text)]"
  # ALT+F2 is released a second later, as a hand would, after the stop.
  drive keys --chord "ENTER ALT+F2" --hold 1000 || fail "cannot press Enter and ALT+F2"
  wait_until 10 unsaved || { fail "ALT+F2 did not stop the recording: caption [$(caption)]"; return 1; }
  CLIPBOARD=$(drive clipboard | tr -d '\r')
  drive keys --chord ALT+F2  # a second stop changes nothing
  sleep 0.3
  expect_eq "caption after a second stop" "(Unsaved)" "$(caption)"
  save_as "$saved"
  drive close --class RecTqvTarget >/dev/null
  end_trovas
}

# expect_recording FILE: the window line, the click and the keys, in this order, and
# nothing of the stop.
expect_recording() {
  local text
  [ -f "$1" ] || return 1
  text=$(tr -d '\r' <"$1")
  grep -q '^ACW(GETID("RecTqv target","RecTqvTarget"),' <<<"$text" || fail "no window line of the target in [$text]"
  expect_eq "click and keys in order" \
    "$(printf 'BTN(LEFT,CLICK\nKBD(VK_A,CLICK\nKBD(VK_B,CLICK\nKBD(VK_RETURN,CLICK')" \
    "$(grep -E '^(BTN|KBD)' <<<"$text" | cut -d, -f1,2)"
  [ "$(grep -n '^ACW(GETID("RecTqv target"' <<<"$text" | head -1 | cut -d: -f1)" -lt \
    "$(grep -n '^BTN' <<<"$text" | head -1 | cut -d: -f1)" ] || fail "the window line does not come first: [$text]"
}

# --- With the library: clipboard copy on.
cp "$RECTQV" "$PROGDIR/RecTqv.dll"
write_ini "Cp2Clipboard=1" "MouseOrg=0"
record_into_target "$WORK/first"
expect_recording "$WORK/first.TQV"
expect_eq "the clipboard holds the recording" "$(tr -d '\r' <"$WORK/first.TQV")" "$CLIPBOARD"

# The saved script passes the check: a run of it fails only where the window automation
# is still missing, never in the check.
TROVA_TEST_NOBOX=1 start "$WORK/run" "$PROG" "$(winpath "$WORK/first.TQV")"
end_code "$LAST_PID" 60
grep -aq "KansuCall:" "$LOG" || fail "the saved script did not reach its run: [$(log_lines "$LOG")]"

# --- Moves dropped.
write_ini "NotExtraMovRec=1" "MouseOrg=0"
record_into_target "$WORK/second"
expect_recording "$WORK/second.TQV"
grep -q '^MMV' "$WORK/second.TQV" && fail "a move line stayed with NotExtraMovRec 1"

# --- The replay build, stopped with the STOP button.
cp "$RECTQV_REPLAY" "$PROGDIR/RecTqv.dll"
write_ini "MouseOrg=0"
TROVA_REC_REPLAY=$(winpath "$FIXTURES/replay_events.txt") start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"
press_button 104
wait_until 10 recording || fail "Rec did not start the replay: caption [$(caption)]"
sleep 0.3
drive click --class TFTeisi --exe "$NAME.exe" --id 100
wait_until 10 unsaved || fail "STOP did not end the replay: caption [$(caption)]"
save_as "$WORK/replay"
expect_eq "the replayed recording" "$(cat "$FIXTURES/replay_expected.txt")" \
  "$(tr -d '\r' <"$WORK/replay.TQV" | grep -v '^ACW')"
end_trovas

# --- Without the library: Rec disabled, R and ALT+F3 start nothing, Load still works.
rm "$PROGDIR/RecTqv.dll"
write_ini
start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"
expect_eq "Rec disabled without the library" 0 "$(rec_button)"
drive type "${MAIN[@]}" --text r
drive keys --chord ALT+F3
sleep 0.5
expect_eq "no recording without the library" "Trova Pro" "$(caption)"
printf 'PRINT "played"\r\n' >"$WORK/s.tqv"
load_script "$WORK/s.tqv"
press_button 103
wait_until 20 printed_at_least 1 || fail "Play did not play without the library"
end_trovas
