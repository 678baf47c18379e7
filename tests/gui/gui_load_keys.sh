#!/usr/bin/env bash
# The tool bar at work: Save without a recording, Load through the open dialog with a
# run count, Play by button and by key, the tool menu by key and by a right press, the
# tool button during a run, the own Minimize command, and Exit storing the position.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

printf 'PRINT "played"\r\n' >"$WORK/s.tqv"
printf 'PRINT "long started"\r\nWHILE TRUE\r\nWEND\r\n' >"$WORK/long.tqv"
write_ini "Position=100,100"
start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"

# Save with nothing recorded.
drive command "${MAIN[@]}" --id 102
expect_eq "save without a recording" "$(printf 'Trova\nThere are no valid data')" \
  "$(drive msgbox --exe "$NAME.exe" --timeout 5000 | tr -d '\r')"

# Load with a run count of 3: the caption names the script, Play plays it three times.
load_script "$WORK/s.tqv" 3
expect_eq caption "s.tqv" "$(caption)"
expect_eq "Play enabled, Save disabled" "1 0" \
  "$(drive state "${MAIN[@]}" --id 103 | cut -f1) $(drive state "${MAIN[@]}" --id 102 | cut -f1)"
press_button 103
wait_until 20 printed_at_least 3 || fail "Play did not play three times"
wait_until 10 idle || fail "the run did not end"
expect_eq "three repetitions" "$(printf 'played\nplayed\nplayed')" "$(printed)"

# "P" plays, "O" opens the tool menu.
drive type "${MAIN[@]}" --text p
wait_until 20 printed_at_least 6 || fail "P did not play"
wait_until 10 idle
# A shortcut to a script loads its target with the shortcut's arguments; a shortcut to
# a folder opens the dialog again in that folder.
printf 'FOR p IN PARAM_STR\r\n  PRINT "param " + p\r\nNEXT\r\n' >"$WORK/params.tqv"
mkdir -p "$WORK/scripts here"
printf 'PRINT "from the folder"\r\n' >"$WORK/scripts here/inner.tqv"
drive shortcut --link "$(winpath "$WORK/params.lnk")" --target "$(winpath "$WORK/params.tqv")" --args 'a "b c"' ||
  fail "cannot make a shortcut"
drive shortcut --link "$(winpath "$WORK/folder.lnk")" --target "$(winpath "$WORK/scripts here")" ||
  fail "cannot make a folder shortcut"
load_script "$WORK/params.lnk"
expect_eq "caption after a shortcut" "params.tqv" "$(caption)"
press_button 103
wait_until 20 printed_at_least 8 || fail "the shortcut's script did not play"
wait_until 10 idle
expect_eq "the shortcut's arguments" "$(printf 'param a\nparam b c')" "$(printed | tail -2)"

press_button 101
drive wait --class '#32770' --exe "$NAME.exe" --timeout 10000 >/dev/null || fail "no open dialog"
drive settext --class '#32770' --exe "$NAME.exe" --id 1148 --child-class Edit --text "$(winpath "$WORK/folder.lnk")"
drive command --class '#32770' --exe "$NAME.exe" --id 1
in_folder() { [ "$(drive text --class '#32770' --exe "$NAME.exe" --id 1137 2>/dev/null | tr -d '\r')" == "scripts here" ]; }
wait_until 10 in_folder || fail "a folder shortcut did not open the dialog in the folder"
drive settext --class '#32770' --exe "$NAME.exe" --id 1148 --child-class Edit --text inner.tqv
drive command --class '#32770' --exe "$NAME.exe" --id 1
drive gone --class '#32770' --exe "$NAME.exe" --timeout 10000 || fail "the open dialog stays"
expect_eq "caption after the folder" "inner.tqv" "$(caption)"

opens_menu drive type "${MAIN[@]}" --text O || fail "O opened no tool menu"

# Keys reach the window through a button that has the focus too.
opens_menu drive type "${MAIN[@]}" --id 103 --text O || fail "O on the Play button opened no tool menu"

# A right press on Play opens the tool menu near the press.
IFS=, read -r x y _ _ <<<"$(drive rect "${MAIN[@]}")"
opens_menu drive rclick "${MAIN[@]}" --id 103 --x 10 --y 6 || fail "a right press opened no tool menu"
expect_eq "tool menu at the right press" "$((x + 15)),$((y + 26))" "$(cut -d, -f1,2 <<<"$MENU_RECT")"

# During a run the tool button and "O" open nothing.
load_script "$WORK/long.tqv"
press_button 103
wait_until 20 playing || fail "the long script did not start"
drive command "${MAIN[@]}" --id 105
drive type "${MAIN[@]}" --text O
no_popup_menu || fail "the tool menu opened during a run"
press_stop || fail "STOP did not end the run"
wait_until 10 idle || fail "the tool bar did not come back after STOP"

# The system menu's own Minimize command (id 10), and back.
drive post "${MAIN[@]}" --msg 0x112 --wparam 10
window_is() { [ "$(drive state "${MAIN[@]}" | cut -f2 | tr -d '\r')" == "$1" ]; }
wait_until 5 window_is iconic || fail "command 10 did not minimize"
drive post "${MAIN[@]}" --msg 0x112 --wparam 0xF120
wait_until 5 window_is normal || fail "restore did not bring the window back"

# Exit from the tool menu closes the program and stores where the window was.
drive move "${MAIN[@]}" --x 150 --y 120
choose_from_tool_menu up,enter ended "${TROVA_PIDS[0]}" || fail "Exit did not end the program"
expect_eq "stored position" "150,120" "$(ini_value SET Position)"
