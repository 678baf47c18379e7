#!/usr/bin/env bash
# The options dialog shows and stores the recorder options and hotkeys (a new play
# hotkey works at once); the tool menu starts the sibling programs from the program
# folder (whose path has a blank), and a missing one starts nothing and shows nothing.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

printf 'PRINT "played"\r\n' >"$WORK/s.tqv"
D=(--class '#32770' --exe "$NAME.exe")
state() { drive state "${D[@]}" --id "$1" | tr -d '\r'; }
# tool_item N CHECK...: the N-th item of the tool menu (separators not counted, 0 = first)
# until the check holds.
tool_item() {
  local keys="" i
  for ((i = 0; i <= $1; i++)); do keys+="down,"; done
  shift
  choose_from_tool_menu "${keys}enter" "$@"
}
options_open() { drive find "${D[@]}" --title Options >/dev/null; }
cmdline() { [ -f "$PROGDIR/$1.cmdline" ] && tr -d '\r' <"$PROGDIR/$1.cmdline"; }
has_cmdline() { [ -f "$PROGDIR/$1.cmdline" ]; }

write_ini "RecLevel=1" "Cp2Clipboard=1" "NotExtraMovRec=0" "MouseOrg=1" "PlayHotKey=5,2" \
  "StopHotKey=7,2" "RecHotKey=8,3" "TrayHotKey=14,5"
start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"

# --- Options: what is stored, shown.
tool_item 1 options_open || fail "no options dialog"
expect_eq "low, high" "1	0 1	1" "$(state 1002) $(state 1003)"
expect_eq "clipboard" "1	1" "$(state 1006)"
expect_eq "superfluous moves, relative coordinates (high level: disabled)" "0	0 0	1" "$(state 1004) $(state 1005)"
expect_eq "play ALT+F9" "1	2 1	5" "$(state 1023) $(state 1024)"
expect_eq "stop ALT+F11" "1	2 1	7" "$(state 1025) $(state 1026)"
expect_eq "record SHIFT+CTRL+F12" "1	3 1	8" "$(state 1027) $(state 1028)"
expect_eq "tray CTRL+ALT+W" "1	5 1	14" "$(state 1021) $(state 1022)"
expect_eq "combo items" "55 6" "$(drive items "${D[@]}" --id 1024 | wc -l) $(drive items "${D[@]}" --id 1023 | wc -l)"

# Low level, no clipboard, no superfluous moves, play on ALT+F5; OK stores it.
# click_to ID STATE: clicks the button until its check state is STATE (a posted click is
# lost now and then under Wine when the focus moves meanwhile).
checked_is() { [ "$(state "$1" | cut -f2)" == "$2" ]; }
click_to() {
  local try
  for try in 1 2 3; do
    drive click "${D[@]}" --id "$1"
    wait_until 3 checked_is "$1" "$2" && return 0
  done
  fail "button $1 does not become $2"
}
click_to 1002 1
enabled() { [ "$(state "$1" | cut -f1)" == 1 ]; }
wait_until 5 enabled 1004 || fail "low-level recording did not enable its options"
click_to 1004 1
click_to 1006 0
drive select "${D[@]}" --id 1024 --index 23
sleep 0.3
drive command "${D[@]}" --id 1
drive gone "${D[@]}" --timeout 5000 || fail "OK did not close the options dialog"
expect_eq "stored options" "0 0 1 1 23,2 7,2 8,3 14,5" \
  "$(for k in RecLevel Cp2Clipboard NotExtraMovRec MouseOrg PlayHotKey StopHotKey RecHotKey TrayHotKey; do
       printf '%s ' "$(ini_value SET $k)"; done | sed 's/ $//')"
drive hotkey --chord ALT+F9 || fail "the old play hotkey ALT+F9 is still held"
load_script "$WORK/s.tqv"
drive keys --chord ALT+F5
wait_until 20 printed_at_least 1 || fail "the new play hotkey ALT+F5 did not play"
wait_until 10 idle
end_trovas

# --- Tool programs, started from the program folder with their path in quotes.
cp "$STAND_IN" "$PROGDIR/RecBrowse.exe"
cp "$STAND_IN" "$PROGDIR/Tqv2Exe.exe"
start_trova
main_window || { fail "the main window did not start again"; exit; }
wait_until 10 main_visible
progdir=$(winpath "$PROGDIR")
tool_item 4 has_cmdline Tqv2Exe.exe || fail "Tqv2Exe did not start"  # no script loaded: none passed
expect_eq "Tqv2Exe without a script" "\"$progdir\\Tqv2Exe.exe\"" "$(cmdline Tqv2Exe.exe)"
rm -f "$PROGDIR/Tqv2Exe.exe.cmdline"
load_script "$WORK/s.tqv"
tool_item 3 has_cmdline RecBrowse.exe || fail "RecBrowse did not start"
expect_eq RecBrowse "\"$progdir\\RecBrowse.exe\"" "$(cmdline RecBrowse.exe)"
tool_item 4 has_cmdline Tqv2Exe.exe || fail "Tqv2Exe did not start with the script"
expect_eq "Tqv2Exe with the script" "\"$progdir\\Tqv2Exe.exe\" /O \"$(winpath "$WORK/s.tqv")\"" "$(cmdline Tqv2Exe.exe)"
tool_item 5 true  # the debugger is missing
sleep 1
drive sweep --exe "$NAME.exe" >/dev/null || fail "a missing tool showed a box"
has_cmdline tqvdebug.exe && fail "a missing debugger started"
cp "$STAND_IN" "$PROGDIR/tqvdebug.exe"
tool_item 5 has_cmdline tqvdebug.exe || fail "the debugger did not start"
expect_eq "debugger with the script" "\"$progdir\\tqvdebug.exe\" \"$(winpath "$WORK/s.tqv")\"" "$(cmdline tqvdebug.exe)"
