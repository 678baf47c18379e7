#!/usr/bin/env bash
# "/a" writes a script in the encoded form (UTF-16LE with byte-order mark); the converted
# script plays with the same printed lines as its source.
. "$(dirname "$0")/gui_lib.sh" "$@"

NAME=TrovaGuiConvert
EXE=$(program $NAME)
EXE_WIN=$(winpath "$EXE")
LOG=$WORK/${NAME^^}.LOG
settings $NAME "[SET]" "LogPath=$(winpath "$WORK")\\"
cd "$WORK" || exit 1

# A source with comments, a continued line and a text outside the code page.
printf '\xEF\xBB\xBF' >"$WORK/source.tqv"
script "$WORK/body" $'// converted scripts keep no comments\nPRINT "one" // cut\nPRINT "two " + _\n  "\xE6\x97\xA5"\nFOR i = 1 TO 2\n  PRINT i\nNEXT'
cat "$WORK/body" >>"$WORK/source.tqv"

# plays FILE: the printed lines of a command-line run of FILE.
plays() {
  rm -f "$LOG"
  start "$WORK/play" "$EXE_WIN" "$(winpath "$1")"
  end_code "$LAST_PID"
  [ "$EXIT_CODE" -eq 0 ] || fail "$1 did not play (exit code $EXIT_CODE, $(boxes "$WORK/play"))"
  log_lines "$LOG"
}
# convert WHAT ARGS...: a conversion run; EXIT_CODE tells how it ended.
convert() {
  local what=$1
  shift
  start "$WORK/convert" "$EXE_WIN" /a "$@"
  end_code "$LAST_PID"
  expect_eq "$what: boxes" "" "$(boxes "$WORK/convert")"
}
encoded() {  # FILE: UTF-16LE with byte-order mark, and no plain statement in it
  [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" == "fffe" ] || fail "$1 is not UTF-16LE with byte-order mark"
  iconv -f UTF-16LE -t UTF-8 "$1" 2>/dev/null | grep -q PRINT && fail "$1 holds plain text"
}

expected=$(plays "$WORK/source.tqv")
expect_eq "source's lines" "$(printf '%s\n' one "two 日" 1 2)" "$expected"

# An ".ORG" file becomes the encoded ".TQV" of the same name.
cp "$WORK/source.tqv" "$WORK/in.ORG"
convert "/a in.ORG" in.ORG
expect_eq "/a in.ORG: exit code" 0 "$EXIT_CODE"
encoded "$WORK/in.TQV"
cmp -s "$WORK/in.ORG" "$WORK/source.tqv" || fail "/a in.ORG changed in.ORG"
expect_eq "in.TQV plays as the source" "$expected" "$(plays "$WORK/in.TQV")"

# Into another file: the input stays, no copy of it is left.
cp "$WORK/source.tqv" "$WORK/two.TQV"
convert "/a two.TQV out" two.TQV out
expect_eq "/a two.TQV out: exit code" 0 "$EXIT_CODE"
encoded "$WORK/out.TQV"
cmp -s "$WORK/two.TQV" "$WORK/source.tqv" || fail "/a two.TQV out changed two.TQV"
[ -e "$WORK/two.ORG" ] && fail "/a two.TQV out left two.ORG"
expect_eq "out.TQV plays as the source" "$expected" "$(plays "$WORK/out.TQV")"

# Nothing to convert: nothing written, and the run says so by its exit code.
convert "/a none.ORG" none.ORG
expect_eq "/a none.ORG: exit code" 1 "$EXIT_CODE"
[ -e "$WORK/none.TQV" ] && fail "/a none.ORG wrote none.TQV"
# Conversions (and command-line runs) leave the settings file as it was.
expect_eq "settings file" "$(printf '[SET]\r\nLogPath=%s\\\r\n' "$(winpath "$WORK")")" "$(cat "$(ini_file $NAME)")"
