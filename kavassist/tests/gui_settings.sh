#!/usr/bin/env bash
# The settings dialog opens from its menu item without blocking the main window; typed edits
# reach the store at once; Cancel reloads from the file, OK writes it; files dropped on a path
# box through OLE drag and drop follow the box's rule.
. "$(dirname "$0")/gui_lib.sh" "$@"

program_folder settings_full.ini
start_kav
drive msgbox --exe KAVassist2.exe --timeout 30000 --button '\u3044\u3044\u3048(N)' >/dev/null || fail "no question"
drive wait --class frmKAVaps --exe KAVassist2.exe --timeout 30000 >/dev/null || fail "no main window"
drive find --class frmUtility --exe KAVassist2.exe >/dev/null 2>&1 && fail "the dialog is shown at start"

open_settings() {
  drive command --class frmKAVaps --id 40021
  drive wait --class frmUtility --exe KAVassist2.exe --timeout 10000 >/dev/null || fail "no settings dialog"
}
open_settings
expect_eq caption "環境設定" "$(drive text --class frmUtility)"
expect_eq tabs "$(printf '0\t1\t全般\n1\t0\tカメラ別制御\n2\t0\tリモートレリーズ\n3\t0\tオプション')" \
  "$(drive tabs --class frmUtility --id 100)"
# Not modal: the main window goes on answering and taking commands.
drive command --class frmKAVaps --id 40023
sleep 0.5
expect_eq "main window works beside the dialog" 1 "$(ini_value Aladin Aladin)"

# Typed edits run the boxes' handlers at once: the profile name renames its row, the log
# folder goes into the profile's block of the hidden list.
drive tab --class frmUtility --id 100 --select 1
drive settext --class frmUtility --id 122 --text 'Renamed'
drive settext --class frmUtility --id 201 --text 'E:\newlogs'
expect_eq "profile rows" "$(printf 'MaxIm 直接制御\nRenamed')" "$(drive items --class frmUtility --id 121)"
expect_eq "block row" 'E:\\newlogs' "$(drive items --class frmUtility --id 120 | sed -n 28p)"

# Cancel reloads from the file: nothing was written, and the next dialog shows the file.
drive click --class frmUtility --id 111
drive gone --class frmUtility --exe KAVassist2.exe --timeout 5000 || fail "Cancel left the dialog"
expect_eq "file after Cancel" 'D:\logs' "$(ini_value CCD-1 LogPath)"
open_settings
expect_eq "reloaded name" "冷却カメラ" "$(drive items --class frmUtility --id 121 | sed -n 2p)"
# With the dialog alive the menu writes [Aladin] Aladin at once ...
drive command --class frmKAVaps --id 40024
sleep 0.5
expect_eq "Aladin from the menu" 2 "$(ini_value Aladin Aladin)"

# Real drops on the log folder box (its folder) and on its picture box (the file itself).
mkdir -p "$WORK/data"
: >"$WORK/data/img.fit"
image=$(win_path "$WORK/data/img.fit")
drive tab --class frmUtility --id 100 --select 1
sleep 0.3
drive drop --class frmUtility --id 201 --file "$image" || fail "drop on the box refused"
expect_eq "dropped on the box" "${image%\\img.fit}" "$(drive text --class frmUtility --id 201)"
drive drop --class frmUtility --id 221 --file "$image" || fail "drop on the picture refused"
expect_eq "dropped on the picture" "$image" "$(drive text --class frmUtility --id 201)"

# OK writes the file and closes the dialog.
drive tab --class frmUtility --id 100 --select 2
drive settext --class frmUtility --id 285 --text '192.0.2.7'
drive click --class frmUtility --id 110
drive gone --class frmUtility --exe KAVassist2.exe --timeout 5000 || fail "OK left the dialog"
expect_eq "address saved" 192.0.2.7 "$(ini_value IPpower IPaddress)"
# ... and OK writes the dialog's own boxes (loaded when the menu had written 1) over it.
expect_eq "Aladin after OK" 1 "$(ini_value Aladin Aladin)"
expect_eq "marks after OK" "checked|-" "$(drive menu --class frmKAVaps | awk -F'\t' '$2 == 40023 || $2 == 40024 { printf "%s%s", sep, $3; sep = "|" }')"
expect_eq "log folder saved" "$image" "$(ini_value CCD-1 LogPath)"
[[ "$(ini_value IPpower PassWord)" == KAVDPAPI1:* ]] || fail "the password is not stored protected"
grep -q secret99 "$PROGRAM/KAVassist.ini" && fail "the password is in the file in clear"

drive close --class frmKAVaps
ends_within "$KAV_PID" 100 || fail "the program did not end"
