#!/usr/bin/env bash
# "個別予約" takes the star chart's copies (appended at the end) and target texts (after the
# focused row); a text without markers stays on the clipboard; after the mode ends nothing is
# taken; deleting rows 2 and 4 of six with row 4 current leaves the old row 5 current.
. "$(dirname "$0")/gui_lib.sh" "$@"
. "$(dirname "$0")/gui_plan_lib.sh"

program_folder settings_plan.ini
start_main
drive click "${MAIN[@]}" --id 1181  # 個別予約
clip clip_m42.txt
soon "star chart copy" "M42" targets
expect_eq "coordinate text" "05h35m17.3s,-05ﾟ23'28.0\"" "$(rows 3005)"
expect_eq "entry" 'M42\r\nRA (2000.0): 05h 35m 17.3s\r\nDec (2000.0): -05° 23'"'"' 28"\r\nMagnitude: 4.0\r\n赤経 05h35m17.3s 赤緯 -05ﾟ23'"'"'28.0" (J2000)\r\n' "$(rows 3006)"
expect_eq "current" "M42" "$(text_of 1102)"
clipboard >/dev/null && fail "a taken text stayed on the clipboard"
clip clip_m31.txt
soon "appended" "M42|M31" targets

mouse --id 1130 --item 0
soon "clicked row" "M42" text_of 1102
clip clip_ngc2024.txt
soon "after the focused row" "M42|NGC2024|M31" targets
expect_eq "its coordinate text" "05h41m43.0s,-01ﾟ51'00\"," "$(rows 3005 | sed -n 2p)"

clip clip_plain.txt
sleep 1.5
expect_eq "a text without markers adds nothing" "M42|NGC2024|M31" "$(targets)"
expect_eq "and stays on the clipboard" "just a note from another program" "$(clipboard)"

drive click "${MAIN[@]}" --id 1181  # the mode ends
clip clip_m1.txt
sleep 1.5
expect_eq "nothing taken after the mode" "M42|NGC2024|M31" "$(targets)"
[[ "$(clipboard)" == M1* ]] || fail "the clipboard lost a text copied after the mode"

drive click "${MAIN[@]}" --id 1181
mouse --id 1130 --item 2
soon "last row current" "M31" text_of 1102
for t in m1 ic434 m45; do clip "clip_$t.txt"; sleep 0.8; done
soon "six targets" "M42|NGC2024|M31|M1|IC434|M45" targets

mouse --id 1130 --item 2
mouse --id 1130 --item 4 --keys ctrl
soon "row 4 current" "IC434" text_of 1102
drive click "${MAIN[@]}" --id 1141  # 行削除
soon "rows 2 and 4 deleted" "M42|NGC2024|M1|M45" targets
expect_eq "old row 5 current" "M45" "$(text_of 1102)"
expect_eq "counter" " 4/ 4" "$(text_of 1103)"
expect_eq "coordinate texts aligned" 4 "$(count_rows 3005)"
expect_eq "entries aligned" "M42|NGC2024|M1|M45" "$(rows 3006 | sed 's/\\r\\n.*//' | paste -sd'|')"
expect_eq "positions aligned" "05h35m17.3s|05h41m43.0s|05h34m31.9s|03h47m24.0s" "$(rows 3005 | cut -d, -f1 | paste -sd'|')"
