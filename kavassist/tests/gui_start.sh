#!/usr/bin/env bash
# The program starts with its caption, menus and frames as designed; a second start shows the
# notice and ends by itself (or on OK) while the first copy runs on; the close box runs the
# exit order.
. "$(dirname "$0")/gui_lib.sh" "$@"

program_folder settings_full.ini
start_kav
# Its settings tick outside programs: the start order asks before the window shows.
drive msgbox --exe KAVassist2.exe --timeout 30000 --button '\u3044\u3044\u3048(N)' >/dev/null || fail "no question"
drive wait --class frmKAVaps --exe KAVassist2.exe --timeout 30000 >/dev/null || fail "no main window"
drive sweep --exe KAVassist2.exe >/dev/null || fail "a box opened at start"

expect_eq caption "KAV assist自動撮影支援システム　" "$(drive text --class frmKAVaps)"
expect_eq "target name" "KAV assist Ver.2.0.0" "$(drive text --class frmKAVaps --id 1102)"

# The whole menu bar: depth, id, flags, caption. [Aladin] Aladin=2 marks the second item only.
expected_menu=$(cat <<'MENU'
0	0	popup	ﾌｧｲﾙ(&F)
1	40001	-	シナリオファイルを開く(&O)\tCtrl+O
1	40002	disabled	シナリオファイルを上書保存(&S)\tCtrl+S
1	40003	disabled	シナリオファイルを名前を付けて保存(&A)
1	0	separator,disabled	
1	40005	-	ログファイル参照
1	0	separator,disabled	
1	40006	-	画像フォルダーを開く(&I)
1	40007	-	ログファイルフォルダーを開く（&L)
1	0	separator,disabled	
1	40008	-	マクロファイルの編集
1	0	separator,disabled	
1	40009	-	終了(&X)
0	0	popup	編集(&E)
1	40017	disabled	抽出条件のやり直し
0	0	popup	撮影天体予約(&R)
1	40018	-	個別予約
1	40019	-	対角予約
1	40020	-	座標指定・天体名指定
0	0	popup	設定(&S)
1	40021	-	環境設定(&S)
1	40022	-	画面最前面固定(&D)
1	0	popup	Aladin sky Atlasとの連携
2	40023	-	導入開始直前に呼び出し
2	40024	checked	導入完了直後に呼び出し
0	0	popup	ﾍﾙﾌﾟ(&H)
1	40025	-	操作説明書(&M)
1	0	separator,disabled	
1	40026	-	ﾊﾞｰｼﾞｮﾝ情報(&A)
MENU
)
expect_eq "menu bar" "$expected_menu" "$(drive menu --class frmKAVaps | tr -d '\r')"

list=$WORK/children.txt
drive children --class frmKAVaps >"$list"
for row in "1230|予約天体リスト" "1231|詳細" "1200|撮影対象天体名" "1215|カメラコントロールソフト" \
           "1202|天体ごとの撮影条件" "1203|撮影条件リスト" "1210|AC電源制御" "1213|マクロ個別実行" \
           "1214|外部アプリケーション起動" "1206|自動撮影" "1218|撮影開始ｶｳﾝﾄﾀﾞｳﾝ（時分）" \
           "1120|望遠鏡" "1108|天体導入\r\n連続撮影"; do
  expect_eq "control ${row%%|*}" "${row#*|}" "$(child_field "$list" "${row%%|*}" 7)"
done
# The hidden completion box exists beyond the visible part of the window.
[ -n "$(child_field "$list" 3001 1)" ] || fail "no completion box"

# The menu's Aladin items write the setting at once.
drive command --class frmKAVaps --id 40023
sleep 0.5
expect_eq "Aladin after the first item" 1 "$(ini_value Aladin Aladin)"
expect_eq "marks" "checked|-" "$(drive menu --class frmKAVaps | awk -F'\t' '$2 == 40023 || $2 == 40024 { printf "%s%s", sep, $3; sep = "|" }')"

# The manual chooser: no manual shows nothing; two let the user choose, Cancel closes.
drive command --class frmKAVaps --id 40025
sleep 1
drive find --title '\u30C9\u30AD\u30E5\u30E1\u30F3\u30C8\u30D5\u30A1\u30A4\u30EB' --exe KAVassist2.exe >/dev/null &&
  fail "the chooser showed without a manual"
: >"$PROGRAM/Document/guide A.pdf"
: >"$PROGRAM/Document/guide B.pdf"
drive command --class frmKAVaps --id 40025
chooser=(--title '\u30C9\u30AD\u30E5\u30E1\u30F3\u30C8\u30D5\u30A1\u30A4\u30EB' --exe KAVassist2.exe)
drive wait "${chooser[@]}" --timeout 5000 >/dev/null || fail "no chooser for two manuals"
expect_eq "manuals" "$(printf 'guide A.pdf\nguide B.pdf')" "$(drive items "${chooser[@]}" --id 1021 | sort)"
drive click "${chooser[@]}" --id 2
drive gone "${chooser[@]}" --timeout 5000 || fail "Cancel left the chooser"

# The version window, not modal.
drive command --class frmKAVaps --id 40026
expect_eq "version window" "$(printf 'KAV assist のバージョン情報\nKAV assist\nバージョン 2.0.0\n自動撮影支援システム\nTarnwick')" \
  "$(drive msgbox --exe KAVassist2.exe --timeout 5000 | tr -d '\r')"

# A second start: the notice, which ends the second copy by itself or on OK.
first=$KAV_PID
for how in timer ok; do
  start_kav
  box_seen=$(date +%s%N)
  if [ "$how" == ok ]; then
    expect_eq "notice" "$(printf '重複起動エラー\nKAV assistは既に起動されています')" \
      "$(drive msgbox --exe KAVassist2.exe --timeout 20000 | tr -d '\r')"
    ends_within "$KAV_PID" 50 || fail "the second copy did not end on OK"
  else
    drive wait --class '#32770' --title '\u91CD\u8907\u8D77\u52D5\u30A8\u30E9\u30FC' --exe KAVassist2.exe \
      --timeout 20000 >/dev/null || fail "no notice"
    box_seen=$(date +%s%N)
    ends_within "$KAV_PID" 100 || fail "the notice did not end the second copy within 10 s"
    waited=$(( ($(date +%s%N) - box_seen) / 1000000 ))
    [ "$waited" -ge 4500 ] || fail "the notice closed after $waited ms, not about 6 s"
  fi
  kill -0 "$first" 2>/dev/null || fail "the first copy ended"
done
# Under a fake clock sixty times faster the notice's 6 s pass in a tenth of that.
start_kav_fast() { KAVASSIST_TEST_CLOCK=2025-01-15T21:30:00,60 start_kav; }
start_kav_fast
drive wait --class '#32770' --exe KAVassist2.exe --timeout 20000 >/dev/null || fail "no notice (fake clock)"
ends_within "$KAV_PID" 30 || fail "the notice did not follow the fake clock"
expect_eq "first copy still answers" "KAV assist Ver.2.0.0" "$(drive text --class frmKAVaps --id 1102)"

# The close box runs the exit order: the countdown mode is saved and the program ends.
drive close --class frmKAVaps
ends_within "$first" 100 || fail "the program did not end from its close box"
expect_eq "countdown saved" True "$(ini_value PUBLIC optCountDown)"
[ -n "$(iconv -f CP932 -t UTF-8 "$PROGRAM/frmPosition.Ini" | grep -a '^Left=')" ] || fail "position not saved"
