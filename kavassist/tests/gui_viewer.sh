#!/usr/bin/env bash
# The log viewer as a user meets it: today's log shown with its ten columns and its newest line
# red; a click marks a row; column clicks flip the order; the image button with the outside
# viewer stand-in (folders with blanks) and with the built-in picture window; the sky-atlas
# stand-in for good positions, nothing for a malformed one; the past-log menu; closing hides the
# viewer, releases "撮影ログ" and stores the column widths the next start shows.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"

DOUBLES=$BUILD/kavassist/doubles
VIEWER=(--class frmLogFileViewer --exe KAVassist2.exe)
LIST=("${VIEWER[@]}" --all --child-class SysListView32)
IMAGE=(--class frmImage --exe KAVassist2.exe)
PAST=(--class '#32770' --title '\u30ED\u30B0\u30D5\u30A1\u30A4\u30EB\u306E\u53C2\u7167' --exe KAVassist2.exe)
LOG_BUTTON=1311  # 撮影ログ
BTN_VIEWER=103 BTN_ATLAS=104 MESSAGE=105

program_folder
P=$(win_path "$PROGRAM")
mkdir -p "$PROGRAM/log" "$PROGRAM/my images" "$PROGRAM/view er"
cp "$DOUBLES/Skelpeek.exe" "$PROGRAM/"
cp "$DOUBLES/PicViewer.exe" "$PROGRAM/view er/"
: >"$PROGRAM/my images/M42_1.fit"
: >"$PROGRAM/my images/M42_1.fit.jpg"
cp "$FIXTURES/picture_64x48.jpg" "$PROGRAM/my images/M43_1.jpg"

# settings <JpegViewer>: profile 1, images in "my images", the log in "log".
settings() {
  printf '%s\r\n' '[Camera]' 'Type= 1' '[CCD-0]' 'Name=直接制御' '[CCD-1]' 'Name=ステップマクロ撮影' \
    "ImagePath=$P\\my images" "LogPath=$P\\log" '[ImageData]' "ViewerPath=$P\\view er\\PicViewer.exe" \
    "JpegViewer=$1" | iconv -f UTF-8 -t CP932 >"$PROGRAM/KAVassist.ini"
}
row() {  # time image target position
  printf '2025/01/15,%s,%s,%s,%s, 300秒  ,FL=00,BN=1,DF=-1,FF=-1,EX=00:05:00,IT=01/000(IN=0000),UTC:2025/01/15 12:00:00 0.50000\r\n' "$@"
}
{
  row 21:00:00 M42_1.fit M42 05h35m17s-05d23m28s
  row 21:10:00 -------- NGC7000 20h59m17s+44d31m44s
  row 21:20:00 M43_1.jpg M43 05h35m17.3s-05d23m28s
  row 21:30:00 M31_1.fit M31 '00h42m44s+41d16m09s & calc'
} | iconv -f UTF-8 -t CP932 >"$PROGRAM/log/KAVlog_2025_01_15.csv"
row 22:00:00 M45_1.fit M45 03h47m24s+24d07m00s | iconv -f UTF-8 -t CP932 >"$PROGRAM/log/KAVlog_2025_01_14.csv"
: >"$PROGRAM/log/notes.txt"
# Stored column widths (twips, 15 to a pixel) and the picture window's size.
printf '%s\r\n' '[frmLogFileViewer]' '01= 1500' '02= 1500' '03= 1500' '04= 1500' '05= 1500' '06= 1500' \
  '07= 900' '08= 900' '09= 900' '[frmImage]' 'Height=3000' 'Width=6000' >"$PROGRAM/frmPosition.Ini"
settings 0

start_viewer_program() {
  KAVASSIST_TEST_CLOCK=2025-01-15T21:45:00,1 start_main
  drive click "${MAIN[@]}" --id $LOG_BUTTON
  drive wait "${VIEWER[@]}" --timeout 10000 >/dev/null || fail "no log viewer"
}
listing() { drive listview "${LIST[@]}" | tr -d '\r'; }
# column <n>: the texts of column n (1-based) from the top row down, joined by "|".
column() { listing | awk -F'\t' -v n="$1" 'NR > 2 { printf "%s%s", sep, $(n + 3); sep = "|" }'; }
row_of() { listing | awk -F'\t' -v t="$1" 'NR > 2 && $8 == t { print; exit }'; }
selected_of() { row_of "$1" | cut -f2; }
# select_row <target>: a click on the row of that target.
select_row() {
  drive listview "${LIST[@]}" --row "$(row_of "$1" | cut -f1)" || fail "no row of $1"
  soon "row of $1 selected" 1 selected_of "$1"
}
press() { drive click "${VIEWER[@]}" --id "$1"; }
message() { drive text "${VIEWER[@]}" --id $MESSAGE | tr -d '\r'; }
record() { [ -f "$1" ] && tr -d '\r' <"$1"; }
. "$GUI_ENV/wine.env"
# red_in_row <target>: yes when that row of the list shows pure red pixels on the screen.
red_in_row() {
  local centre x y w h
  centre=$(row_of "$1" | cut -f3)
  IFS=, read -r x y w h <<<"$(drive rect "${LIST[@]}")"
  local pixels
  pixels=$(xwd -root -silent -display "$DISPLAY" |
    /usr/bin/convert xwd:- -crop "$((w - 8))x10+$((x + 4))+$((y + 2 + ${centre#*,} - 5))" txt:-)
  grep -qi '#FF0000' <<<"$pixels" && echo yes || echo no
}

start_viewer_program
expect_eq "columns" "$(printf 'header'; printf '\t%s' 連番 '日付(JST)' '時刻(JST)' 画像ファイル名 天体名 \
  '座標(J2000)' 露光時間 詳細 UTC 備考)" "$(listing | head -1)"
