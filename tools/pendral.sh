#!/usr/bin/env bash
# Builds Pendral if needed and starts it under Wine. Complete on a fresh Debian 12 machine.
set -euo pipefail

usage() {
  cat <<'HELP'
usage: tools/pendral.sh [--help]

Builds Pendral.exe (64-bit) when something changed and starts it under Wine, on your
DISPLAY when it is set, else on a private virtual display (tools/wine-env.sh).

Pendral's window holds one control of each runtime control library. Those libraries are
not part of Wine, so the window could not open: every class name that no library has
registered in the Wine prefix gets our stand-in control (pendral/doubles, ocxdouble.dll)
registered instead. Real libraries, where registered, are left alone.

Pendral looks for the runtime files in the system folders of the current drive, so it is
started on the prefix's drive C:.
HELP
}
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "") ;;
  *) usage >&2; exit 2 ;;
esac

. "$(dirname "$0")/setup-lib.sh"
cd "$TROVA_ROOT"
user_display=${DISPLAY:-}

TROVA_PACKAGES+=(fonts-ipafont-gothic)  # Japanese texts of the window
ensure_packages
configure_and_build "$TROVA_BUILD_X64" x86_64

started_env=0
[ -f "$TROVA_BUILD_X64/wine.env" ] || started_env=1
tools/wine-env.sh start "$TROVA_BUILD_X64"
if [ "$started_env" -eq 1 ]; then
  trap '"$TROVA_ROOT/tools/wine-env.sh" stop "$TROVA_BUILD_X64"' EXIT
fi

run() { WINE_RUN_DISPLAY=$user_display "$TROVA_ROOT/tools/wine-run.sh" "$TROVA_BUILD_X64" "$@"; }

run regsvr32 /s /n /i:missing "$TROVA_BUILD_X64/pendral/doubles/ocxdouble.dll"
exe=$TROVA_BUILD_X64/pendral/Pendral.exe
drive_c=$(run winepath -u 'C:\' | tr -d '\r')
cd "$drive_c"
if [ -z "$user_display" ]; then
  echo "Pendral runs on the virtual display $(. "$TROVA_BUILD_X64/wine.env"; echo "$DISPLAY")"
fi
run "$exe"
