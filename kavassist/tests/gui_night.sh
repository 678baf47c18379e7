#!/usr/bin/env bash
# A whole night under the fake clock, as a user runs it: the stand-in link control registered,
# the controller simulator joined, the step-macro runner and the atlas viewer stand-ins in the
# program folder. The scenario fixture (two targets, the first with two condition lines and
# interrupt 3 on its first, an interval on its second) is opened, "自動撮影" pressed at 21:00:
# preparation 1 after its one-minute countdown, preparation 2, both slews, every exposure with
# its image (renamed) and log line, interrupt 3 with a sync of the image just taken, the closing
# question answering itself after 30 s, "56", "51,off", the closing macro, idle.
# Then a night whose slews are refused: "導入不可" twice and the closing step. Then a sequence
# button with no plan, and a stop during an interval that neither hangs nor exposes, and resumes.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"
. "$(dirname "$0")/night_program.sh"

DOUBLES=$BUILD/kavassist/doubles
LINK=$DOUBLES/linkdouble.dll
SIM_PID=""
YES='\u306F\u3044(Y)'
OPEN=(--class '#32770' --title '\u30B7\u30CA\u30EA\u30AA\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u304F' --exe KAVassist2.exe)
JOB_END=(--title '\u9023\u7D9A\u64AE\u5F71\u7D42\u4E86' --exe KAVassist2.exe)

stop_sim() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null
  SIM_PID=""
}
cleanup() {
  stop_sim
  $WINE_RUN regsvr32 /s /u "$LINK" >/dev/null 2>&1
  finish
}
trap cleanup EXIT

# night_folder: the night's program folder with both scenarios (the macro's name has a blank).
night_folder() {
  program_folder
  P=$(win_path "$PROGRAM")
  night_program "$PROGRAM" "$P" "$DOUBLES" 'KAF\night macro.txt'
  cp "$PLAN/night.txt" "$PLAN/interval.txt" "$PROGRAM/KAF/"
}

# start_night <scenario> <controllersim options...>: the simulator and the program on one fake clock that
# shows 21:00 a few seconds from now (when the plan is open), 30 times faster than real time.
start_night() {
  local scenario=$1
  shift
  export KAVASSIST_TEST_CLOCK="2025-01-15T21:00:00,30,$(($(date +%s%3N) + 6000))"
  rm -f "$WORK/sim.log"
  $WINE_RUN "$DOUBLES/controllersim.exe" --log "$(win_path "$WORK")\\sim.log" --delay 3 --life 200 --with-program 1 "$@" &
  SIM_PID=$!
  start_main
  open_plan "$scenario"
}
open_plan() {
  drive command "${MAIN[@]}" --id 40001
  drive wait "${OPEN[@]}" --timeout 10000 >/dev/null || fail "no open dialog"
  drive settext "${OPEN[@]}" --id 1148 --child-class Edit --text "$P\\KAF\\$1" || fail "no file name box"
  drive command "${OPEN[@]}" --id 1
}
# The first of two targets: the plan opens with the last one selected.
from_the_first() {
  soon "targets" "M42|M31" targets
  drive click "${MAIN[@]}" --id 1108  # 自動撮影
  expect_eq "last-row question" "$(printf '撮影開始行\n撮影開始が最終行になっています。先頭から開始しますか?')" \
    "$(drive msgbox --exe KAVassist2.exe --timeout 10000 --button "$YES" | tr -d '\r')"
}

# The simulator's log without its times.
sim_log() { cut -f2- "$WORK/sim.log" 2>/dev/null; }
record() { tr -d '\r' <"$PROGRAM/$1" 2>/dev/null; }

$WINE_RUN regsvr32 /s "$LINK" || fail "regsvr32 $LINK"
night_folder
started=$SECONDS
start_night night.txt
from_the_first

drive wait "${JOB_END[@]}" --timeout 90000 >/dev/null || { fail "no closing question"; report_stall; }
drive gone "${JOB_END[@]}" --timeout 20000 || fail "the closing question did not answer itself"
until_within 200 has_line "$PROGRAM/moltrun_record.txt" 'Shutdown$' || fail "no closing macro"
echo "the night took $((SECONDS - started)) s"

image() { sed -n "${1}p" <<<"$images"; }
images=$(cd "$PROGRAM/images" && ls -tr)
[[ "$(tr '\n' ' ' <<<"$images")" =~ ^M42_20250115_[0-9]{6}\.fit\ M42_20250115_[0-9]{6}\.fit\ M42_20250115_[0-9]{6}\.fit\ M31_20250115_[0-9]{6}\.fit\ $ ]] ||
  fail "images: $images"
