# Shared by Trova's GUI tests (sourced). Instances of Trova find each other by window class
# and named mutexes, so the tests run in a Wine environment of their own (no other test's
# Trova is seen there) and take turns in it. Each test plays Trova under a program name of
# its own, which gives it its own settings file; the settings folder starts empty.
#   usage in a test: . gui_lib.sh <build-dir> <Trova.exe> <Tqv2Exe.exe> <guidriver.exe> <textres.exe>
# Waiting scripts wait for the mouse cursor: `WHILE G_MOUSE_X <> 7` ends when the test
# moves it there (release), so nothing depends on how long a step takes.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$1 TROVA_BUILT=$2 TQV2EXE_BUILT=$3 DRIVER=$4 TEXTRES=$5
GUI_ENV=$BUILD/trova-gui
WINE_RUN="$ROOT/tools/wine-run.sh $GUI_ENV"
TEST_NAME=$(basename "$0" .sh)
FAILED=0
STARTED_ENV=0
PIDS=()

mkdir -p "$GUI_ENV"
if [ ! -f "$GUI_ENV/wine.env" ]; then
  "$ROOT/tools/wine-env.sh" start "$GUI_ENV" >/dev/null || { echo "FAIL: no Wine environment"; exit 1; }
  STARTED_ENV=1
fi
WORK=$(mktemp -d "$GUI_ENV/work.XXXXXX")
export TROVA_TEST_NOBOX=1

fail() { echo "FAIL: $*" >&2; FAILED=1; }
expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
drive() { $WINE_RUN "$DRIVER" "$@"; }
# The Windows form of a Linux path (Wine's drive Z:).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The per-user settings folder of this environment, emptied for each test.
SETTINGS_DIR=$GUI_ENV/wineprefix/drive_c/users/$(id -un)/AppData/Roaming/TROVA
rm -rf "$SETTINGS_DIR"

# program NAME: a copy of Trova.exe named NAME.exe in the work folder; prints its path.
program() {
  mkdir -p "$WORK/bin"
  cp "$TROVA_BUILT" "$WORK/bin/$1.exe"
  echo "$WORK/bin/$1.exe"
}
# settings NAME LINES...: the settings file of program NAME holds exactly these lines.
settings() {
  local name=$1
  shift
  mkdir -p "$SETTINGS_DIR"
  printf '%s\r\n' "$@" >"$SETTINGS_DIR/$name.INI"
}
ini_file() { echo "$SETTINGS_DIR/$1.INI"; }
# script FILE TEXT: a script file with CR LF line ends (TEXT uses \n).
script() { printf '%s' "$2" | sed 's/$/\r/' >"$1"; }

# start OUT PROGRAM ARGS...: starts a Windows program in the background from the current
# folder; its output goes to OUT.out and OUT.err, its shell pid to LAST_PID. A waiting
# script keeps a processor busy: it yields to the other tests.
start() {
  local out=$1
  shift
  nice -n 10 $WINE_RUN "$@" >"$out.out" 2>"$out.err" &
  LAST_PID=$!
  PIDS+=("$LAST_PID")
}
# start_ja OUT PROGRAM ARGS...: the same on a Japanese system.
start_ja() {
  local out=$1
  shift
  env LC_ALL=ja_JP.UTF-8 nice -n 10 $WINE_RUN "$@" >"$out.out" 2>"$out.err" &
  LAST_PID=$!
  PIDS+=("$LAST_PID")
}
# end_code PID [SECONDS]: EXIT_CODE := the exit code of a started program; kills it
# (failing the test) when it has not ended in time.
end_code() {
  local pid=$1 limit=${2:-30} i
  for ((i = 0; i < limit * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "process $pid did not end within $limit s"
    kill "$pid" 2>/dev/null
  fi
  wait "$pid"
  EXIT_CODE=$?
}
# The message boxes a started program showed (TROVA_TEST_NOBOX makes each a line).
boxes() { grep -a '^MsgBox' "$1.err"; }
running() { kill -0 "$1" 2>/dev/null; }

# Windows pid of the one window of CLASS that program EXE shows (hidden ones with --all).
window_pid() { drive find --class "$1" --exe "$2" ${3:-} | head -1 | cut -f2; }
# The text of the print window of the process with Windows pid PID.
print_text() { drive text --class TUScript --pid "$1" --all --child-class Edit | tr -d '\r'; }
# wait_print PID TEXT [SECONDS]: until that print window holds a line TEXT (in any case:
# paths may come upper-cased).
wait_print() {
  local i
  for ((i = 0; i < ${3:-20} * 5; i++)); do
    print_text "$1" 2>/dev/null | grep -qxiF -- "$2" && return 0
    sleep 0.2
  done
  fail "print window of $1 never showed [$2]; it holds [$(print_text "$1" 2>/dev/null | tr '\n' '|')]"
  return 1
}
# The printed lines of a log file, time prefixes removed.
log_lines() { [ -f "$1" ] && sed -e 's/\r$//' -e 's/^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9] [0-9][0-9]:[0-9][0-9]  //' "$1"; }

hold() { drive cursor --x 300 --y 300; }   # waiting scripts keep waiting
release() { drive cursor --x 7 --y 7; }    # and now they go on

# Closes any box a Trova left open (failing the test), ends what is still running.
watchdog() {
  local exe
  for exe in "$WORK"/bin/*.exe; do
    [ -e "$exe" ] || continue
    if ! drive sweep --exe "$(basename "$exe")" >"$WORK/stray.txt" 2>&1; then
      fail "a box was left open: $(tr '\n' ' ' <"$WORK/stray.txt")"
    fi
  done
  local pid
  for pid in "${PIDS[@]}"; do
    if running "$pid"; then
      fail "process $pid still runs at the end"
      kill "$pid" 2>/dev/null
    fi
  done
}

finish() {
  watchdog
  if [ "$STARTED_ENV" -eq 1 ]; then
    "$ROOT/tools/wine-env.sh" stop "$GUI_ENV"
  else
    # Leftovers (a restarted instance, a stuck program) end with this environment's server.
    . "$GUI_ENV/wine.env"
    WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k >/dev/null 2>&1
    WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
  fi
  rm -rf "$WORK"
  if [ "$FAILED" -eq 0 ]; then echo "$TEST_NAME: PASSED"; else echo "$TEST_NAME: FAILED"; fi
  exit "$FAILED"
}
trap finish EXIT
