#!/usr/bin/env bash
# The launch list and the entry editor from the tool menu: the stored titles and hotkey
# shown, a folder saved from the editor (an empty name becomes ">>", gaps stay), a script
# entry shown and left by Cancel, the hotkey stored by the list's OK, and the menus built
# again: their new items run their scripts.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

D=(--class '#32770' --exe "$NAME.exe")
L=("${D[@]}" --title "Launch menu")
E=("${D[@]}" --title "Launch entry")
state() { drive state "$@" | tr -d '\r'; }
enabled() { state "$@" | cut -f1; }  # an edit field's state also gives its password character
text() { drive text "$@" | tr -d '\r'; }
printf 'PRINT "third"\r\n' >"$WORK/third.tqv"
printf 'PRINT "one"\r\n' >"$WORK/one.tqv"
write_ini "LunchMenuHotKey=-1,3"
printf '%s\r\n' "[LUNCHMENU]" "T3=Third" "S3=$(winpath "$WORK/third.tqv")" "P3=0" >>"$INI"
start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"

list_open() { drive find "${L[@]}" >/dev/null; }
editor_open() { drive find "${E[@]}" >/dev/null; }
checked_is() { [ "$(state "${E[@]}" --id "$1" | cut -f2)" == 1 ]; }
# The LaunchMenu submenu's last item, "Setting LaunchMenu(&Z)...".
open_list() {
  choose_from_tool_menu down,down,down,right,up,enter list_open || { fail "no launch list"; exit; }
}
edit_entry() {
  drive command "${L[@]}" --id $((24100 + $1))
  wait_until 10 editor_open || { fail "no entry editor for entry $1"; exit; }
}
choose_kind() {
  local try
  for try in 1 2 3; do
    drive click "${E[@]}" --id "$1"
    wait_until 3 checked_is "$1" && return 0
  done
  fail "kind $1 is not chosen"
}

open_list
expect_eq "titles" "|Third|" "$(text "${L[@]}" --id 24100)|$(text "${L[@]}" --id 24102)|$(text "${L[@]}" --id 24134)"
expect_eq "labels" "&0.|&Y." "$(text "${L[@]}" --id 24000)|$(text "${L[@]}" --id 24034)"
expect_eq "hotkey: default key, stored modifier" "1	14|1	3" "$(state "${L[@]}" --id 1605)|$(state "${L[@]}" --id 1604)"

# Entry 2, empty: kind none, every field disabled; as a folder the child rows open.
edit_entry 1
expect_eq "none" "1	1" "$(state "${E[@]}" --id 1705)"
expect_eq "disabled" "0|0|0" "$(enabled "${E[@]}" --id 1710)|$(enabled "${E[@]}" --id 25100)|$(enabled "${E[@]}" --id 1714)"
choose_kind 1707
expect_eq "folder fields" "1|1|0" "$(enabled "${E[@]}" --id 25134)|$(enabled "${E[@]}" --id 1714)|$(enabled "${E[@]}" --id 1711)"
drive settext "${E[@]}" --id 25100 --text " One "
drive settext "${E[@]}" --id 25200 --text "$(winpath "$WORK/one.tqv")"
drive settext "${E[@]}" --id 25101 --text "   "
drive settext "${E[@]}" --id 25103 --text "Four"
drive command "${E[@]}" --id 1
drive gone "${E[@]}" --timeout 5000 || fail "OK did not close the entry editor"
expect_eq "folder title shown" ">>" "$(text "${L[@]}" --id 24101)"
expect_eq "folder stored" ">>||0|One|$(winpath "$WORK/one.tqv")|0|Four|" \
  "$(ini_value LUNCHMENU T2)|$(ini_value LUNCHMENU S2)|$(ini_value LUNCHMENU P2)|$(ini_value LUNCHMENU T2-C1)|$(ini_value LUNCHMENU S2-C1)|$(grep -c 'T2-C2' "$INI")|$(ini_value LUNCHMENU T2-C4)|$(ini_value LUNCHMENU S2-C4)"

# Entry 3 opens as a script; Cancel keeps it.
edit_entry 2
expect_eq "script" "1	1|Third|$(winpath "$WORK/third.tqv")" \
  "$(state "${E[@]}" --id 1706)|$(text "${E[@]}" --id 1710)|$(text "${E[@]}" --id 1711)"
expect_eq "script fields" "1|0" "$(enabled "${E[@]}" --id 1711)|$(enabled "${E[@]}" --id 25100)"
drive settext "${E[@]}" --id 1710 --text "Changed"
drive command "${E[@]}" --id 2
drive gone "${E[@]}" --timeout 5000 || fail "Cancel did not close the entry editor"
expect_eq "after Cancel" "Third" "$(ini_value LUNCHMENU T3)"

# The list's OK stores the hotkey and builds the menus again.
drive select "${L[@]}" --id 1605 --index 5
drive command "${L[@]}" --id 1
drive gone "${L[@]}" --timeout 5000 || fail "OK did not close the launch list"
expect_eq "hotkey stored" "5,3" "$(ini_value SET LunchMenuHotKey)"
choose_from_tool_menu down,down,down,right,down,down,enter printed_at_least 1 || fail "the third entry did not run"
choose_from_tool_menu down,down,down,right,down,right,enter printed_at_least 2 || fail "the folder's child did not run"
expect_eq "printed" "third|one" "$(printed | tr -d '\r' | paste -sd'|')"
