#!/usr/bin/env bash
# The two dialogs on a real desktop: a double-click on the strip opens the customize dialog, whose
# "Icon Open" box closes the strip up and opens it again; "&Palet Color" opens the palette, whose
# swatch recolours the preview and the cut icon's highlight frame, and whose OK saves the colour.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

RED=FF0000 # swatch 17, 0x000000FF

# dialog_pointer WINDOW X Y: moves the pointer to client pixel X, Y of a dialog.
dialog_pointer() {
    local x y w h
    read -r x y w h < <(e2e_geometry "$1")
    e2e_pointer $((x + $2)) $((y + $3))
}

# Separator 1 is a dark column with a light column right of it, over the icons' rows.
expect_separator_at() {
    e2e_settle
    e2e_shot "$2"
    e2e_expect_strip_rect "separator 1 dark column ($2)" "$1" 8 "$1" 22 "$E2E_GREY"
    e2e_expect_strip_rect "separator 1 light column ($2)" $(($1 + 1)) 8 $(($1 + 1)) 22 "$E2E_WHITE"
}

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
read -r _ _ main_w main_h < <(e2e_geometry "$E2E_WIN")

# Customize dialog.
e2e_strip_pointer 210 20
xdotool click --repeat 2 --delay 60 1
form1=$(e2e_wait_new_window '^Form1$' 10) || e2e_die "a double-click on the bare strip opened no window 'Form1'"
e2e_wait 5 e2e_window_shown "$form1"
read -r fx fy fw fh < <(e2e_geometry "$form1")
e2e_check "Form1 client size" "249x121" "${fw}x${fh}"
e2e_check_near "Form1 centred across the main window" $((E2E_CLIENT_X + main_w / 2)) $((fx + fw / 2)) 3
e2e_check "one window Form1" 1 "$(e2e_visible_windows '^Form1$' | wc -l)"

dialog_pointer "$form1" 16 28 # the indicator of "Icon Open"
e2e_click 1
expect_separator_at 66 icon-removed
dialog_pointer "$form1" 16 28
e2e_click 1
expect_separator_at 86 icon-back

dialog_pointer "$form1" 196 100 # "&OK"
e2e_click 1
e2e_wait 5 e2e_window_gone "$form1" || e2e_fail "OK did not close Form1"

# Palette dialog.
e2e_focus_main
e2e_key alt+p
form2=$(e2e_wait_new_window '^Form2$' 10) || e2e_die "alt+p opened no window 'Form2'"
e2e_wait 5 e2e_window_shown "$form2"
read -r gx gy gw gh < <(e2e_geometry "$form2")
e2e_check "Form2 client size" "297x201" "${gw}x${gh}"

dialog_pointer "$form2" 32 80 # swatch 17: row 2, column 1
e2e_click 1
e2e_settle
e2e_shot swatch
e2e_check "preview after a click on swatch 17" "$RED" "$(e2e_screen_pixel $((gx + 224)) $((gy + 103)))"

# The main window stays usable: pointing at cut shows its frame in the new colour.
e2e_strip_pointer 17 16
e2e_settle
e2e_shot cut-frame
E2E_CHECKS=$((E2E_CHECKS + 1))
result=$(e2e_strip_rect 0 0 40 28 '==' "$RED")
((${result%% *} >= 20)) || e2e_fail "the cut icon's highlight frame is not #$RED: $result pixels"
result=$(e2e_strip_rect 41 0 $((main_w - 1)) 28 '==' "$RED")
e2e_check "no other frame in #$RED" 0 "${result%% *}"

dialog_pointer "$form2" 108 184 # "&OK"
e2e_click 1
e2e_wait 5 e2e_window_gone "$form2" || e2e_fail "OK did not close Form2"
conf=$XDG_CONFIG_HOME/Tessavine/Tessavine.conf
stored=$(awk -F= '/^\[/ {s = $0} s == "[Color]" && $1 == "1" {print $2}' "$conf" 2>/dev/null)
e2e_check "Color/1 in $conf after OK" 255 "$stored"

e2e_close_main_and_expect_exit 0
e2e_finish
