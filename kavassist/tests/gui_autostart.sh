#!/usr/bin/env bash
# The question about the outside programs comes only when one is ticked; a ticked program
# that is missing is skipped silently; a wrong camera number is said in one line and the
# program runs on profile 0.
. "$(dirname "$0")/gui_lib.sh" "$@"

QUESTION="$(printf 'KAV assist\n指定された他のプログラムもKAV assistと同時に起動しますか？')"

# run_case <fixture> <answer or "none">: starts the program and answers the question.
run_case() {
  program_folder "$1"
  start_kav
  drive wait --class frmKAVaps --exe KAVassist2.exe --timeout 30000 >/dev/null || fail "$1: no main window"
}

# No box ticked: no question.
run_case settings_wrong.ini
sleep 1
drive sweep --exe KAVassist2.exe >/dev/null || fail "a question without a ticked program"
expect_eq "wrong camera said" "設定ファイルの [Camera] Type=7 に該当するカメラ設定がありません。CCD-0 を使用します。" \
  "$(drive text --class frmKAVaps --id 1105)"
[[ "$(drive text --class frmKAVaps --id 1104)" == "設定ファイルの [Camera] ImageFileName=5 "* ]] || fail "second line"
expect_eq "profile 0 in use" "$(printf 'MaxIm 直接制御\n冷却カメラ')" "$(drive items --class frmKAVaps --id 1101)"
expect_eq "countdown by default" "準備１開始ｶｳﾝﾄﾀﾞｳﾝ（時分）" "$(drive text --class frmKAVaps --id 1216)"
# The macro menu reports a missing macro file.
drive command --class frmKAVaps --id 40008
expect_eq "missing macro" "$(printf 'マクロファイルエラー\nマクロファイルがありませんので表示できません')" \
  "$(drive msgbox --exe KAVassist2.exe --timeout 10000 | tr -d '\r')"
drive close --class frmKAVaps
ends_within "$KAV_PID" 100 || fail "the program did not end"

# The controller program ticked and present, Aladin ticked and missing: Yes starts the first only.
program_folder
controller=$(win_path "$WORK/winver.exe")
cp "$($WINE_RUN winepath -u 'C:\windows\system32\winver.exe' | tr -d '\r')" "$WORK/winver.exe"
{
  printf '[CCD-0]\r\nName=CCD-A\r\nMacro=%s\r\n' "$controller"
  printf '[KAVtype1]\r\nPath=%s\r\n[CameraControl]\r\nLaunch4= 1\r\n' "$controller"
  printf '[Aladin]\r\nPath=C:\\no\\such\\Aladin.exe\r\nLaunch6= 1\r\n'
  printf '[PUBLIC]\r\noptCountDown=yes\r\n'
} >"$PROGRAM/KAVassist.ini"
for answer in no yes; do
  start_kav
  box=$(drive msgbox --exe KAVassist2.exe --timeout 30000 --button "$([ $answer == yes ] && echo '\u306F\u3044(Y)' || echo '\u3044\u3044\u3048(N)')" | tr -d '\r')
  expect_eq "question ($answer)" "$QUESTION" "$box"
  if [ $answer == yes ]; then
    drive wait --exe winver.exe --timeout 15000 >/dev/null || fail "the ticked program was not started"
    drive close --exe winver.exe
  else
    sleep 2
    drive find --exe winver.exe >/dev/null && fail "No started a program"
    # A macro file that is no text file is not opened.
    drive command --class frmKAVaps --id 40008
    expect_eq "unsupported macro" "$(printf 'マクロファイル表示不可\n表示できないファイル形式です')" \
      "$(drive msgbox --exe KAVassist2.exe --timeout 10000 | tr -d '\r')"
  fi
  drive sweep --exe KAVassist2.exe >/dev/null || fail "a box about the missing program"
  drive wait --class frmKAVaps --exe KAVassist2.exe --timeout 10000 >/dev/null || fail "no main window"
  # The first exit stores the mode, so only the first run finds the wrong value.
  if [ $answer == no ]; then
    expect_eq "wrong countdown said" "設定ファイルの [PUBLIC] optCountDown=yes は True/False ではありません。ｶｳﾝﾄﾀﾞｳﾝを使用します。" \
      "$(drive text --class frmKAVaps --id 1105)"
  fi
  drive close --class frmKAVaps
  ends_within "$KAV_PID" 100 || fail "the program did not end"
done
