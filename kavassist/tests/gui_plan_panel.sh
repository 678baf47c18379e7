#!/usr/bin/env bash
# The plan panel's digits under posted mouse and wheel messages: the place under the mouse
# picks the step, clicks and wheel turns step it, the limits hold; ticking "即実行" greys the
# imaging-start digits and is stored, unticking gives the panel colour back.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"

program_folder settings_plan.ini
start_main

# digit <label id> <x> <button> [<times>]: presses over a label (x in pixels; a 44-pixel
# two-digit label steps tens left of its middle).
digit() {
  for _ in $(seq "${4:-1}"); do mouse --id "$1" --at "$2,10" --button "$3"; done
}
wheel() { mouse --id "$1" --wheel "$2"; }

digit 1161 5 left 3
soon "minutes by tens" 30 text_of 1161
mouse --id 1161 --at 5,10 --button none
wheel 1161 -120
soon "a turn towards the user" 20 text_of 1161
wheel 1161 120
wheel 1161 120
soon "two turns away" 40 text_of 1161
digit 1161 5 left 2
soon "minutes stop at 59" 59 text_of 1161
digit 1161 35 left
sleep 0.3
expect_eq "one more stays" 59 "$(text_of 1161)"

digit 1163 35 right
sleep 0.3
expect_eq "count never below 01" 01 "$(text_of 1163)"
digit 1164 5 left 9
digit 1164 30 left 5
soon "interval by hundreds and tens" 950 text_of 1164
digit 1164 5 left
soon "interval stops at 999" 999 text_of 1164

expect_eq "start hours from the settings" 19 "$(text_of 1165)"
digit 1165 5 left
soon "start hours stop at 23" 23 text_of 1165
digit 1166 25 right
sleep 0.3
expect_eq "start minutes never below 00" 00 "$(text_of 1166)"

# "即実行": the box behind the imaging-start digits turns grey, and back.
. "$GUI_ENV/wine.env"
pixel_of_box() {  # the colour near the right edge of picExp, from a screenshot
  local rect x y w h
  rect=$(drive children "${MAIN[@]}" | awk -F'\t' '$4 == 1180 { print $6; exit }')
  IFS=, read -r x y w h <<<"$rect"
  xwd -root -silent -display "$DISPLAY" | /usr/bin/convert xwd:- -crop "1x1+$((x + w - 4))+$((y + h / 2))" \
    -format '%[pixel:p{0,0}]' info:-
}
drive click "${MAIN[@]}" --id 1177
soon "ticked box stored" 1 ini_value PUBLIC chkExp  # the profile functions drop the blank
sleep 0.5
expect_eq "grey digits" "srgb(64,64,64)" "$(pixel_of_box)"
drive click "${MAIN[@]}" --id 1177
soon "unticked box stored" 0 ini_value PUBLIC chkExp
sleep 0.5
expect_eq "panel colour again" "srgb(141,149,138)" "$(pixel_of_box)"
