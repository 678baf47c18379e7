#!/usr/bin/env bash
# The script dialogs as a user meets them: a command-line run shows message, input and
# select boxes and popup menus one after another (no test mode); the driver reads each
# box, answers it with its buttons, keys or Esc, and the printed lines give what the
# script got.
. "$(dirname "$0")/gui_lib.sh" "$@"
unset TROVA_TEST_NOBOX

NAME=TrovaGuiDialogs
EXE=$(program $NAME)
LOG=$WORK/${NAME^^}.LOG
settings $NAME "[SET]" "LogPath=$(winpath "$WORK")\\"
cd "$WORK" || exit 1
script "$WORK/dialogs.tqv" 'PRINT "msgbox " + MSGBOX("only text")
PRINT "esc " + MSGBOX("yes no", BTN_YES + BTN_NO)
PRINT "order " + MSGBOX("order", BTN_IGNORE + BTN_CANCEL + BTN_YES)
PRINT "placed " + MSGBOX("placed", BTN_OK, 100)
long = "0123456789"
FOR i = 1 TO 13
  long = long + long
NEXT
PRINT "long " + MSGBOX(long)
PRINT "links " + MSGBOX("see http://a.example/x, mailto:me@b.example", BTN_OK, -1, -1, 0, TRUE)
PRINT "nolinks " + MSGBOX("see http://a.example/x, mailto:me@b.example")
PRINT "nofocus " + MSGBOX("focus", BTN_OK + BTN_CANCEL, -1, -1, BTN_IGNORE)
PRINT "input [" + INPUT("type") + "]"
PRINT "password [" + INPUT("secret", "", TRUE) + "]"
PRINT "pw4 [" + INPUT("secret4", "", TRUE, 50) + "]"
PRINT "inputesc [" + INPUT("cancel", "abc") + "]"
PRINT "btn " + SLCTBOX(SLCT_BTN, 0, "m", "one", "two", "three")
PRINT "btnstr " + SLCTBOX(SLCT_BTN + SLCT_STR, 0, "m", "one", "two", "three")
PRINT "btnnum " + SLCTBOX(SLCT_BTN + SLCT_NUM, 0, "m", "one", "two", "three")
PRINT "chk " + SLCTBOX(SLCT_CHK, 0, "m", "one", "two", "three")
PRINT "chkstr " + SLCTBOX(SLCT_CHK + SLCT_STR, 0, "m", "one", "two", "three")
PRINT "lst " + SLCTBOX(SLCT_LST + SLCT_NUM, 0, "m", "one", "two", "three")
PRINT "timeout " + SLCTBOX(SLCT_BTN, 2, "m", "one")
PRINT "radio " + SLCTBOX(SLCT_RDO, 0, 100, 200, "", "r1", "r2")
DIM MANY[39]
FOR i = 0 TO 39
  MANY[i] = "item" + i
NEXT
PRINT "forty " + SLCTBOX(SLCT_CHK, 0, "m", MANY)
PRINT "popup " + POPUPMENU("a<#CR>b<#CR>c")
PRINT "nested " + POPUPMENU("File<#CR>{Open<#CR>Close}<#CR>Exit")
PRINT "popesc " + POPUPMENU("a<#CR>b")'

start "$WORK/run" "$(winpath "$EXE")" "$(winpath "$WORK/dialogs.tqv")"
RUN=$LAST_PID

# box: H := the next dialog of the run (its hwnd), failing the test when none comes.
box() {
  H=$(drive wait --class '#32770' --exe $NAME.exe --timeout 60000 | cut -f1 | tr -d '\r')
  [ -n "$H" ] || { fail "no dialog for $1"; return 1; }
}
# gone: the dialog H has closed (before the next one is looked for).
gone() { drive gone --hwnd "$H" --timeout 10000 || fail "dialog $H did not close"; }
press() { drive msgbox --hwnd "$H" --button "$1" >/dev/null; gone; }
escape() { drive post --hwnd "$H" --msg 256 --wparam 27 >/dev/null; gone; }
# kids CLASS: the visible children of H of that class, "text<TAB>x<TAB>y", left to right
# and top to bottom.
kids() {
  drive children --hwnd "$H" | tr -d '\r' |
    awk -F'\t' -v c="$1" '$3 == c && $5 == 1 { split($6, r, ","); print $7 "\t" r[1] "\t" r[2] }' |
    sort -t$'\t' -k2,2n -k3,3n
}
box_rect() { drive rect --hwnd "$H" | tr -d '\r'; }
centred() {  # the box's left and top centre it on the 1024 x 768 screen (within a pixel)
  IFS=, read -r x y w h <<<"$(box_rect)"
  local dx=$((x - (1024 - w) / 2)) dy=$((y - (768 - h) / 2))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "$1: box at $x,$y size $w,$h is not centred"
}

