#!/usr/bin/env bash
# With every control library registered the window opens: tabs, status bar, the file
# rows read from a fake system-folder tree, the embedded controls, the version window,
# and each of the three end actions.
. "$(dirname "$0")/gui_lib.sh" "$@"

register_controls
fake_tree "$WORK/drive"
export PENDRAL_SYSTEM_ROOT
PENDRAL_SYSTEM_ROOT=$($WINE_RUN winepath -w "$WORK/drive" | tr -d '\r')

# How each run ends: tool-bar button 2, the button on the controls page, the menu.
END_ACTIONS=("toolbar --class hyouji --id 500 --click 1"
             "click --class hyouji --id 3011"
             "command --class hyouji --id 40001")

check_window() {
  local list=$WORK/children.txt
  drive sweep --exe Pendral.exe >/dev/null || fail "a box opened with the window"
  expect_eq caption "PENDRAL  for 95/98/Me/2000/XP/Vista/7" "$(drive text --class hyouji | tr -d '\r')"

  expect_eq tabs "$(printf '0\t1\t説明\n1\t0\tコントロール\n2\t0\tランタイム１\n3\t0\tランタイム２\n4\t0\tランタイム３')" \
    "$(drive tabs --class hyouji --id 501)"

  local status date time
  status=$(drive status --class hyouji --id 502)
  date=$(awk -F'\t' '$1 == 1 { print $2 }' <<<"$status")
  time=$(awk -F'\t' '$1 == 2 { print $2 }' <<<"$status")
  expect_eq "status panel 1" "" "$(awk -F'\t' '$1 == 0 { print $2 }' <<<"$status")"
  [[ "$date" == *"$(date +%Y)"* && "$date" =~ (^|[^0-9])0?$(date +%-d)([^0-9]|$) ]] ||
    fail "status date [$date] is not today"
  [[ "$time" =~ [0-9]{1,2}:[0-9]{2} ]] || fail "status time [$time]"

  expect_eq "tool-bar button 2" "1	40102	button	[ﾌｧｲﾙ]-[終了]" \
    "$(drive toolbar --class hyouji --id 500 | sed -n 2p)"

  drive children --class hyouji >"$list"
  # File rows: name boxes and result labels, on the page of their tab.
  local expected=(
    "1|VB6STKIT.DLL|$(size_line 512)" "2|VB6JP.DLL|$(size_line 0)"
    "3|MSVBVM60.DLL|$(missing_line MSVBVM60.DLL)" "4|STDOLE2.TLB|$(missing_line STDOLE2.TLB)"
    "5|OLEAUT32.DLL|$(size_line 1234)" "6|OLEPRO32.DLL|$(size_line 100)"
    "7|ASYCFILT.DLL|$(size_line 77)" "17|CMCT3JP.DLL|$(missing_line CMCT3JP.DLL)"
    "18|COMCT332.OCX|$(size_line 2048)" "34|MSMAPI32.OCX|$(missing_line MSMAPI32.OCX)"
    "35|INETJP.DLL|$(missing_line INETJP.DLL)" "40|DBLIST32.OCX|$(size_line 4096)")
  local row n name label page
  for row in "${expected[@]}"; do
    IFS='|' read -r n name label <<<"$row"
    expect_eq "Text$n" "$name" "$(child_field "$list" $((1000 + n)) 7)"
    expect_eq "Label$n" "$label" "$(child_field "$list" $((1100 + n)) 7)"
  done
  for n in $(seq 1 40); do
    if [ "$n" -le 17 ]; then page=512; elif [ "$n" -le 34 ]; then page=513; else page=514; fi
    expect_eq "page of row $n" "$(child_field "$list" $page 1)" "$(child_field "$list" $((1100 + n)) 2)"
    name=$(child_field "$list" $((1000 + n)) 7)
    label=$(child_field "$list" $((1100 + n)) 7)
    [[ "$label" == "$(missing_line "$name")" || "$label" =~ ^\ ｻｲｽﾞは\ [0-9]+ﾊﾞｲﾄです。$ ]] ||
      fail "Label$n [$label]"
  done

  # One embedded control of each library on the controls page.
  local controls
  controls=$(awk -F'\t' -v page="$(child_field "$list" 511 1)" \
    '$3 == "OcxDoubleControl" && $2 == page { print $7 }' "$list" | sort | tr '\n' ' ')
  expect_eq "controls page" "ComCtl3.CoolBar InetCtlsObjects.Inet MCI.MMControl MSComCtl2.Animation MSComCtl2.DTPicker MSComCtl2.FlatScrollBar MSComCtl2.MonthView MSComCtl2.UpDown MSDBCtls.DBCombo MSDBCtls.DBList MSFlexGridLib.MSFlexGrid MSMAPI.MAPIMessages MSMAPI.MAPISession MSMask.MaskEdBox MSWinsockLib.Winsock PicClip.PictureClip RichTextLib.RichTextBox SysInfoLib.SysInfo " "$controls"

  # Description page texts.
  expect_eq Label47 "95/98/Me/2000/XP/Vista/7 対応" "$(child_field "$list" 2047 7)"
  expect_eq Label41 "正常にインストールされたことが確認できましたら、このソフト自体をアンインストールして構いません。アンインストールは、コントロールパネルで行って下さい。" "$(child_field "$list" 2041 7)"
  [[ "$(child_field "$list" 2046 7)" == *"ランタイム インストール・テストプログラム" ]] || fail Label46
  [[ "$(child_field "$list" 2044 7)" == *" ランタイムファイルが正常にインストールされている場合は、「ランタイム１」～「ランタイム３」タブのファイル名の右横に「サイズは○○バイトです。」というメッセージが表示されます。インストールされていない場合は、エラーメッセージが表示されます。" ]] || fail Label44

  # Switching tabs shows that tab's page only.
  local tab visible
  for tab in 2 4 1; do
    drive tab --class hyouji --id 501 --select $tab
    sleep 0.3
    drive children --class hyouji >"$list"
    visible=$(awk -F'\t' '$3 == "PendralPage" && $5 == 1 { print $4 }' "$list" | tr '\n' ' ')
    expect_eq "visible page after tab $tab" "$((510 + tab)) " "$visible"
  done

  # The version window: modal, three lines and OK.
  drive command --class hyouji --id 40002
  # The title "ﾊﾞｰｼﾞｮﾝ情報", escaped: arguments pass the locale's character set.
  drive wait --class '#32770' --title '\uFF8A\uFF9E\uFF70\uFF7C\uFF9E\uFF6E\uFF9D\u60C5\u5831' --exe Pendral.exe >/dev/null ||
    fail "no version window"
  expect_eq "version window" "$(printf 'ﾊﾞｰｼﾞｮﾝ情報\nPENDRAL\nVer.3.40\nランタイム インストール・テスト')" \
    "$(drive msgbox --exe Pendral.exe --button OK --timeout 2000)"
  drive gone --class '#32770' --exe Pendral.exe --timeout 5000 || fail "version window stays"
}

for action in "${END_ACTIONS[@]}"; do
  start_pendral
  if drive wait --class hyouji --exe Pendral.exe --timeout 20000 >/dev/null; then
    [ "$action" == "${END_ACTIONS[0]}" ] && check_window
    if [[ "$action" == *3011* ]]; then drive tab --class hyouji --id 501 --select 1; sleep 0.3; fi
    # shellcheck disable=SC2086
    drive $action
    end_code
    expect_eq "exit code after: $action" 0 "$?"
  else
    fail "the window did not open"
    drive sweep --exe Pendral.exe
    end_code
  fi
done
