#!/usr/bin/env bash
# Builds KAV assist if needed, prepares its program folder and starts it under Wine.
# Complete on a fresh Debian 12 machine.
set -euo pipefail

usage() {
  cat <<'HELP'
usage: tools/kavassist.sh [--help]

Builds KAVassist2.exe (64-bit) when something changed, prepares a program folder under the
build folder (build/x64/kavassist-program: the program, a sample settings file KAVassist.ini
and the folders KAF, sound, Document and Trova; KAF holds a sample scenario file sample.txt
for the menu "シナリオファイルを開く") and starts the program there under Wine with an empty
plan, on your DISPLAY when it is set, else on a private virtual display (tools/wine-env.sh).

Targets come from the star chart through the clipboard while "個別予約" is on; without the star
chart, put a copy text there with the stand-in build/x64/kavassist/doubles/clipput.exe
(clipput --file TEXT.txt, UTF-8; examples in kavassist/tests/fixtures/plan/clip_*.txt).

Locale: the program's files (settings, logs, scenarios) are in the system's ANSI code page.
Unless you set LC_ALL yourself, the program runs with LC_ALL=ja_JP.UTF-8, a Japanese system
(code page 932), so the Japanese texts of its files read as they should; under the default
locale Japanese text in them turns into "?". The Japanese font fonts-ipafont-gothic is
installed for the window's texts.

The settings file is kept between runs; delete the program folder to start afresh.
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

TROVA_PACKAGES+=(fonts-ipafont-gothic)
ensure_packages
configure_and_build "$TROVA_BUILD_X64" x86_64

program=$TROVA_BUILD_X64/kavassist-program
mkdir -p "$program"/{KAF,sound,Document,Trova}
cp "$TROVA_BUILD_X64/kavassist/plan/KAVassist2.exe" "$program/"
[ -f "$program/KAVassist.ini" ] || cp kavassist/plan/sample/KAVassist.ini "$program/"
[ -f "$program/KAF/sample.txt" ] || cp kavassist/plan/sample/KAF/sample.txt "$program/KAF/"

started_env=0
[ -f "$TROVA_BUILD_X64/wine.env" ] || started_env=1
tools/wine-env.sh start "$TROVA_BUILD_X64"
if [ "$started_env" -eq 1 ]; then
  trap '"$TROVA_ROOT/tools/wine-env.sh" stop "$TROVA_BUILD_X64"' EXIT
fi
export LC_ALL=${LC_ALL:-ja_JP.UTF-8}
if [ -z "$user_display" ]; then
  echo "KAV assist runs on the virtual display $(. "$TROVA_BUILD_X64/wine.env"; echo "$DISPLAY")"
fi
WINE_RUN_DISPLAY=$user_display tools/wine-run.sh "$TROVA_BUILD_X64" "$program/KAVassist2.exe"
