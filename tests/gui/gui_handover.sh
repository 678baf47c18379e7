#!/usr/bin/env bash
# "/k" and "/l" hand a script to the running Trova: it plays or only loads it and the
# starter ends; without a running Trova the starter becomes the interactive instance. A
# hand-over during a run waits for the run to end and leaves that run as it was.
. "$(dirname "$0")/gui_lib.sh" "$@"

NAME=TrovaGuiHandover
EXE=$(program $NAME)
EXE_WIN=$(winpath "$EXE")
mkdir -p "$WORK/A" "$WORK/B"
A_WIN=$(winpath "$WORK/A")
B_WIN=$(winpath "$WORK/B")
LOG=$WORK/${NAME^^}.LOG
settings $NAME "[SET]" "LogPath=$(winpath "$WORK")\\"
upper() { tr '[:lower:]' '[:upper:]'; }

script "$WORK/A/first.tqv" $'PRINT "first"'
script "$WORK/B/hello.tqv" $'PRINT "hello from " + GET_CUR_DIR\nFOR p IN PARAM_STR\n  PRINT "param " + p\nNEXT'
script "$WORK/A/long.tqv" $'PRINT "run " + PARAM_STR[0] + "|" + PARAM_STR[1] + "|" + GET_CUR_DIR
WHILE G_MOUSE_X <> 7
WEND
PRINT "after " + PARAM_STR[0] + "|" + PARAM_STR[1] + "|" + GET_CUR_DIR'
setfile_left() { grep -qi '^SetFile=' "$(ini_file $NAME)"; }
main_caption() { drive text --class TUMain_trova --pid "$1" --all | tr -d '\r'; }

# --- no running instance: "/k" plays the script here, and this instance stays open.
cd "$WORK/A" || exit 1
start "$WORK/first" "$EXE_WIN" /k first.tqv x
RUNNING=$LAST_PID
drive wait --class TUScript --exe $NAME.exe --timeout 20000 >/dev/null || fail "/k without an instance: no print window"
PID=$(window_pid TUMain_trova $NAME.exe --all)
wait_print "$PID" "first"
running "$RUNNING" || fail "/k without an instance: the instance did not stay open"

# --- "/k" to the idle instance, relative to the starter's folder: the path alone goes over.
cd "$WORK/B" || exit 1
began=$(date +%s%N)
start "$WORK/k" "$EXE_WIN" /k '.\hello.tqv' p1 "p 2"
end_code "$LAST_PID" 15
echo "hand-over starter ended after $(( ($(date +%s%N) - began) / 1000000 )) ms"
expect_eq "/k starter's exit code" 0 "$EXIT_CODE"
expect_eq "/k starter's boxes" "" "$(boxes "$WORK/k")"
wait_print "$PID" "hello from $B_WIN" && expect_eq "/k: the running instance's lines (upper case)" \
  "HELLO FROM ${B_WIN^^}" "$(print_text "$PID" | upper)"
setfile_left && fail "/k: SET/SetFile is left"
expect_eq "/k: one instance" 1 "$(drive find --class TUMain_trova --exe $NAME.exe --all | wc -l)"

# --- "/l": the running instance loads the script (its caption names it) and plays nothing.
script "$WORK/B/other.tqv" $'PRINT "must not play"'
start "$WORK/l" "$EXE_WIN" /l other
end_code "$LAST_PID" 15
expect_eq "/l starter's exit code" 0 "$EXIT_CODE"
for ((i = 0; i < 50; i++)); do
  [ "$(main_caption "$PID")" == "other.TQV" ] && break
  sleep 0.2
done
expect_eq "/l: caption" "other.TQV" "$(main_caption "$PID")"
setfile_left && fail "/l: SET/SetFile is left"
sleep 1.5  # three ticks of the hand-over timer
print_text "$PID" | grep -q "must not play" && fail "/l: the script was played"

drive close --class TUMain_trova --pid "$PID" --all
end_code "$RUNNING"
expect_eq "interactive instance's exit code" 0 "$EXIT_CODE"

# --- "/k" while the running instance plays a long script (two repetitions, parameters):
# the run keeps its parameters, repetitions and folder; the handed-over script follows it.
hold
rm -f "$LOG"
cd "$WORK/A" || exit 1
start "$WORK/long" "$EXE_WIN" /k long.tqv -R2 a "b c"
RUNNING=$LAST_PID
drive wait --class TUScript --exe $NAME.exe --timeout 20000 >/dev/null || fail "long run: no print window"
PID=$(window_pid TUMain_trova $NAME.exe --all)
wait_print "$PID" "run a|b c|$A_WIN"
cd "$WORK/B" || exit 1
start "$WORK/k2" "$EXE_WIN" /k hello.tqv
end_code "$LAST_PID" 15
expect_eq "/k during a run: starter's exit code" 0 "$EXIT_CODE"
for ((i = 0; i < 50; i++)); do setfile_left || break; sleep 0.2; done
setfile_left && fail "/k during a run: SET/SetFile was not taken at once"
print_text "$PID" | grep -q "hello from" && fail "/k during a run: played before the run ended"
release
wait_print "$PID" "hello from $B_WIN" 30
expect_eq "log of the run and the hand-over (upper case)" "$(printf '%s\n' \
  "RUN A|B C|${A_WIN^^}" "AFTER A|B C|${A_WIN^^}" "RUN A|B C|${A_WIN^^}" "AFTER A|B C|${A_WIN^^}" \
  "HELLO FROM ${B_WIN^^}")" "$(log_lines "$LOG" | upper)"
drive close --class TUMain_trova --pid "$PID" --all
end_code "$RUNNING"
expect_eq "long run's instance exit code" 0 "$EXIT_CODE"
cd "$WORK" || exit 1
