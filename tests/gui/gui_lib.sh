# Shared by Trova's GUI tests (sourced): a private copy of Trova.exe (its own settings
# file and log), the build's Wine environment, the GUI driver, and a watchdog that
# leaves no box or Trova open.
#   usage in a test: . gui_lib.sh <build-dir> <Trova.exe> <guidriver.exe> [more programs...]
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$1 TROVA=$2 DRIVER=$3
shift 3
EXTRA=("$@")
WINE_RUN="$ROOT/tools/wine-run.sh $BUILD"
FAILED=0
TROVA_PIDS=()
WORK=$(mktemp -d "$BUILD/trova-gui.XXXXXX")
# A program folder with a blank in its path, and a program name of this test's own.
NAME=TrovaGui$$
PROGDIR="$WORK/Program Files"
PROG="$PROGDIR/$NAME.exe"
mkdir -p "$PROGDIR"
cp "$TROVA" "$PROG"

# shellcheck disable=SC1091
. "$BUILD/wine.env"
APPDATA_DIR="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/TROVA"
TEMP_DIR="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/Temp"
INI="$APPDATA_DIR/$NAME.INI"
LOG="$WORK/${NAME^^}.LOG"
mkdir -p "$APPDATA_DIR"

fail() { echo "FAIL: $*" >&2; FAILED=1; }
drive() { $WINE_RUN "$DRIVER" "$@"; }
expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
# A Linux path as Trova sees it (drive Z:).
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# The settings file: the log goes into the work folder; further lines "Key=value" of
# section SET follow.
write_ini() {
  { printf '[SET]\r\nLogPath=%s\\\r\n' "$(winpath "$WORK")"
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$INI"
}
ini_value() {  # section key
  awk -F= -v s="[$1]" -v k="$2" '{ sub(/\r$/, "") } $0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
    in_s && $1 == k { print substr($0, length(k) + 2); exit }' "$INI"
}

# start_trova [args...]: starts the private copy; its pid is the last of TROVA_PIDS.
start_trova() {
  $WINE_RUN "$PROG" "$@" &
  TROVA_PIDS+=($!)
}
main_window() { drive wait --class TUMain_trova --exe "$NAME.exe" --all --timeout 20000 >/dev/null; }
caption() { drive text --class TUMain_trova --exe "$NAME.exe" --all | tr -d '\r'; }
main_visible() { drive find --class TUMain_trova --exe "$NAME.exe" >/dev/null; }
# The printed lines of the log, without their time prefix.
log_lines() { [ -f "$LOG" ] && sed -e 's/\r$//' -e 's/^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9] [0-9:]*  //' "$LOG"; }

# wait_until SECONDS COMMAND...: true as soon as the command succeeds.
wait_until() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -le $end ]; do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
ended() { ! kill -0 "$1" 2>/dev/null; }
hidden() { main_window && ! main_visible; }
caption_is() { [ "$(caption)" == "$1" ]; }
playing() { drive find --class TFTeisi --exe "$NAME.exe" >/dev/null; }
not_playing() { ! playing; }
idle() { not_playing && main_visible; }
log_count() { log_lines | wc -l; }
log_has() { [ "$(log_count)" -ge "$1" ]; }

# load_script PATH [COUNT]: the Load button's dialog, a typed name and the run count.
load_script() {
  drive click --class TUMain_trova --exe "$NAME.exe" --id 101
  if ! drive wait --class '#32770' --exe "$NAME.exe" --timeout 10000 >/dev/null; then
    fail "no open dialog"
    return 1
  fi
  drive settext --class '#32770' --exe "$NAME.exe" --id 1148 --child-class Edit --text "$(winpath "$1")"
  [ -n "${2:-}" ] && drive settext --class '#32770' --exe "$NAME.exe" --id 1303 --text "$2"
  drive command --class '#32770' --exe "$NAME.exe" --id 1
  drive gone --class '#32770' --exe "$NAME.exe" --timeout 10000 || fail "the open dialog stays"
}

# The popup menu of the program: prints its rectangle; further arguments are passed on
# (--keys ...).
popup_menu() { drive popup --exe "$NAME.exe" "$@"; }
no_popup_menu() { ! drive popup --exe "$NAME.exe" --timeout 500 >/dev/null 2>&1; }
MAIN=(--class TUMain_trova --exe "$NAME.exe" --all)
# opens_menu COMMAND...: the command opens a popup menu of the program, closed again with
# Escape; MENU_RECT gets its rectangle. Three tries, as another test's window taking the
# focus closes a menu at once.
opens_menu() {
  local try
  for try in 1 2 3; do
    "$@"
    MENU_RECT=$(popup_menu --keys escape) && wait_until 5 no_popup_menu && return 0
  done
  return 1
}
# choose_from_tool_menu KEYS CHECK...: "O" opens the tool menu and the keys choose an
# item; true once the check holds. A window of another test that takes the focus closes
# an open menu at once: the menu is then opened again (three tries).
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
    kill -0 "$pid" 2>/dev/null || continue
    drive close --class TUMain_trova --exe "$NAME.exe" --all --timeout 0 >/dev/null 2>&1
    wait_until 10 ended "$pid" || kill "$pid" 2>/dev/null
  done
  TROVA_PIDS=()
}

AT_FINISH=""  # a test's own clean-up (a command), run first
finish() {
  [ -n "$AT_FINISH" ] && $AT_FINISH
  if ! drive sweep --exe "$NAME.exe" >"$WORK/stray.txt"; then
    fail "a box was left open: $(tr '\n' ' ' <"$WORK/stray.txt")"
  fi
  drive popup --exe "$NAME.exe" --timeout 0 --keys escape >/dev/null 2>&1
  end_trovas
  rm -f "$INI"
  rm -rf "$WORK"
  if [ "$FAILED" -eq 0 ]; then echo "PASSED"; else echo "FAILED"; fi
  exit "$FAILED"
}
trap finish EXIT
