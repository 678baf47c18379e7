# Shared by Pendral's GUI tests (sourced): the build's Wine environment, the stand-in
# controls, a fake system-folder tree, and a watchdog that leaves no box open.
#   usage in a test: . gui_lib.sh <build-dir> <Pendral.exe> <guidriver.exe> <ocxdouble.dll>
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$1 PENDRAL=$2 DRIVER=$3 DOUBLES=$4
WINE_RUN="$ROOT/tools/wine-run.sh $BUILD"
FAILED=0
PENDRAL_PID=""
WORK=$(mktemp -d "$BUILD/pendral-gui.XXXXXX")

fail() { echo "FAIL: $*" >&2; FAILED=1; }
drive() { $WINE_RUN "$DRIVER" "$@"; }
expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}

# The platform's (Wine's) text language follows the locale.
japanese() { [[ "${LC_ALL:-}" == ja* ]]; }

register_controls() { $WINE_RUN regsvr32 /s "$DOUBLES" || fail "regsvr32 $DOUBLES"; }
unregister_controls() { $WINE_RUN regsvr32 /s /u "$DOUBLES" >/dev/null 2>&1; }
# Only the named class names (comma-separated).
unregister_only() { $WINE_RUN regsvr32 /s /u /n "/i:$1" "$DOUBLES" || fail "unregister $1"; }
register_only_from() { $WINE_RUN regsvr32 /s /n "/i:$1" "$2" || fail "register $1 from $2"; }

start_pendral() {
  $WINE_RUN "$PENDRAL" &
  PENDRAL_PID=$!
}

# Exit code of the Pendral started last; kills it when it does not end within 20 s.
end_code() {
  local pid=$PENDRAL_PID
  PENDRAL_PID=""
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "Pendral did not end"
    kill "$pid" 2>/dev/null
  fi
  wait "$pid"
}

# Closes any box Pendral left open (failing the test) and ends a Pendral still running.
watchdog() {
  if ! drive sweep --exe Pendral.exe >"$WORK/stray.txt"; then
    fail "a box was left open: $(tr '\n' ' ' <"$WORK/stray.txt")"
  fi
  if [ -n "$PENDRAL_PID" ] && kill -0 "$PENDRAL_PID" 2>/dev/null; then
    drive close --class hyouji --exe Pendral.exe --timeout 0 >/dev/null 2>&1
    sleep 1
    kill "$PENDRAL_PID" 2>/dev/null
  fi
}

finish() {
  watchdog
  unregister_controls
  rm -rf "$WORK"
  if [ "$FAILED" -eq 0 ]; then echo "PASSED"; else echo "FAILED"; fi
  exit "$FAILED"
}
trap finish EXIT

# fake_tree DIR: a drive root with the system folders and a few runtime files in them.
fake_tree() {
  local root=$1
  mkdir -p "$root/windows/system32" "$root/windows/system" "$root/winnt/system32"
  head -c 512 /dev/zero >"$root/windows/system32/VB6STKIT.DLL"       # row 1: present
  : >"$root/windows/system32/VB6JP.DLL"                                # row 2: 0 bytes
  head -c 9 /dev/zero >"$root/windows/system32/STDOLE2.TLB"            # row 4: hidden
  head -c 1234 /dev/zero >"$root/windows/system/OLEAUT32.DLL"          # row 5: third folder
  head -c 100 /dev/zero >"$root/windows/system32/OLEPRO32.DLL"         # row 6: first folder wins
  head -c 200 /dev/zero >"$root/windows/system/OLEPRO32.DLL"
  head -c 77 /dev/zero >"$root/winnt/system32/ASYCFILT.DLL"            # row 7: second folder
  head -c 2048 /dev/zero >"$root/windows/system32/COMCT332.OCX"        # row 18
  head -c 4096 /dev/zero >"$root/windows/system32/DBLIST32.OCX"        # row 40
  local hidden
  hidden=$($WINE_RUN winepath -w "$root/windows/system32/STDOLE2.TLB" | tr -d '\r')
  $WINE_RUN cmd /c attrib +h "$hidden" >/dev/null || fail "attrib +h"
}

# The text a row's label shows for a file of the given size, or for a missing file.
size_line() { printf ' ｻｲｽﾞは %sﾊﾞｲﾄです。' "$1"; }
missing_line() { printf '%sがインストールされていません。' "$1"; }

# field N of the child with control id ID in a children listing
child_field() { awk -F'\t' -v id="$2" -v n="$3" '$4 == id { print $n; exit }' "$1"; }
