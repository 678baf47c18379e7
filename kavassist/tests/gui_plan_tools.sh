#!/usr/bin/env bash
# "対角予約": two copied corners open the extraction dialog with its rectangle and count;
# "リストに追加" inserts the results after the focused row (in the middle of the plan) and
# enables the undo, which removes exactly those rows; after the dialog was closed with its
# close box the undo removes nothing.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"

DIALOG=(--class frmDiagonal --exe KAVassist2.exe)
UNDO=40017
dialog_text() { drive text "${DIALOG[@]}" --all --id "$1" | tr -d '\r'; }
visible() { drive find "${DIALOG[@]}" >/dev/null && echo shown || echo hidden; }

program_folder settings_plan.ini
mkdir -p "$PROGRAM/ngc2000"
cp "$PLAN/catalog2000.cat" "$PROGRAM/ngc2000/Catalog2000.cat"  # the name's case does not matter
# Catalogue mode, every catalogue and every type.
{
  printf '[NGC2000]\r\nVisible=True\r\n'
  for i in 0 1 2 3; do printf 'cat%s=True\r\n' "$i"; done
  for i in 0 1 2 3 4 5; do printf 'typ%s=True\r\n' "$i"; done
} >>"$PROGRAM/KAVassist.ini"
start_main

drive click "${MAIN[@]}" --id 1181  # 個別予約
for t in m42 m31 m1; do clip "clip_$t.txt"; sleep 0.8; done
soon "three targets" "M42|M31|M1" targets
drive click "${MAIN[@]}" --id 1181
mouse --id 1130 --item 1
soon "middle row current" "M31" text_of 1102

drive click "${MAIN[@]}" --id 1182  # 対角予約
clip clip_corner_low.txt
sleep 0.8
clip clip_corner_high.txt
drive wait "${DIALOG[@]}" --timeout 5000 >/dev/null || fail "no extraction dialog"
expect_eq "rectangle" "05h20m00.0s,-07ﾟ00'00.0\", ～ 05h45m00.0s,-01ﾟ00'00.0\"," "$(dialog_text 2001)"
expect_eq "count" "該当件数： 7件" "$(dialog_text 2002)"
expect_eq "no message" "" "$(dialog_text 2004)"

results="NGC1976 M042 (Nb)|IC0434 (Nb)|NGC1788 (OC)|NGC1904 M079 (Gb)|NGC1999 (Pl)|UGC03300 (Gx)|IC0430 (D*)"
drive click "${DIALOG[@]}" --id 2003  # リストに追加
soon "inserted after the focused row" "M42|M31|$results|M1" targets
expect_eq "coordinate texts aligned" 10 "$(count_rows 3005)"
expect_eq "entries aligned" 10 "$(rows 3006 | grep -c .)"
soon "dialog hidden" hidden visible

drive command "${MAIN[@]}" --id $UNDO
soon "undo removes exactly those rows" "M42|M31|M1" targets
expect_eq "entries after the undo" "M42|M31|M1" "$(rows 3006 | sed 's/\\r\\n.*//' | paste -sd'|')"
soon "dialog shown again" shown visible
expect_eq "its results kept" "該当件数： 7件" "$(dialog_text 2002)"
drive command "${MAIN[@]}" --id $UNDO  # the undo is spent
sleep 0.3
expect_eq "a second undo removes nothing" "M42|M31|M1" "$(targets)"

# Hand over again, then close the (hidden) dialog with its close box: nothing left to undo.
drive click "${DIALOG[@]}" --id 2003
soon "handed over again" "M42|M31|$results|M1" targets
drive close "${DIALOG[@]}" --all
drive gone "${DIALOG[@]}" --all --timeout 5000 || fail "the dialog did not unload"
drive command "${MAIN[@]}" --id $UNDO
sleep 0.3
expect_eq "undo after the close box removes nothing" "M42|M31|$results|M1" "$(targets)"
expect_eq "coordinate texts still aligned" 10 "$(count_rows 3005)"
