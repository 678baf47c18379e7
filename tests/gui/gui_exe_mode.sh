#!/usr/bin/env bash
# Tqv2Exe.exe builds a script into a copy of the Trova.exe beside it; the built program
# plays that script with its arguments and the option letters S, T, I, L and M.
. "$(dirname "$0")/gui_lib.sh" "$@"

mkdir -p "$WORK/tools" "$WORK/bin"
cp "$TROVA_BUILT" "$WORK/tools/Trova.exe"
cp "$TQV2EXE_BUILT" "$WORK/tools/Tqv2Exe.exe"
BUILDER=$(winpath "$WORK/tools/Tqv2Exe.exe")
cd "$WORK/bin" || exit 1
BIN_WIN=$(winpath "$WORK/bin")

# build OUT ARGS...: runs the builder; EXIT_CODE and OUT.err tell how it went.
build() {
  local out=$1
  shift
  start "$WORK/$out" "$BUILDER" "$@"
  end_code "$LAST_PID" 60
}

# --- a script with arguments, a text outside both code pages and an exit code
printf '\xEF\xBB\xBF' >"$WORK/bin/args.tqv"
script "$WORK/bin/args.tqv.body" $'PRINT "args"\nFOR p IN PARAM_STR\n  PRINT p\nNEXT\nPRINT "\xC3\x84\xE6\x97\xA5"\nEXITEXIT 3'
cat "$WORK/bin/args.tqv.body" >>"$WORK/bin/args.tqv"
build args args.tqv /I "749,636;2,2;2000;,"
expect_eq "builder's exit code" 0 "$EXIT_CODE"
expect_eq "builder's boxes" "" "$(boxes "$WORK/args")"
[ -f "$WORK/bin/args.exe" ] || fail "args.exe was not built beside the script"

ARGS_LINES=$(printf '%s\n' args a "b c" -R2 "Ä日")
run_args() {  # starter (start or start_ja), what
  rm -f "$WORK/bin/ARGS.LOG"
  $1 "$WORK/run" "$BIN_WIN\\args.exe" a "b c" -R2
  end_code "$LAST_PID"
  expect_eq "$2: exit code" 3 "$EXIT_CODE"
  expect_eq "$2: boxes" "" "$(boxes "$WORK/run")"
  expect_eq "$2: printed lines" "$ARGS_LINES" "$(log_lines "$WORK/bin/ARGS.LOG")"
}
run_args start "args.exe"
ini=$WORK/bin/args.INI
[ -f "$ini" ] || fail "args.INI was not written beside args.exe"
expect_eq "inherited position" "Position=749,636" "$(grep -a '^Position=' "$ini" | tr -d '\r')"
expect_eq "inherited stop key" "StopHotKey=2,2" "$(grep -a '^StopHotKey=' "$ini" | tr -d '\r')"
# An existing position is kept.
printf '[SET]\r\nPosition=10,20\r\n' >"$ini"
run_args start "args.exe with a position"
expect_eq "kept position" "Position=10,20" "$(grep -a '^Position=' "$ini" | tr -d '\r')"
run_args start_ja "args.exe on a Japanese system"

