#!/usr/bin/env bash
# WM_APP_RESTART on the print window: Trova leaves a record and starts again; the new
# instance restores the print window (place, caption, lines) and plays the script again
# when asked, and consumes the record. A command-line run asked for no replay just ends.
. "$(dirname "$0")/gui_lib.sh" "$@"

NAME=TrovaGuiRestart
EXE=$(program $NAME)
EXE_WIN=$(winpath "$EXE")
LOG=$WORK/${NAME^^}.LOG
INI=$(ini_file $NAME)
settings $NAME "[SET]" "LogPath=$(winpath "$WORK")\\"
WM_APP_RESTART=0x80CC
CAPTION="Log, with comma"
cd "$WORK" || exit 1

script "$WORK/restart.tqv" $'WHILE G_MOUSE_X <> 7\nWEND\nPRINT "line one"\nPRINT "\xC3\x84\xE6\x97\xA5 outside"\nFOR p IN PARAM_STR\n  PRINT "param " + p\nNEXT'
FIRST_LINES=$(printf '%s\n' "line one" "Ä日 outside" "param p1")
record_left() {
  grep -qai 'EXTR_SECTION' "$INI" && fail "$1: EXTR_SECTION is left"
  [ -e "$SETTINGS_DIR/SV_COM_H.TMP" ] && fail "$1: SV_COM_H.TMP is left"
}

# --- an interactive instance, asked to play again
release
start "$WORK/first" "$EXE_WIN" /k restart.tqv p1
RUNNING=$LAST_PID
drive wait --class TUScript --exe $NAME.exe --timeout 20000 >/dev/null || fail "the first play showed no print window"
OLD=$(window_pid TUMain_trova $NAME.exe --all)
wait_print "$OLD" "param p1"
PRINT_WINDOW=$(drive find --class TUScript --pid "$OLD" --all | cut -f1)
drive settext --hwnd "$PRINT_WINDOW" --text "$CAPTION"
RECT=$(drive rect --hwnd "$PRINT_WINDOW" | tr -d '\r')
hold
drive post --hwnd "$PRINT_WINDOW" --msg $WM_APP_RESTART --wparam 1
end_code "$RUNNING"
expect_eq "restarted instance's exit code" 0 "$EXIT_CODE"

NEW=""
for ((i = 0; i < 100; i++)); do
  NEW=$(window_pid TUMain_trova $NAME.exe --all)
  [ -n "$NEW" ] && [ "$NEW" != "$OLD" ] && break
  sleep 0.2
done
if [ -n "$NEW" ] && [ "$NEW" != "$OLD" ]; then
  # The replay waits for the cursor: this is the window as the restart left it.
  restored=$(drive wait --class TUScript --pid "$NEW" --all --timeout 30000 | cut -f1)
  [ -n "$restored" ] || fail "the new instance has no print window"
  for ((i = 0; i < 100; i++)); do
    [ "$(drive text --hwnd "${restored:-0}" --all --timeout 0 | tr -d '\r')" == "$CAPTION" ] && break
    sleep 0.2
  done
  expect_eq "restored caption" "$CAPTION" "$(drive text --hwnd "$restored" --all | tr -d '\r')"
  expect_eq "restored place" "$RECT" "$(drive rect --hwnd "$restored" --all | tr -d '\r')"
  expect_eq "restored lines" "$FIRST_LINES" "$(print_text "$NEW")"
  record_left "after the restart"
  release
  wait_print "$NEW" "line one"
  for ((i = 0; i < 50; i++)); do
    [ "$(print_text "$NEW" | grep -c 'param p1')" -ge 2 ] && break
    sleep 0.2
  done
  expect_eq "lines after the replay" "$FIRST_LINES"$'\n'"$FIRST_LINES" "$(print_text "$NEW")"
  drive close --class TUMain_trova --pid "$NEW" --all
  drive gone --class TUMain_trova --pid "$NEW" --all --timeout 10000 || fail "the new instance did not close"
else
  fail "no new instance appeared"
fi

# --- a command-line run: 0 just ends it, 1 starts a run that plays the script again
script "$WORK/wait.tqv" $'PRINT "waiting"\nWHILE G_MOUSE_X <> 7\nWEND'
for flag in 0 1; do
  hold
  rm -f "$LOG"
  cp "$INI" "$WORK/settings.before"
  start "$WORK/run$flag" "$EXE_WIN" wait.tqv
  RUNNING=$LAST_PID
  drive wait --class TUScript --exe $NAME.exe --timeout 20000 >/dev/null || fail "command-line run $flag: no print window"
  RUN=$(window_pid TUScript $NAME.exe)
  drive post --class TUScript --pid "$RUN" --msg $WM_APP_RESTART --wparam $flag
  end_code "$RUNNING"
  expect_eq "command-line run, restart $flag: exit code" 0 "$EXIT_CODE"
  if [ $flag -eq 0 ]; then
    cmp -s "$INI" "$WORK/settings.before" || fail "command-line run, restart 0: the settings changed"
    record_left "command-line run, restart 0"
    sleep 1
    expect_eq "command-line run, restart 0: no new instance" 0 \
      "$(drive find --class TUMain_trova --exe $NAME.exe --all | wc -l)"
  else
    drive wait --class TUScript --exe $NAME.exe --timeout 20000 >/dev/null || fail "command-line run, restart 1: no replay"
    release
    drive gone --class TUMain_trova --exe $NAME.exe --all --timeout 20000 ||
      fail "command-line run, restart 1: the new run did not end by itself"
    record_left "command-line run, restart 1"
    expect_eq "command-line run, restart 1: printed lines" "$(printf '%s\n' waiting waiting)" "$(log_lines "$LOG")"
  fi
done