# --- MSGBOX
if box "text only"; then
  expect_eq "text only: buttons" "OK" "$(kids Button | cut -f1)"
  centred "text only"
  press OK
fi
box "yes no" && { expect_eq "yes no: buttons" "Yes No" "$(kids Button | cut -f1 | xargs)"; escape; }
box "order" && { expect_eq "fixed order" "Yes Cancel Ignore" "$(kids Button | cut -f1 | xargs)"; press Ignore; }
box "placed" && { expect_eq "x = 100, y omitted" "100,0" "$(box_rect | cut -d, -f1,2)"; press OK; }
if box "long"; then
  label=$(drive text --hwnd "$H" --child-class Static | tr -d '\r')
  expect_eq "long text: length" 64003 "${#label}"
  expect_eq "long text: end" "789..." "${label: -6}"
  press OK
fi
if box "links"; then
  expect_eq "links" "$(printf 'http://a.example/x\nmailto:me@b.example')" \
    "$(kids Static | cut -f1 | grep -v '^see')"
  press OK
fi
box "no links" && { expect_eq "no links" 1 "$(kids Static | wc -l)"; press OK; }
if box "focus outside"; then
  focused=$(drive focus --hwnd "$H" | cut -f1 | tr -d '\r')
  [ "$focused" != Button ] || fail "focus code outside the mask focused a button"
  press Cancel
fi

# --- INPUT
if box "input"; then
  expect_eq "input: not masked" "1	0" "$(drive state --hwnd "$H" --child-class Edit | tr -d '\r')"
  drive type --hwnd "$H" --child-class Edit --text 42
  press OK
fi
if box "password"; then
  expect_eq "password: masked" "1	42" "$(drive state --hwnd "$H" --child-class Edit | tr -d '\r')"
  drive type --hwnd "$H" --child-class Edit --text pw
  press OK
fi
if box "password, four arguments"; then
  expect_eq "four arguments: masked" "1	42" "$(drive state --hwnd "$H" --child-class Edit | tr -d '\r')"
  centred "four arguments"
  drive type --hwnd "$H" --child-class Edit --text x
  press OK
fi
box "input cancelled" && escape

# --- SLCTBOX
box "buttons" && { expect_eq "item buttons" "one two three" "$(kids Button | cut -f1 | xargs)"; press two; }
box "buttons, texts" && press two
box "buttons, indexes" && press two
for mode in chk chkstr; do
  if box "$mode"; then
    drive click --hwnd "$H" --child-text one
    drive click --hwnd "$H" --child-text three
    press OK
  fi
done
if box "list"; then
  drive mouse --hwnd "$H" --child-class ListBox --item 0
  drive mouse --hwnd "$H" --child-class ListBox --item 2
  press OK
fi
box "timeout" && { drive gone --hwnd "$H" --timeout 10000 || fail "the 2-second timeout did not close the box"; }
if box "radio"; then
  expect_eq "radio: placed" "100,200" "$(box_rect | cut -d, -f1,2)"
  expect_eq "radio: no message line" "" "$(kids Static)"
  expect_eq "radio: items" "r1 r2" "$(kids Button | cut -f1 | grep r | xargs)"
  expect_eq "radio: first checked" "1	1" "$(drive state --hwnd "$H" --child-text r1 | tr -d '\r')"
  press OK
fi
if box "forty"; then
  expect_eq "forty items in bit-mask mode" 31 "$(kids Button | cut -f1 | grep -c '^item')"
  escape
fi

# --- POPUPMENU: chosen with keys as a user would (another process's menu cannot be read)
drive popup --exe $NAME.exe --timeout 60000 --keys down,down,enter >/dev/null || fail "no popup menu"
sleep 0.5
drive popup --exe $NAME.exe --timeout 60000 --keys down,right,down,enter >/dev/null || fail "no nested menu"
sleep 0.5
drive popup --exe $NAME.exe --timeout 60000 --keys escape >/dev/null || fail "no third menu"

end_code "$RUN" 60
expect_eq "exit code" 0 "$EXIT_CODE"
expect_eq "what the script got" "msgbox 1
esc 2
order 64
placed 1
long 1
links 1
nolinks 1
nofocus 2
input [42]
password [pw]
pw4 [x]
inputesc []
btn 2
btnstr two
btnnum 1
chk 5
chkstr one	three
lst 0	2
timeout 0
radio 1
forty -1
popup 1
nested 2
popesc -1" "$(log_lines "$LOG")"
