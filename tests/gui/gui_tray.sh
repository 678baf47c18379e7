#!/usr/bin/env bash
# The task tray: into it from the tool menu, the icon's presses (as the shell posts them:
# WM_APP_TRAYICON), nothing from the icon during a run, out of it by a double click and
# by the menu, and a program closed in the tray starting there again.
. "$(dirname "$0")/toolbar_lib.sh" "$@"

printf 'PRINT "long started"\r\nWHILE TRUE\r\nWEND\r\n' >"$WORK/long.tqv"
icon() { drive post "${MAIN[@]}" --msg 0x8006 --wparam 1 --lparam "$1"; }  # WM_APP_TRAYICON
menu_height() { cut -d, -f4 <<<"$1"; }

write_ini
start_trova
main_window || { fail "the main window did not open"; exit; }
wait_until 10 main_visible || fail "the main window is not shown"
load_script "$WORK/long.tqv"

choose_from_tool_menu down,enter hidden || fail "Into TaskTray did not hide the main window"

opens_menu icon 0x201 || fail "a left press opened no launch popup"
launch=$MENU_RECT
opens_menu icon 0x204 || fail "a right press opened no tool menu"  # in the tray without the launch submenu
tools=$MENU_RECT
[ "$(menu_height "$launch")" -lt "$(menu_height "$tools")" ] ||
  fail "left and right press opened the same menu ($launch / $tools)"

# During a run the icon opens nothing.
drive keys --chord ALT+F1
wait_until 20 playing || fail "ALT+F1 did not play from the tray"
icon 0x201
icon 0x204
no_popup_menu || fail "the icon opened a menu during a run"
press_stop || fail "STOP did not end the run"
wait_until 5 hidden || fail "after the run the program is not back in the tray"

icon 0x203  # double click
wait_until 5 main_visible || fail "a double click did not bring the window back"

# The tool menu's first item leads out of the tray as well.
choose_from_tool_menu down,enter hidden || fail "Into TaskTray (again) did not hide the window"
out_by_icon_menu() {
  local try
  for try in 1 2 3; do
    icon 0x204
    popup_menu --keys down,enter >/dev/null && wait_until 10 main_visible && return 0
  done
  return 1
}
out_by_icon_menu || fail "Out of TaskTray did not bring the window back"

# Closed in the tray, the next start is in the tray.
choose_from_tool_menu down,enter hidden || fail "not in the tray before closing"
end_trovas
expect_eq "TaskTrayStart after closing in the tray" 1 "$(ini_value SET TaskTrayStart)"
start_trova
main_window || fail "the program did not start again"
sleep 1
hidden || fail "the program did not start in the tray"
icon 0x203
wait_until 5 main_visible || fail "a double click did not bring the restarted window back"
end_trovas
expect_eq "TaskTrayStart after closing outside the tray" 0 "$(ini_value SET TaskTrayStart)"
