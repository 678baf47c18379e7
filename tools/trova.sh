#!/usr/bin/env bash
# Builds Trova if needed and plays a script under Wine:
#   tools/trova.sh [script.tqv [params...]]
# Without a script it plays the tour in samples/. Trova's exit code is passed through.
# Uses the user's DISPLAY when set (with a Wine prefix of its own), else a private
# virtual display prepared by tools/wine-env.sh; there the script's printed lines come
# on standard output and its error on standard error (tools/trova-console.sh), and
# message boxes are printed and answered with their default button.
set -euo pipefail
. "$(dirname "$0")/setup-lib.sh"

script=${1:-$TROVA_ROOT/samples/tour.tqv}
[ $# -gt 0 ] && shift
# Wine reaches the whole Linux file system as drive Z:. A missing script is Trova's to report.
winscript="Z:$(realpath -m "$script" | tr / '\\')"

ensure_packages
configure_and_build "$TROVA_BUILD_X64" x86_64 >/dev/null 2>&1 ||
  configure_and_build "$TROVA_BUILD_X64" x86_64
trova=$TROVA_BUILD_X64/trova/shell/Trova.exe

if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX=${TROVA_WINEPREFIX:-$TROVA_BUILD_X64/wineprefix-display}
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix $WINEPREFIX (once)"
    /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
  fi
  set +e
  /usr/lib/wine/wine64 "$trova" "$winscript" "$@"
  code=$?
  exit $code
fi

# No display: a private one, ended afterwards unless it was already running. Nobody
# sees a window there: the printed lines come on standard output, a script error and
# message boxes (answered with their default button) on standard error.
if [ ! -f "$TROVA_BUILD_X64/wine.env" ]; then
  "$TROVA_ROOT/tools/wine-env.sh" start "$TROVA_BUILD_X64"
  trap '"$TROVA_ROOT/tools/wine-env.sh" stop "$TROVA_BUILD_X64"' EXIT
fi
set +e
"$TROVA_ROOT/tools/trova-console.sh" "$TROVA_BUILD_X64" "$trova" "$winscript" "$@"
code=$?
exit $code
