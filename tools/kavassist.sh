#!/usr/bin/env bash
# Builds KAV assist if needed, prepares its program folder and starts it under Wine.
# Complete on a fresh Debian 12 machine.
set -euo pipefail

usage() {
  cat <<'HELP'
usage: tools/kavassist.sh [--demo] [--help]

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

The NGC 2000 catalogue file (ngc2000/catalog2000.cat below the program folder, any case of
the name; fixed columns, ANSI, CR LF) is the user's own and is not shipped. When the program
folder has none, the small test catalogue kavassist/tests/fixtures/plan/catalog2000.cat (15
objects, around Orion and near 0 h) is put there, and the script says so; replace it with the
real file to extract from the whole catalogue. Without any catalogue file the extraction and the
designation search find nothing and name the missing file.

The settings file is kept between runs; delete the program folder to start afresh.

--demo: a simulated night instead, in its own program folder build/x64/kavassist-demo (made
afresh at every start), on camera profile 0: the direct camera window. The stand-in link control
(linkdouble.dll) and the camera object double (cameradouble.dll, under the camera program's class
id) are registered in the Wine environment only, the controller simulator joins the link (its
commands go to controller.log in that folder), and the step-macro runner Moltrun.exe, the atlas
viewer Skelpeek.exe and the Trova program Trova\Quellor.exe are stand-ins that write
moltrun_record.txt, skelpeek_record.txt and Trova\quellor_record.txt there; the camera double
logs its calls to camera_record.txt and saves each image as images\IMG_<date and time>.fit.
The clock is a fake one that starts at 21:00 on 15 January 2025 and runs ten times faster (set
KAVASSIST_TEST_CLOCK yourself to change it, see kavassist/forms/clock.h). Open
"KAF\demo_night.txt" with "シナリオファイルを開く", press "自動撮影" and answer "はい" to start at
the first target: preparation 1 after a one-minute countdown (the macro presses "Connect": the
camera cools from 15 °C to -10 °C), preparation 2, the first slew once the camera is cold, four
exposures (the macro presses "Exposure"), the closing question (it answers itself after 30
seconds) and the closing macro, which presses "WarmUp": a minute later outlet 2 is switched off,
Quellor.exe is started and the camera window hides itself. "撮影ログ" shows the night's log
(log\KAVlog_2025_01_15.csv); its "画像ビュー" button starts the stand-in image viewer
PicViewer.exe on the selected row's image (it writes picviewer_record.txt) and "ALADIN" the
atlas stand-in on its position. The outlet box and the mail servers are stand-ins too
(devicesim.exe on 127.0.0.1 ports 18080, 18110 and 18025, password "demo" in the sample
settings): the outlet buttons, "送信テスト" of the settings and the notice mails reach them, and
what they receive goes to devices.log; no mail leaves the machine. When the program ends, the
simulators are stopped and the two doubles unregistered.
HELP
}
demo=0
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  --demo) demo=1 ;;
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
[ "$demo" -eq 1 ] && program=$TROVA_BUILD_X64/kavassist-demo && rm -rf "$program"
mkdir -p "$program"/{KAF,sound,Document,Trova}
cp "$TROVA_BUILD_X64/kavassist/plan/KAVassist2.exe" "$program/"
if [ "$demo" -eq 0 ]; then
  [ -f "$program/KAVassist.ini" ] || cp kavassist/plan/sample/KAVassist.ini "$program/"
  [ -f "$program/KAF/sample.txt" ] || cp kavassist/plan/sample/KAF/sample.txt "$program/KAF/"
fi
# The catalogue is the user's own; without one, the small test catalogue stands in.
mkdir -p "$program/ngc2000"
if [ -z "$(find "$program/ngc2000" -maxdepth 1 -iname catalog2000.cat -print -quit)" ]; then
  cp kavassist/tests/fixtures/plan/catalog2000.cat "$program/ngc2000/catalog2000.cat"
  echo "No catalogue file in $program/ngc2000: the test catalogue (15 objects) was put there."
fi

started_env=0
[ -f "$TROVA_BUILD_X64/wine.env" ] || started_env=1
tools/wine-env.sh start "$TROVA_BUILD_X64"
if [ "$started_env" -eq 1 ]; then
  trap '"$TROVA_ROOT/tools/wine-env.sh" stop "$TROVA_BUILD_X64"' EXIT
fi
export LC_ALL=${LC_ALL:-ja_JP.UTF-8}

if [ "$demo" -eq 1 ]; then
  doubles=$TROVA_BUILD_X64/kavassist/doubles
  run() { tools/wine-run.sh "$TROVA_BUILD_X64" "$@"; }
  mkdir -p "$program/log"
  p=$(run winepath -w "$program" | tr -d '\r')
  # The camera night the GUI test runs: its settings, stand-ins, macro and scenario.
  . kavassist/tests/night_program.sh
  camera_program "$program" "$p" "$doubles" demo_macro.txt
  cp kavassist/tests/fixtures/plan/night.txt "$program/KAF/demo_night.txt"
  # The outside image viewer of the log viewer.
  cp "$doubles/PicViewer.exe" "$program/"
  printf '%s\r\n' '[ImageData]' "ViewerPath=$p\\PicViewer.exe" 'JpegViewer=0' >>"$program/KAVassist.ini"
  # The outlet box and the mail servers of devicesim.exe.
  printf '%s\r\n' '[IPpower]' 'ch1=望遠鏡' 'ch2=カメラ' 'ch3=ドーム' 'ch4=予備' 'IPaddress=127.0.0.1:18080' 'ID=admin' \
    'PassWord=demo' '[Mail]' 'POP3=127.0.0.1:18110' 'Account=observer' 'Password=demo' \
    'SMTP=127.0.0.1:18025' 'From=kav@example.org' 'To=observer@example.org' 'chk2= 1' 'chk3= 1' |
    iconv -f UTF-8 -t CP932 >>"$program/KAVassist.ini"
  export KAVASSIST_TEST_CLOCK=${KAVASSIST_TEST_CLOCK:-2025-01-15T21:00:00,10,$(date +%s%3N)}
  export KAVCAM_RATE=${KAVCAM_RATE:-10}  # the camera double's degrees per minute
  run regsvr32 /s "$doubles/linkdouble.dll"
  run regsvr32 /s "$doubles/cameradouble.dll"
  run "$doubles/controllersim.exe" --log "$p\\controller.log" --life 86400 --with-program 1 &
  sim=$!
  run "$doubles/devicesim.exe" --log "$p\\devices.log" --life 86400 &
  devices=$!
  end_demo() {
    kill "$sim" "$devices" 2>/dev/null || true
    run regsvr32 /s /u "$doubles/linkdouble.dll" || true
    run regsvr32 /s /u "$doubles/cameradouble.dll" || true
    [ "$started_env" -eq 1 ] && "$TROVA_ROOT/tools/wine-env.sh" stop "$TROVA_BUILD_X64"
    return 0
  }
  trap end_demo EXIT
  echo "Simulated night: open KAF\\demo_night.txt and press 自動撮影 (tools/kavassist.sh --help)"
fi
if [ -z "$user_display" ]; then
  echo "KAV assist runs on the virtual display $(. "$TROVA_BUILD_X64/wine.env"; echo "$DISPLAY")"
fi
WINE_RUN_DISPLAY=$user_display tools/wine-run.sh "$TROVA_BUILD_X64" "$program/KAVassist2.exe"
