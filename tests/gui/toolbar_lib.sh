# Shared by the GUI tests of the tool bar at work (sourced), on top of gui_lib.sh (the
# Trova GUI tests' own Wine environment): a private copy of Trova.exe in a program folder
# whose path has a blank, its settings file and log, the tool menu and popups, and real
# message boxes (a user sees them; the tests read and answer them).
#   usage: . toolbar_lib.sh <build-dir> <Trova.exe> <Tqv2Exe.exe> <guidriver.exe> <textres.exe>
#                           <tool_stand_in.exe> <http_double.exe>
# shellcheck disable=SC1091
. "$(dirname "${BASH_SOURCE[0]}")/gui_lib.sh" "$@"
STAND_IN=$6 HTTP=$7
unset TROVA_TEST_NOBOX

NAME=TrovaGui$$
PROGDIR="$WORK/Program Files"
PROG="$PROGDIR/$NAME.exe"
mkdir -p "$PROGDIR" "$SETTINGS_DIR"
cp "$TROVA_BUILT" "$PROG"
. "$GUI_ENV/wine.env"
TEMP_DIR="$WINEPREFIX/drive_c/users/$(id -un)/Temp"
INI="$SETTINGS_DIR/$NAME.INI"
LOG="$WORK/${NAME^^}.LOG"
TROVA_PIDS=()
MAIN=(--class TUMain_trova --exe "$NAME.exe" --all)

# The settings file: the log goes into the work folder; further lines "Key=value" of
# section SET follow.
write_ini() { settings "$NAME" "[SET]" "LogPath=$(winpath "$WORK")\\" "$@"; }
ini_value() {  # section key
  awk -F= -v s="[$1]" -v k="$2" '{ sub(/\r$/, "") } $0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
    in_s && $1 == k { print substr($0, length(k) + 2); exit }' "$INI"
}

# Scripts the tests load: one that prints a line, one that runs until it is stopped.
script "$WORK/s.tqv" $'PRINT "played"\n'
script "$WORK/long.tqv" $'PRINT "long started"\nWHILE TRUE\nWEND\n'

# start_trova [args...]: starts the private copy; its pid is the last of TROVA_PIDS.
start_trova() {
  start "$WORK/trova${#TROVA_PIDS[@]}" "$PROG" "$@"
  TROVA_PIDS+=("$LAST_PID")
}
main_window() { drive wait "${MAIN[@]}" --timeout 20000 >/dev/null; }
# start_interactive [args...]: start_trova with its main window shown; without a main
# window the test ends.
start_interactive() {
  start_trova "$@"
  main_window || { fail "the main window did not open"; exit; }
  wait_until 10 main_visible || fail "the main window is not shown"
}
caption() { drive text "${MAIN[@]}" | tr -d '\r'; }
caption_is() { [ "$(caption)" == "$1" ]; }
main_visible() { drive find --class TUMain_trova --exe "$NAME.exe" >/dev/null; }
hidden() { main_window && ! main_visible; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# The lines the scripts printed, from the log.
printed() { log_lines "$LOG"; }
printed_at_least() { [ "$(printed | wc -l)" -ge "$1" ]; }

# wait_until SECONDS COMMAND...: true as soon as the command succeeds.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  while [ $SECONDS -le $end ]; do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
playing() { drive find --class TFTeisi --exe "$NAME.exe" >/dev/null; }
not_playing() { ! playing; }
idle() { not_playing && main_visible; }

# The buttons' clicks as the window gets them (a posted BM_CLICK is lost now and then
# under Wine when the focus moves meanwhile).
press_button() { drive command "${MAIN[@]}" --id "$1"; }
# press_stop: the stop window's STOP button until the run has ended.
press_stop() {
  local try
  for try in 1 2 3; do
    drive click --class TFTeisi --exe "$NAME.exe" --id 100
    wait_until 20 not_playing && return 0
  done
  return 1
}
# file_dialog BUTTON WHAT PATH [COUNT]: the file dialog the button opens (WHAT names it in
# failures), a typed name and, for Load, the run count.
file_dialog() {
  press_button "$1"
  if ! drive wait --class '#32770' --exe "$NAME.exe" --timeout 20000 >/dev/null; then
    fail "no $2 dialog"
    return 1
  fi
  drive settext --class '#32770' --exe "$NAME.exe" --id 1148 --child-class Edit --text "$(winpath "$3")"
  [ -n "${4:-}" ] && drive settext --class '#32770' --exe "$NAME.exe" --id 1303 --text "$4"
  drive command --class '#32770' --exe "$NAME.exe" --id 1
  drive gone --class '#32770' --exe "$NAME.exe" --timeout 10000 || fail "the $2 dialog stays"
}
# load_script PATH [COUNT]: the Load button's dialog, a typed name and the run count.
load_script() { file_dialog 101 open "$@"; }

# A popup menu of the program: prints its rectangle; further arguments are passed on
# (--keys ...).
popup_menu() { drive popup --exe "$NAME.exe" "$@"; }
no_popup_menu() { ! drive popup --exe "$NAME.exe" --timeout 500 >/dev/null 2>&1; }
# opens_menu COMMAND...: the command opens a popup menu of the program, closed again with
# Escape; MENU_RECT gets its rectangle. Three tries, in case the menu closes at once.
opens_menu() {
  local try
  for try in 1 2 3; do
    "$@"
    MENU_RECT=$(popup_menu --keys escape) && wait_until 5 no_popup_menu && return 0
  done
  return 1
}
# choose_from_tool_menu KEYS CHECK...: "O" opens the tool menu and the keys choose an
# item; true once the check holds (three tries, as above).
choose_from_tool_menu() {
  local keys=$1 try
  shift
  for try in 1 2 3; do
    drive type "${MAIN[@]}" --text o
    popup_menu --keys "$keys" >/dev/null && wait_until 10 "$@" && return 0
    drive popup --exe "$NAME.exe" --timeout 0 --keys escape >/dev/null 2>&1
  done
  return 1
}

# Ends every Trova this test started: Exit (WM_CLOSE), then by force.
end_trovas() {
  local pid
  for pid in "${TROVA_PIDS[@]}"; do
    ended "$pid" && continue
    drive close "${MAIN[@]}" --timeout 0 >/dev/null 2>&1
    wait_until 10 ended "$pid" || kill "$pid" 2>/dev/null
  done
  TROVA_PIDS=()
}

AT_FINISH=""  # a test's own clean-up (a command), run first
toolbar_finish() {
  [ -n "$AT_FINISH" ] && $AT_FINISH
  if ! drive sweep --exe "$NAME.exe" >"$WORK/stray.txt"; then
    fail "a box was left open: $(tr '\n' ' ' <"$WORK/stray.txt")"
  fi
  drive popup --exe "$NAME.exe" --timeout 0 --keys escape >/dev/null 2>&1
  end_trovas
  finish
}
trap toolbar_finish EXIT
