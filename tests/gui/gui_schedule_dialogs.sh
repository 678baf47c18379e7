#!/usr/bin/env bash
# The schedule dialogs from the options dialog: 400 generated rows, a Week condition
# built in the condition editor, a refused window condition that keeps the editor open
# and is then stored, the saved table with its warning for rows without command, and
# Cancel restoring the stored schedule.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

D=(--class '#32770' --exe "$NAME.exe")
T=("${D[@]}" --title "Schedule settings")
E=("${D[@]}" --title "Timer settings")
state() { drive state "$@" | tr -d '\r'; }
text() { drive text "$@" | tr -d '\r'; }
write_ini "[SCHEDULE]" "MaxNumber=400" "S2=$(winpath "$WORK/x.tqv")" "M2=HH=12" "P2=0"
start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"

options_open() { drive find "${D[@]}" --title Options >/dev/null; }
table_open() { drive find "${T[@]}" >/dev/null; }
editor_open() { drive find "${E[@]}" >/dev/null; }
open_table() {
  drive command "${D[@]}" --title Options --id 1031
  wait_until 20 table_open || { fail "no schedule table: $(drive find --exe "$NAME.exe" --all | cut -f3,4 | tr "\n" " ")"; exit; }
}
# edit_row ROW: the row's condition button opens the editor.
edit_row() {
  drive command "${T[@]}" --id $((23000 + $1))
  wait_until 10 editor_open || { fail "no condition editor for row $1"; exit; }
}
checked_is() { [ "$(state "${E[@]}" --id "$1" | cut -f2)" == 1 ]; }
choose_kind() {
  local try
  for try in 1 2 3; do
    drive click "${E[@]}" --id "$1"
    wait_until 3 checked_is "$1" && return 0
  done
  fail "kind $1 is not chosen"
}
# answer_box: the message box's text ("|" for line ends), closed with OK.
answer_box() { drive msgbox --exe "$NAME.exe" --title Trova --button OK --timeout 10000 2>/dev/null | tail -n +2 | tr '\r\n' '||' | sed 's/|*$//'; }

choose_from_tool_menu down,down,enter options_open || { fail "no options dialog"; exit; }
open_table
expect_eq "row numbers" "99 |100|400" "$(text "${T[@]}" --id 20098)|$(text "${T[@]}" --id 20099)|$(text "${T[@]}" --id 20399)"
expect_eq "stored condition shown" "HH=12" "$(text "${T[@]}" --id 23001)"

# Week, Tuesday, 08:05.
edit_row 0
choose_kind 1505
drive select "${E[@]}" --id 1511 --index 1
sleep 0.3
drive select "${E[@]}" --id 1512 --index 2
drive settext "${E[@]}" --id 1513 --text 8
drive settext "${E[@]}" --id 1514 --text 5
drive command "${E[@]}" --id 1
drive gone "${E[@]}" --timeout 5000 || fail "OK did not close the condition editor"
expect_eq "row 1 condition" "08:05:Week:Tue" "$(text "${T[@]}" --id 23000)"

# A window condition without title or class is refused; the editor stays.
edit_row 2
choose_kind 1508
drive command "${E[@]}" --id 1
expect_eq "refusal" "no setting" "$(answer_box)"
sleep 0.5
editor_open || fail "the refused editor closed"
# Filled in, it is stored trimmed and upper-cased, a ":" of the class written "<#COLON>".
drive settext "${E[@]}" --id 1529 --text " Untitled - "
drive settext "${E[@]}" --id 1530 --text "A:B"
drive command "${E[@]}" --id 1
drive gone "${E[@]}" --timeout 5000 || fail "OK did not close the condition editor"
expect_eq "row 3 condition" "win:UNTITLED -:A:B" "$(text "${T[@]}" --id 23002)"

# OK saves; rows 1 and 3 have a condition and no command.
drive command "${T[@]}" --id 1
expect_eq "warning" "08:05:Week:Tue|win:UNTITLED -:A<#COLON>B||no setting of script." "$(answer_box)"
drive gone "${T[@]}" --timeout 5000 || fail "OK did not close the schedule table"
expect_eq "stored row 1" "08:05:Week:Tue|" "$(ini_value SCHEDULE M1)|$(ini_value SCHEDULE S1)"
expect_eq "stored row 2" "HH=12" "$(ini_value SCHEDULE M2)"
expect_eq "stored row 3" "win:UNTITLED -:A<#COLON>B" "$(ini_value SCHEDULE M3)"

# Cancel takes back what the editor changed.
open_table
edit_row 1
choose_kind 1503
drive command "${E[@]}" --id 1
drive gone "${E[@]}" --timeout 5000 || fail "OK did not close the condition editor"
expect_eq "changed in the table" "STARTS" "$(text "${T[@]}" --id 23001)"
drive command "${T[@]}" --id 2
drive gone "${T[@]}" --timeout 5000 || fail "Cancel did not close the schedule table"
open_table
expect_eq "after Cancel" "HH=12" "$(text "${T[@]}" --id 23001)"
drive command "${T[@]}" --id 2
drive gone "${T[@]}" --timeout 5000
drive command "${D[@]}" --title Options --id 2