# --- option letters, with a script that waits. Row: letters|stop window|main window|
# a second copy plays|settings file|log file
script "$WORK/bin/wait.tqv" $'PRINT "waiting"\nWHILE G_MOUSE_X <> 7\nWEND'
ROWS=("|1|1|1|1|1" "M|1|1|0|1|1" "I|1|1|-|0|1" "L|1|1|-|1|0" "S|0|1|-|1|1" "T|1|0|-|1|1")
for row in "${ROWS[@]}"; do
  IFS='|' read -r letters stop main second inifile logfile <<<"$row"
  name=flag_${letters:-none}
  if [ -n "$letters" ]; then
    build "$name" wait.tqv /F "$letters" /X "$name.exe"
  else
    build "$name" wait.tqv /X "$name.exe"
  fi
  expect_eq "$name: builder's exit code" 0 "$EXIT_CODE"
  hold
  start "$WORK/$name-1" "$BIN_WIN\\$name.exe"
  first=$LAST_PID
  if drive wait --class TUScript --exe "$name.exe" --timeout 20000 >/dev/null; then
    expect_eq "$name: stop window shown" "$stop" "$(drive find --class TFTeisi --exe "$name.exe" | wc -l)"
    expect_eq "$name: main window shown" "$main" "$(drive find --class TUMain_trova --exe "$name.exe" | wc -l)"
    if [ "$second" != "-" ]; then
      start "$WORK/$name-2" "$BIN_WIN\\$name.exe"
      again=$LAST_PID
      if [ "$second" == 1 ]; then
        drive wait --class TUScript --exe "$name.exe" --timeout 20000 >/dev/null
        for ((i = 0; i < 100; i++)); do
          [ "$(drive find --class TUScript --exe "$name.exe" | wc -l)" -ge 2 ] && break
          sleep 0.2
        done
        expect_eq "$name: two copies play" 2 "$(drive find --class TUScript --exe "$name.exe" | wc -l)"
        release
        end_code "$again"
        expect_eq "$name: second copy's exit code" 0 "$EXIT_CODE"
      else
        end_code "$again"
        expect_eq "$name: second copy's exit code" 1 "$EXIT_CODE"
        expect_eq "$name: second copy's boxes" "" "$(boxes "$WORK/$name-2")"
        running "$first" || fail "$name: the first copy ended"
      fi
    fi
  else
    fail "$name: nothing played"
  fi
  release
  end_code "$first"
  expect_eq "$name: exit code" 0 "$EXIT_CODE"
  expect_eq "$name: settings file" "$inifile" "$([ -f "$WORK/bin/$name.INI" ] && echo 1 || echo 0)"
  expect_eq "$name: log file" "$logfile" "$([ -f "$WORK/bin/${name^^}.LOG" ] && echo 1 || echo 0)"
done

# --- an embedded script that is not the builder's runs nothing, silently, and fails.
cp "$WORK/bin/args.exe" "$WORK/bin/plain.exe"
printf 'PRINT "plain"\r\n' >"$WORK/plain.txt"
$WINE_RUN "$TEXTRES" "$(winpath "$WORK/bin/plain.exe")" AddScript "$(winpath "$WORK/plain.txt")" ||
  fail "textres could not write AddScript"
start "$WORK/plain" "$BIN_WIN\\plain.exe"
end_code "$LAST_PID"
expect_eq "plain text script: exit code" 1 "$EXIT_CODE"
expect_eq "plain text script: boxes" "" "$(boxes "$WORK/plain")"
expect_eq "plain text script: printed lines" "" "$(log_lines "$WORK/bin/PLAIN.LOG")"

# --- the builder's own errors: a box each, exit code 1; /O shows where the result went.
build none none.tqv
expect_eq "missing script: exit code" 1 "$EXIT_CODE"
expect_eq "missing script: box" "MsgBox [Tqv2Exe] Script not found: $BIN_WIN\\none.tqv -> 1" "$(boxes "$WORK/none")"
build noargs
expect_eq "no script: exit code" 1 "$EXIT_CODE"
[[ "$(boxes "$WORK/noargs")" == "MsgBox [Tqv2Exe] No script given."* ]] || fail "no script: box [$(boxes "$WORK/noargs")]"
: >"$WORK/bin/readonly.exe"
$WINE_RUN cmd /c attrib +r "$BIN_WIN\\readonly.exe" >/dev/null
build readonly args.tqv /X readonly.exe
expect_eq "read-only output: exit code" 1 "$EXIT_CODE"
[[ "$(boxes "$WORK/readonly")" == "MsgBox [Tqv2Exe] Cannot write $BIN_WIN\\readonly.exe: "* ]] ||
  fail "read-only output: box [$(boxes "$WORK/readonly")]"
# A program that runs cannot be replaced.
hold
start "$WORK/busy" "$BIN_WIN\\flag_none.exe"
busy=$LAST_PID
drive wait --class TUScript --exe flag_none.exe --timeout 20000 >/dev/null || fail "flag_none.exe did not start again"
build busybuild wait.tqv /X flag_none.exe
expect_eq "output in use: exit code" 1 "$EXIT_CODE"
[[ "$(boxes "$WORK/busybuild")" == "MsgBox [Tqv2Exe] Cannot write $BIN_WIN\\flag_none.exe: "* ]] ||
  fail "output in use: box [$(boxes "$WORK/busybuild")]"
release
end_code "$busy"
build shown /O args.tqv /X shown.exe
expect_eq "/O: exit code" 0 "$EXIT_CODE"
expect_eq "/O: box" "MsgBox [Tqv2Exe] $BIN_WIN\\shown.exe -> 1" "$(boxes "$WORK/shown")"
cd "$WORK" || exit 1