expect_eq "stored widths" "widths	100	100	100	100	100	100	60	60	60" "$(listing | sed -n 2p | cut -f1-10)"
expect_eq "rows" "0001|0002|0003|0004" "$(column 1)"
expect_eq "targets" "M42|NGC7000|M43|M31" "$(column 5)"
# The newest line is red (when not selected: a selected row shows the selection's colours); a
# click marks a row red, the next click gives it its colour back.
sleep 0.5
expect_eq "an older line" no "$(red_in_row M42)"
select_row M42
drive listview "${LIST[@]}" --select 1  # NGC7000, no click
soon "newest line red" yes red_in_row M31
soon "clicked row red" yes red_in_row M42
expect_eq "the other rows" no "$(red_in_row M43)"
select_row NGC7000
soon "the row clicked before" no red_in_row M42

# Every column click flips the one order.
drive listview "${LIST[@]}" --column 0
soon "newest first" "0004|0003|0002|0001" column 1
drive listview "${LIST[@]}" --column 0
soon "oldest first" "0001|0002|0003|0004" column 1
drive listview "${LIST[@]}" --column 4
soon "targets descending" "NGC7000|M43|M42|M31" column 5
drive listview "${LIST[@]}" --column 4
soon "targets ascending" "M31|M42|M43|NGC7000" column 5

# The image button with the outside viewer: a row without an image, then M42_1.fit (beside its
# JPEG copy) opened, the viewer and the image each quoted though their folders have blanks.
select_row NGC7000
press $BTN_VIEWER
soon "no image" "画像ファイル(--------)がありません" message
select_row M42
press $BTN_VIEWER
soon "viewer started" "\"$P\\view er\\PicViewer.exe\" \"$P\\my images\\M42_1.fit\"" record "$PROGRAM/view er/picviewer_record.txt"
expect_eq "message emptied" "" "$(message)"

# The sky atlas: whole and decimal seconds; a malformed cell starts nothing and says why.
select_row M42
press $BTN_ATLAS
select_row M43
press $BTN_ATLAS
soon "atlas" "$(printf '%s\n' "\"$P\\Skelpeek.exe\" 05:35:17-05:23:28" "\"$P\\Skelpeek.exe\" 05:35:17.3-05:23:28")" \
  record "$PROGRAM/skelpeek_record.txt"
select_row M31
press $BTN_ATLAS
soon "malformed position" "座標の形式が正しくありません(00h42m44s+41d16m09s & calc)" message
expect_eq "atlas after a malformed position" 2 "$(record "$PROGRAM/skelpeek_record.txt" | grep -c .)"

# The built-in window: a FITS file shows nothing; the JPEG (64 x 48) fills the stored width of
# 6000 twips (400 pixels), its height following the picture's proportions.
settings 1
select_row M42
press $BTN_VIEWER
sleep 1
drive find "${IMAGE[@]}" >/dev/null && fail "a window for a FITS file"
select_row M43
press $BTN_VIEWER
drive wait "${IMAGE[@]}" --timeout 5000 >/dev/null || fail "no picture window"
expect_eq "picture caption" "画像ビューワ (M43_1.jpg)" "$(drive text "${IMAGE[@]}" | tr -d '\r')"
expect_eq "picture window size" "400,300" "$(drive rect "${IMAGE[@]}" | cut -d, -f3,4)"
drive close "${IMAGE[@]}"
drive gone "${IMAGE[@]}" --timeout 5000 || fail "the picture window stayed"

# The past-log menu: a text file is refused, a csv log is shown.
drive command "${MAIN[@]}" --id 40005
file_dialog PAST "$P\\log\\notes.txt"
expect_eq "refusal" "$(printf 'KAV assist\n正しいファイル名を指定して下さい。')" \
  "$(drive msgbox --exe KAVassist2.exe --timeout 5000 | tr -d '\r')"
drive command "${MAIN[@]}" --id 40005
file_dialog PAST "$P\\log\\KAVlog_2025_01_14.csv"
soon "past log" "M45" column 5

# Closing hides the viewer and releases its button; the widths are stored then (the value
# written meanwhile is replaced by the shown width).
sed -i 's/^01= 1500/01= 3000/' "$PROGRAM/frmPosition.Ini"
drive close "${VIEWER[@]}"
drive gone "${VIEWER[@]}" --timeout 5000 || fail "the viewer stayed visible"
[ -n "$(drive find "${VIEWER[@]}" --all)" ] || fail "the viewer was unloaded"
soon "log button released" "1	0" drive state "${MAIN[@]}" --id $LOG_BUTTON
position() { tr -d '\r' <"$PROGRAM/frmPosition.Ini" | awk -F= -v k="$1" '$1 == k { print $2; exit }'; }
expect_eq "stored width" 1500 "$(position 01)"  # the profile functions drop the blank
drive close "${MAIN[@]}"
ends_within "$KAV_PID" 100 || fail "the program did not end"

# The next start shows the stored widths; with no log of the day the image buttons do nothing.
rm "$PROGRAM/log/KAVlog_2025_01_15.csv" "$PROGRAM/view er/picviewer_record.txt"
settings 0
start_viewer_program
expect_eq "widths at the next start" "widths	100	100" "$(listing | sed -n 2p | cut -f1-3)"
press $BTN_VIEWER
press $BTN_ATLAS
sleep 0.5
expect_eq "no log: message" "" "$(message)"
[ -f "$PROGRAM/view er/picviewer_record.txt" ] && fail "the viewer started with no log"
expect_eq "no log: atlas" 2 "$(record "$PROGRAM/skelpeek_record.txt" | grep -c .)"
