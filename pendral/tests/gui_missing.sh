#!/usr/bin/env bash
# A control library that is not registered, or whose file is gone, keeps the window from
# opening: the platform's failure is shown in a box naming the control, and the program
# ends when the box is closed.
. "$(dirname "$0")/gui_lib.sh" "$@"

if japanese; then
  OUR_LINE="コントロールを作成できません。"
else
  OUR_LINE="The control cannot be created."
fi

# run_case <what> <pattern of the box's last line> <expected first line, or "platform">
run_case() {
  start_pendral
  local box
  if ! box=$(drive msgbox --exe Pendral.exe --timeout 20000 | tr -d '\r'); then
    fail "$1: no failure box"
    end_code
    return
  fi
  drive find --class hyouji --exe Pendral.exe >/dev/null && fail "$1: the window opened"
  expect_eq "$1: box title" "PENDRAL" "$(sed -n 1p <<<"$box")"
  local last
  last=$(sed -n '$p' <<<"$box")
  [[ "$last" == $2 ]] || fail "$1: control line [$last] is not like [$2]"
  local first
  first=$(sed -n 2p <<<"$box")
  if [ "$3" == platform ]; then
    # The platform's own text for the failure, not a line of ours.
    [ -n "$first" ] && [ "$first" != "$2" ] && [ "$first" != "$OUR_LINE" ] ||
      fail "$1: no platform text in [$box]"
  else
    expect_eq "$1: message" "$3" "$first"
  fi
  end_code
  expect_eq "$1: exit code" 1 "$?"
}

# A class name that is not registered at all (the platform has no text for that code).
register_controls
unregister_only MSMask.MaskEdBox
run_case "unregistered" "MaskEdBox1 (MSMask.MaskEdBox): 0x800401F3" "$OUR_LINE"

# A registered class whose library file is missing (the code is the platform's choice).
register_controls
cp "$DOUBLES" "$WORK/gone.dll"
register_only_from TabDlg.SSTab "$WORK/gone.dll"
rm "$WORK/gone.dll"
run_case "file missing" "SSTab1 (TabDlg.SSTab): 0x8007????" platform
