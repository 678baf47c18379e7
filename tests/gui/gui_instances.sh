#!/usr/bin/env bash
# One interactive Trova at a time, whatever NotMultiplex says (which only chooses whether
# the refusal is shown); NotMultiplex limits command-line runs to one or two.
. "$(dirname "$0")/gui_lib.sh" "$@"

NAME=TrovaGuiInstances
EXE=$(program $NAME)
EXE_WIN=$(winpath "$EXE")
REFUSED="MsgBox [Trova] Multiplex start of Trova is prohibition -> 1"
cd "$WORK" || exit 1

# --- interactive starts
start "$WORK/first" "$EXE_WIN"
FIRST=$LAST_PID
if drive wait --class TUMain_trova --exe $NAME.exe --timeout 20000 >"$WORK/first.win"; then
  first_window=$(cut -f1 "$WORK/first.win")
  expect_eq "first caption" "Trova Pro" "$(drive text --hwnd "$first_window" | tr -d '\r')"

  start "$WORK/second" "$EXE_WIN"
  end_code "$LAST_PID"
  expect_eq "second start's exit code" 1 "$EXIT_CODE"
  expect_eq "second start's box" "$REFUSED" "$(boxes "$WORK/second")"
  start_ja "$WORK/japanese" "$EXE_WIN"
  end_code "$LAST_PID"
  expect_eq "refusal on a Japanese system" \
    "MsgBox [Trova] Trovaの多重起動は禁止です -> 1" "$(boxes "$WORK/japanese")"

  # A negative NotMultiplex refuses silently.
  sed -i 's/^NotMultiplex=.*/NotMultiplex=-1\r/' "$(ini_file $NAME)"
  grep -q '^NotMultiplex=-1' "$(ini_file $NAME)" || fail "NotMultiplex was not written by the first start"
  start "$WORK/silent" "$EXE_WIN"
  end_code "$LAST_PID"
  expect_eq "silent refusal's exit code" 1 "$EXIT_CODE"
  expect_eq "silent refusal shows nothing" "" "$(boxes "$WORK/silent")"

  # The first instance is untouched.
  expect_eq "first instance still there" "$first_window" \
    "$(drive find --class TUMain_trova --exe $NAME.exe | cut -f1)"
  expect_eq "first instance's caption" "Trova Pro" "$(drive text --hwnd "$first_window" | tr -d '\r')"
  running "$FIRST" || fail "the first instance ended"
  drive close --hwnd "$first_window"
else
  fail "the first interactive instance did not open"
fi
end_code "$FIRST"
expect_eq "first instance's exit code" 0 "$EXIT_CODE"

# --- command-line runs: three at once of a script that waits, per NotMultiplex value.
script "$WORK/wait.tqv" $'PRINT "waiting"\nWHILE G_MOUSE_X <> 7\nWEND\nPRINT "done"'
# value | which of the three runs play (1) or are refused (0) | refusal shown
ROWS=("0|111|" "1|100|shown" "2|110|shown" "-2|110|")
for row in "${ROWS[@]}"; do
  IFS='|' read -r value want shown <<<"$row"
  settings $NAME "[SET]" "NotMultiplex=$value"
  hold
  got="" pids=()
  for n in 1 2 3; do
    start "$WORK/run$value-$n" "$EXE_WIN" "$(winpath "$WORK/wait.tqv")"
    # Either it shows its print window (it plays) or it ends (it was refused).
    for ((i = 0; i < 100; i++)); do
      [ "$(drive find --class TUScript --exe $NAME.exe | wc -l)" -ge "$n" ] && break
      running "$LAST_PID" || break
      sleep 0.2
    done
    if running "$LAST_PID"; then
      got+=1
      pids+=("$LAST_PID")
    else
      got+=0
      end_code "$LAST_PID"
      expect_eq "refused run $n (NotMultiplex $value) exit code" 1 "$EXIT_CODE"
      box=$(boxes "$WORK/run$value-$n")
      if [ -n "$shown" ]; then
        expect_eq "refused run $n (NotMultiplex $value) box" "$REFUSED" "$box"
      else
        expect_eq "refused run $n (NotMultiplex $value) box" "" "$box"
      fi
    fi
  done
  expect_eq "runs with NotMultiplex $value" "$want" "$got"
  release
  for pid in "${pids[@]}"; do
    end_code "$pid"
    expect_eq "playing run's exit code (NotMultiplex $value)" 0 "$EXIT_CODE"
  done
done
