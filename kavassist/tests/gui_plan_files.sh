#!/usr/bin/env bash
# A new user's night plan survives exit and restart through a scenario file: three targets from
# the clipboard, condition lines from the panel, saved under a name, opened after a restart.
# The exit's save question: Cancel keeps the program and the plan, Yes overwrites the file read
# last, No exits unsaved, and a cancelled save-as dialog keeps the program running.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"

YES='\u306F\u3044(Y)' NO='\u3044\u3044\u3048(N)' CANCEL='\u30AD\u30E3\u30F3\u30BB\u30EB'
SAVE_AS=(--class '#32770' --title '\u540D\u524D\u3092\u4ED8\u3051\u3066\u4FDD\u5B58' --exe KAVassist2.exe)
OPEN=(--class '#32770' --title '\u30B7\u30CA\u30EA\u30AA\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u304F' --exe KAVassist2.exe)
PLAN_FILE=$PROGRAM/KAF/night.txt
QUESTION_OPENED="$(printf '内容が変更されています\n読み込んだシナリオファイルに上書き保存しますか？')"
QUESTION_NEW="$(printf '内容が変更されています\nシナリオファイルとして新規に保存しますか？')"

close_and_answer() {  # <expected question> <button>
  drive close "${MAIN[@]}"
  expect_eq "exit question" "$1" "$(drive msgbox --exe KAVassist2.exe --timeout 10000 --button "$2" | tr -d '\r')"
}
plan_text() { iconv -f CP932 -t UTF-8 "$PLAN_FILE"; }

program_folder settings_plan.ini
start_main
drive click "${MAIN[@]}" --id 1181  # 個別予約
clip clip_m42.txt
soon "first" "M42" targets
clip clip_m31.txt
soon "second" "M42|M31" targets
clip clip_ngc2024.txt
soon "third" "M42|M31|NGC2024" targets
drive click "${MAIN[@]}" --id 1181

# M42: the third filter makes its first line, one more exposure, "行追加" copies it, the fifth
# filter changes the copy.
mouse --id 1130 --item 0
soon "M42 current" "M42" text_of 1102
mouse --id 1183 --item 2
mouse --id 1163 --at 35,10
drive click "${MAIN[@]}" --id 1143
mouse --id 1183 --item 4
soon "M42's lines" "FL=02,BN=0,DF=0,FF=0,EX=00:00:00,IT=02/000,IN=0000|FL=04,BN=0,DF=0,FF=0,EX=00:00:00,IT=02/000,IN=0000" \
  eval 'rows 1132 | paste -sd"|"'
entries=$(rows 3006)

drive command "${MAIN[@]}" --id 40003  # save under a name
file_dialog SAVE_AS "$(win_path "$PROGRAM/KAF")\\night.txt"
soon "saved" 0 eval '[ -f "$PLAN_FILE" ]; echo $?'
[[ "$(plan_text | head -1)" == '//KAVassistScriptFile//$$19002000'* ]] || fail "first line: $(plan_text | head -1)"
expect_eq "targets in the file" 2 "$(plan_text | grep -c '^//Telescope//')"
drive close "${MAIN[@]}"  # saved: no question
ends_within "$KAV_PID" 100 || fail "the program did not end after saving"

start_main
drive command "${MAIN[@]}" --id 40001
file_dialog OPEN "$(win_path "$PLAN_FILE")"
soon "opened" "M42|M31|NGC2024" targets
expect_eq "entries after the restart" "$entries" "$(rows 3006)"

# A change, then Cancel: the program and the plan stay.
mouse --id 1130 --item 1
soon "M31 current" "M31" text_of 1102
drive click "${MAIN[@]}" --id 1143
soon "a line for M31" 1 count_rows 1132
close_and_answer "$QUESTION_OPENED" "$CANCEL"
sleep 1
kill -0 "$KAV_PID" 2>/dev/null || fail "Cancel ended the program"
expect_eq "plan kept" "M42|M31|NGC2024" "$(targets)"
# Yes overwrites the file read last.
close_and_answer "$QUESTION_OPENED" "$YES"
ends_within "$KAV_PID" 100 || fail "the program did not end after Yes"
expect_eq "overwritten" 3 "$(plan_text | grep -c '^FL=')"

# Dropped on the target list, changed, No: the file stays as it was.
start_main
drive drop "${MAIN[@]}" --id 1130 --file "$(win_path "$PLAN_FILE")" || fail "the drop was refused"
soon "dropped" "M42|M31|NGC2024" targets
before=$(md5sum <"$PLAN_FILE")
mouse --id 1130 --item 2
drive click "${MAIN[@]}" --id 1143
soon "a line for NGC2024" 1 count_rows 1132
close_and_answer "$QUESTION_OPENED" "$NO"
ends_within "$KAV_PID" 100 || fail "the program did not end after No"
expect_eq "not saved" "$before" "$(md5sum <"$PLAN_FILE")"

# A new plan: Yes, then a cancelled save-as dialog keeps the program running.
start_main
drive click "${MAIN[@]}" --id 1181
clip clip_m45.txt
soon "new plan" "M45" targets
close_and_answer "$QUESTION_NEW" "$YES"
file_dialog SAVE_AS cancel
sleep 1
kill -0 "$KAV_PID" 2>/dev/null || fail "a cancelled save ended the program"
expect_eq "plan kept after the cancelled save" "M45" "$(targets)"
close_and_answer "$QUESTION_NEW" "$NO"
ends_within "$KAV_PID" 100 || fail "the program did not end"
