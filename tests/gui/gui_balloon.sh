#!/usr/bin/env bash
# FUKIDASI as the screen shows it: screenshots of the virtual display check the yellow
# rectangle, the tail, the transparency modes and the smallest font; the driver counts
# the balloon windows of the GUI thread and of script threads. The script waits for the
# mouse cursor between the steps.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$GUI_ENV/wine.env"

NAME=TrovaGuiBalloon
EXE=$(program $NAME)
cd "$WORK" || exit 1
script "$WORK/balloon.tqv" 'PUBLIC HASHTBL done
FUKIDASI("Hello balloon", 100, 100)
Wait(7)
FUKIDASI("Hello balloon", 100, 100, 2)
Wait(8)
FUKIDASI("Hello balloon", 100, 100, 0, 0, "", 0, 0, 128)
Wait(9)
FUKIDASI("Hello balloon", 100, 100, 0, 0, "", 0, $FF0000, -1)
Wait(10)
FUKIDASI("Hello balloon", 100, 100, 0, 0, "", 0, $FF0000, -2)
Wait(11)
FUKIDASI("Hello balloon", 100, 100, 0, 3)
Wait(12)
FUKIDASI("Hello balloon", 100, 100, 0, 6)
Wait(13)
FUKIDASI("")
THREAD Show("A", 100, 14)
THREAD Show("B", 300, 14)
Ended(2)
THREAD Show("C", 500, 15)
Ended(3)

PROCEDURE Wait(x)
  WHILE G_MOUSE_X <> x
    SLEEP(0.05)
  WEND
FEND

PROCEDURE Ended(n)
  count = 0
  WHILE count < n
    SLEEP(0.05)
    count = 0
    FOR k IN done
      count = count + 1
    NEXT
  WEND
FEND

PROCEDURE Show(name, x, release)
  FUKIDASI("thread " + name, x, 300)
  Wait(release)
  done[name] = 1
FEND'

drive cursor --x 600 --y 600
shot() { xwd -root -silent -display "$DISPLAY" | /usr/bin/convert xwd:- "$WORK/shot.png"; }
pixel() {  # "r,g,b" of the screenshot's pixel at X,Y
  /usr/bin/convert "$WORK/shot.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:-
}
shot
BACKGROUND=$(pixel 105 105)
# "/k": the instance stays open after the run, so what the end of the run left is seen.
start "$WORK/run" "$(winpath "$EXE")" /k "$(winpath "$WORK/balloon.tqv")"
RUN=$LAST_PID

balloons() { drive find --class TFfukidsi --exe $NAME.exe "$@" 2>/dev/null | cut -f1 | tr -d '\r'; }
balloon_rect() { drive rect --class TFfukidsi --exe $NAME.exe | tr -d '\r'; }
# soon WHAT EXPECTED X Y: waits (up to 10 s) until the screen pixel at X,Y is EXPECTED.
soon() {
  local i got
  for ((i = 0; i < 50; i++)); do
    shot
    got=$(pixel "$3" "$4")
    [ "$got" == "$2" ] && return 0
    sleep 0.2
  done
  fail "$1: pixel $3,$4 is $got, expected $2"
}
YELLOW="255,255,0"
BLUE="0,0,255"

# A yellow rectangle at (100, 100).
drive wait --class TFfukidsi --exe $NAME.exe --timeout 60000 >/dev/null || fail "no balloon"
soon "rectangle" "$YELLOW" 105 105
IFS=, read -r x y w h <<<"$(balloon_rect)"
expect_eq "balloon position" "100,100" "$x,$y"

# Tail 2: the tail hangs below, at a third of the height from the left.
drive cursor --x 7 --y 600
t=$((h / 3))
soon "inside the tail" "$YELLOW" $((100 + t + 3)) $((100 + h - 7))
expect_eq "beside the tail" "$BACKGROUND" "$(pixel $((100 + w - 5)) $((100 + h - 4)))"

# 128: an opacity of 127. (Without a compositing manager the virtual display shows no
# blend, so the window's attributes are read instead of its pixels.)
drive cursor --x 8 --y 600
for ((i = 0; i < 50; i++)); do
  [ "$(drive layered --class TFfukidsi --exe $NAME.exe | tr -d '\r')" == "alpha 127" ] && break
  sleep 0.2
done
expect_eq "transparency 128" "alpha 127" "$(drive layered --class TFfukidsi --exe $NAME.exe | tr -d '\r')"

# -1: only the text and the outline (in the back colour); -2: only the text.
drive cursor --x 9 --y 600
soon "transparency -1: outline" "$BLUE" 100 $((100 + h / 2))
expect_eq "transparency -1: inside" "$BACKGROUND" "$(pixel 105 105)"
drive cursor --x 10 --y 600
soon "transparency -2: no outline" "$BACKGROUND" 100 $((100 + h / 2))
expect_eq "transparency -2: inside" "$BACKGROUND" "$(pixel 105 105)"


# Font size 3 is drawn as 6: both balloons have one size.
drive cursor --x 11 --y 600
sleep 1
size3=$(balloon_rect | cut -d, -f3,4)
drive cursor --x 12 --y 600
sleep 1
expect_eq "font size 3 drawn as 6" "$size3" "$(balloon_rect | cut -d, -f3,4)"

# Two script threads show two balloons; their ends hide them.
drive cursor --x 13 --y 600
for ((i = 0; i < 50; i++)); do
  [ "$(balloons | wc -l)" -eq 2 ] && break
  sleep 0.2
done
expect_eq "two thread balloons" 2 "$(balloons | wc -l)"
FIRST=$(drive find --class TFfukidsi --exe $NAME.exe | tr -d '\r' | while IFS=$'\t' read -r hwnd _; do
  [[ "$(drive rect --hwnd "$hwnd" | tr -d '\r')" == 100,300,* ]] && echo "$hwnd"; done)
drive cursor --x 14 --y 600
# A later thread of the first slot replaces that slot's balloon.
for ((i = 0; i < 50; i++)); do
  [ "$(balloons | wc -l)" -eq 1 ] && [[ "$(balloon_rect)" == 500,300,* ]] && break
  sleep 0.2
done
expect_eq "later thread's balloon" "500,300" "$(balloon_rect | cut -d, -f1,2)"
[ -n "$FIRST" ] && [ "$(balloons)" != "$FIRST" ] || fail "the later thread reused the earlier thread's balloon"
drive cursor --x 15 --y 600

for ((i = 0; i < 50; i++)); do
  [ -z "$(balloons --all)" ] && break
  sleep 0.2
done
expect_eq "no balloon window after the run" "" "$(balloons --all)"
drive close --class TUMain_trova --exe $NAME.exe --all
end_code "$RUN" 30
expect_eq "boxes" "" "$(boxes "$WORK/run")"