expect_eq "controller commands" "$(printf '%s\n' '2	57,on' '2	57,on' '2	150,0,0,05:35:17-05:23:28,M42' '91	' \
  "92	20117,-19408,$(image 1)" '91	' "92	20117,-19408,$(image 2)" '91	' \
  '2	57,on' '2	57,on' '2	150,0,0,00:42:44+41:16:09,M31' '91	' '2	56' '2	51,off')" "$(sim_log)"

M="$P\\Moltrun.exe \"$P\\KAF\\night macro.txt\""
PRE=",,,,,-10.0,$P\\images,fit,M42" L0=" 20,L,1x1,なし,なし,-10.0,$P\\images,fit,M42"
L1=" 10,R,1x1,なし,なし,-10.0,$P\\images,fit,M42" M31=" 15,L,1x1,なし,なし,-10.0,$P\\images,fit,M31"
expect_eq "step macros" "$(printf 'CMD\t%s\nPARAM\t%s\n' "$M PreProc1" "$PRE" "$M PreProc2" "$PRE" \
  "$M Exposure " "$L0" "$M Int3" "$L0" "$M Exposure " "$L0" "$M Int3" "$L0" "$M Exposure " "$L1" \
  "$M Exposure " "$M31" "$M Shutdown" "$M31")" "$(record moltrun_record.txt)"
expect_eq "atlas" "$(printf '%s\n' "$P\\Skelpeek.exe 05:35:17-05:23:28" "$P\\Skelpeek.exe 05:35:17-05:23:28" \
  "$P\\Skelpeek.exe 05:35:17-05:23:28" "$P\\Skelpeek.exe 00:42:44+41:16:09")" "$(record skelpeek_record.txt)"

log_file=$PROGRAM/log/KAVlog_2025_01_15.csv
log_lines=$(iconv -f CP932 -t UTF-8 "$log_file" 2>/dev/null | tr -d '\r')
expect_eq "log images" "$images" "$(cut -d, -f3 <<<"$log_lines")"
expect_eq "log targets and positions" "$(printf '%s\n' M42,05h35m17s-05d23m28s M42,05h35m17s-05d23m28s \
  M42,05h35m17s-05d23m28s M31,00h42m44s+41d16m09s)" "$(cut -d, -f4,5 <<<"$log_lines")"
expect_eq "log notes" "$(printf '%s\n' 同期処理に成功 同期処理に成功 '' '')" "$(cut -d, -f14 <<<"$log_lines")"
drive click "${MAIN[@]}" --id 1311  # 撮影ログ
drive wait --class frmLogFileViewer --exe KAVassist2.exe --timeout 10000 >/dev/null || fail "no log viewer"
expect_eq "viewer lines" 4 "$(drive items --class frmLogFileViewer --exe KAVassist2.exe --child-class ListBox |
  grep -c .)"
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"
stop_sim

# Refused slews: the status list says so and the night goes on to its closing step.
night_folder
start_night night.txt --ng 'M42|M31'
from_the_first
drive wait "${JOB_END[@]}" --timeout 60000 >/dev/null || fail "no closing question after refused slews"
drive gone "${JOB_END[@]}" --timeout 20000
until_within 100 has_line "$PROGRAM/moltrun_record.txt" 'Shutdown$' || fail "no closing macro after refused slews"
expect_eq "refused slews" "$(printf '%s\n' 導入不可 導入不可)" "$(drive items "${MAIN[@]}" --all --id 3013 | tr -d '\r' | grep '導入不可')"
expect_eq "refused commands" "$(printf '%s\n' '2	57,on' '2	57,on' '2	150,0,0,05:35:17-05:23:28,M42' \
  '2	57,on' '2	57,on' '2	150,0,0,00:42:44+41:16:09,M31' '2	56' '2	51,off')" "$(sim_log)"
[ -z "$(ls "$PROGRAM/images")" ] || fail "images after refused slews: $(ls "$PROGRAM/images")"
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"
stop_sim

# A stop during an interval: no exposure while stopped; on again, the row's interval and exposure.
night_folder
start_main
drive click "${MAIN[@]}" --id 1108  # with no plan the button refuses
expect_eq "empty plan" "$(printf 'KAV assist\nシナリオファイルが読み込まれてい為、実行できません')" \
  "$(drive msgbox --exe KAVassist2.exe --timeout 10000 | tr -d '\r')"
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"
start_night interval.txt
soon "target" "M42" targets
drive click "${MAIN[@]}" --id 1108
in_interval() { [[ "$(text_of 1104)" == インターバル中* ]]; }
until_within 300 in_interval || fail "no interval: $(text_of 1104)"
drive click "${MAIN[@]}" --id 1303  # 連続撮影停止
sleep 5  # 150 s of the clock: longer than the interval
has_line "$PROGRAM/moltrun_record.txt" 'Exposure $' && fail "an exposure started after the stop"
drive click "${MAIN[@]}" --id 1108
until_within 150 has_line "$PROGRAM/moltrun_record.txt" 'Exposure $' || fail "no exposure after the resumption"
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"
