#!/usr/bin/env bash
# The direct camera window with the camera object double registered in the test prefix.
# Profile 0 shows the window, its close box refuses, choosing profile 1 closes it. Then a
# two-target night on profile 0 under the fake clock: the step-macro stand-in presses "Connect"
# for preparation 1, "Exposure" for every exposure and "WarmUp" for the closing step; the first
# slew waits for the cooling; every image is saved as "IMG_..." and has its log line; the
# warm-up ends with the Trova program started minimised and the window hidden.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"
. "$(dirname "$0")/night_program.sh"

DOUBLES=$BUILD/kavassist/doubles
LINK=$DOUBLES/linkdouble.dll
CAMERA_DLL=$DOUBLES/cameradouble.dll
CAMERA=(--class frmCamera --exe KAVassist2.exe)
SIM_PID=""
YES='\u306F\u3044(Y)'
OPEN=(--class '#32770' --title '\u30B7\u30CA\u30EA\u30AA\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u304F' --exe KAVassist2.exe)
JOB_END=(--title '\u9023\u7D9A\u64AE\u5F71\u7D42\u4E86' --exe KAVassist2.exe)

cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null
  $WINE_RUN regsvr32 /s /u "$CAMERA_DLL" >/dev/null 2>&1
  $WINE_RUN regsvr32 /s /u "$LINK" >/dev/null 2>&1
  finish
}
trap cleanup EXIT

camera_folder() {
  program_folder
  P=$(win_path "$PROGRAM")
  camera_program "$PROGRAM" "$P" "$DOUBLES" 'KAF\camera macro.txt'
  cp "$PLAN/night.txt" "$PROGRAM/KAF/"
}
cooling_wait() { [[ "$(drive text "${MAIN[@]}" --all --id 1106 | tr -d '\r')" == '*冷却完了まで待機中*' ]]; }
shown() { drive find "${CAMERA[@]}" >/dev/null 2>&1; }
loaded() { drive find --all "${CAMERA[@]}" >/dev/null 2>&1; }

$WINE_RUN regsvr32 /s "$CAMERA_DLL" || fail "regsvr32 $CAMERA_DLL"
$WINE_RUN regsvr32 /s "$LINK" || fail "regsvr32 $LINK"
export KAVCAM_RATE=20

# Profile 0 shows the window; its close box refuses; profile 1 closes it.
camera_folder
start_main
drive wait "${CAMERA[@]}" --timeout 10000 >/dev/null || fail "profile 0 shows no camera window"
expect_eq "buttons" "Connect|Exposure|WarmUp|Unload me" \
  "$(for id in 4001 4002 4003 4004; do drive text "${CAMERA[@]}" --id $id | tr -d '\r'; done | paste -sd'|')"
drive close "${CAMERA[@]}"
sleep 1
shown || fail "the close box closed the camera window"
drive select "${MAIN[@]}" --id 1101 --index 1
for _ in $(seq 50); do loaded || break; sleep 0.1; done
loaded && fail "profile 1 left the camera window loaded"
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"

# The night on profile 0.
camera_folder
export KAVASSIST_TEST_CLOCK="2025-01-15T21:00:00,30,$(($(date +%s%3N) + 6000))"
$WINE_RUN "$DOUBLES/controllersim.exe" --log "$(win_path "$WORK")\\sim.log" --delay 3 --life 200 --with-program 1 &
SIM_PID=$!
start_main
drive wait "${CAMERA[@]}" --timeout 10000 >/dev/null || fail "no camera window at the start"
drive command "${MAIN[@]}" --id 40001
drive wait "${OPEN[@]}" --timeout 10000 >/dev/null || fail "no open dialog"
drive settext "${OPEN[@]}" --id 1148 --child-class Edit --text "$P\\KAF\\night.txt" || fail "no file name box"
drive command "${OPEN[@]}" --id 1
soon "targets" "M42|M31" targets
drive click "${MAIN[@]}" --id 1108  # 自動撮影
expect_eq "last-row question" "$(printf '撮影開始行\n撮影開始が最終行になっています。先頭から開始しますか?')" \
  "$(drive msgbox --exe KAVassist2.exe --timeout 10000 --button "$YES" | tr -d '\r')"
until_within 300 has_line "$PROGRAM/camera_record.txt" 'put 3 True' || fail "Connect was not pressed"
until_within 100 cooling_wait ||
  fail "the first slew did not wait for the cooling"
drive wait "${JOB_END[@]}" --timeout 120000 >/dev/null || fail "no closing question"
drive gone "${JOB_END[@]}" --timeout 20000 || fail "the closing question did not answer itself"
until_within 300 has_line "$PROGRAM/Trova/quellor_record.txt" 'Quellor' || fail "the Trova program was not started"

record() { cut -f2- "$PROGRAM/$1" 2>/dev/null | tr -d '\r'; }
images=$(cd "$PROGRAM/images" && ls | sort)
[[ "$(tr '\n' '|' <<<"$images")" =~ ^(IMG_2025_01_15\ 2[12]_[0-9]{2}_[0-9]{2}\.fit\|){4}$ ]] || fail "images: $images"
log_lines=$(iconv -f CP932 -t UTF-8 "$PROGRAM/log/KAVlog_2025_01_15.csv" 2>/dev/null | tr -d '\r')
expect_eq "one log line per image" "$images" "$(cut -d, -f3 <<<"$log_lines" | sort)"
expect_eq "exposures" "$(printf '%s\n' 'call 40 20.00,-1,0' 'call 40 20.00,-1,0' 'call 40 10.00,-1,1' 'call 40 15.00,-1,0')" \
  "$(record camera_record.txt | grep '^call 40')"
expect_eq "saves" 4 "$(record camera_record.txt | grep -c '^call 39 .* True$')"
expect_eq "objects" "$(printf 'call 47 OBJECT,%s\n' M42 M42 M42 M31)" "$(record camera_record.txt | grep '^call 47')"
expect_eq "warm-up calls" "$(printf '%s\n' 'put 10 False' 'put 3 False' 'put 10 False')" \
  "$(record camera_record.txt | grep -E '^put (10 False|3 False)')"
expect_eq "Trova program" "\"$P\\Trova\\Quellor.exe\"	show=2" "$(tr -d '\r' <"$PROGRAM/Trova/quellor_record.txt")"
shown && fail "the camera window is still shown after the warm-up"
loaded || fail "the camera window was unloaded by the warm-up"
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"
