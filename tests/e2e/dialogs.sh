#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two dialogs on a real desktop: a double-click on the strip opens the customize dialog, whose
# "Icon Open" box closes the strip up and opens it again; "&Palet Color" opens the palette, whose
# swatch recolours the preview and the cut icon's highlight frame, and whose OK saves the colour.
# Both frames carry their caption on the outline's top edge, clear of the controls inside.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

RED=FF0000 # swatch 17, 0x000000FF

# expect_frame NAME WINDOW "W H" "BG_X BG_Y" TOP_X MID_Y FOOT_X "LEFT TOP RIGHT BOTTOM": the frame
# filling the dialog's client area from its top-left corner, W x H pixels, has its caption on the
# outline's top edge, a little in from its left end, with the outline broken behind it, and the
# caption's rows end above the controls, which the outline encloses (their bounds, right and
# bottom exclusive). BG is a spot of plain background inside the frame; the outline's top edge is
# looked for down column TOP_X, its sides along row MID_Y, its foot up column FOOT_X.
expect_frame() {
    local name=$1 x y fw fh bx by left top right bottom found
    read -r x y _ < <(e2e_geometry "$2")
    read -r fw fh <<<"$3"
    read -r bx by <<<"$4"
    read -r left top right bottom <<<"$8"
    found=$(awk -v fw="$fw" -v fh="$fh" -v bx="$bx" -v by="$by" -v tx="$5" -v my="$6" -v fx="$7" '
        { c[$1, $2] = $3 }
        END {
            bg = c[bx, by]
            for (t = 0; t < fh && c[tx, t] == bg; t++) {}
            for (l = 0; l < fw && c[l, my] == bg; l++) {}
            for (r = fw - 1; r >= 0 && c[r, my] == bg; r--) {}
            for (b = fh - 1; b >= 0 && c[fx, b] == bg; b--) {}
            x0 = fw; x1 = -1; y0 = fh
            for (y = 0; y < t; y++)
                for (x = 0; x < fw; x++)
                    if (c[x, y] != bg) { if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y }
            for (end = y0; end < fh; end++) {
                ink = 0
                for (x = x0; x <= x1; x++) if (c[x, end] != bg) ink = 1
                if (!ink) break
            }
            run = 0
            for (x = l; x < x0; x++) if (c[x, t] != bg) run++
            print t, l, r, b, x0, x1, y0, end, run, c[x0 - 1, t] == bg, c[x1 + 1, t] == bg
        }' "$(e2e_region_pixels "$x" "$y" "$fw" "$fh")")
    local t l r b x0 x1 y0 end run gap_left gap_right
    read -r t l r b x0 x1 y0 end run gap_left gap_right <<<"$found"
    e2e_log "$name frame: outline $l,$t..$r,$b; caption $x0..$x1 across, rows $y0..$((end - 1))"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ((x1 < x0)); then
        e2e_fail "$name: no caption above the outline's top edge (row $t)"
        return 1
    fi
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((y0 <= t && t < end)) || e2e_fail "$name: the outline's top edge (row $t) misses the caption's rows $y0..$((end - 1))"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((end <= top)) || e2e_fail "$name: the caption's rows $y0..$((end - 1)) run into the controls from row $top"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((x0 >= l + 3 && run >= 2)) || e2e_fail "$name: the caption starts at x $x0, not in from the outline's left end at x $l"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((gap_left && gap_right)) || e2e_fail "$name: the outline is not broken either side of the caption ($x0..$x1) on row $t"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((t < top && l < left && r >= right && b >= bottom)) ||
        e2e_fail "$name: the outline $l,$t..$r,$b does not enclose the controls $left,$top..$right,$bottom"
}

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
read -r _ _ main_w _ < <(e2e_geometry "$E2E_WIN")

# Customize dialog.
e2e_strip_pointer 210 20
xdotool click --repeat 2 --delay 60 1
form1=$(e2e_wait_new_window '^Form1$' 10) || e2e_die "a double-click on the bare strip opened no window 'Form1'"
e2e_wait 5 e2e_window_shown "$form1"
read -r fx _ fw fh < <(e2e_geometry "$form1")
e2e_check "Form1 client size" "249x121" "${fw}x${fh}"
e2e_check_near "Form1 centred across the main window" $((E2E_CLIENT_X + main_w / 2)) $((fx + fw / 2)) 3
e2e_check "one window Form1" 1 "$(e2e_visible_windows '^Form1$' | wc -l)"
e2e_shot form1
# The eight boxes and OK, from "Icon Open" at 8,16 to the foot of OK at 241,113.
expect_frame Form1 "$form1" "249 121" "124 60" 200 60 124 "8 16 241 113"

e2e_dialog_pointer "$form1" 16 28 # the indicator of "Icon Open"
e2e_click 1
e2e_expect_separator_at 66 icon-removed
e2e_dialog_pointer "$form1" 16 28
e2e_click 1
e2e_expect_separator_at 86 icon-back

e2e_dialog_pointer "$form1" 196 100 # "&OK"
e2e_click 1
e2e_wait 5 e2e_window_gone "$form1" || e2e_fail "OK did not close Form1"

# Palette dialog.
e2e_focus_main
e2e_key alt+p
form2=$(e2e_wait_new_window '^Form2$' 10) || e2e_die "alt+p opened no window 'Form2'"
e2e_wait 5 e2e_window_shown "$form2"
read -r gx gy gw gh < <(e2e_geometry "$form2")
e2e_check "Form2 client size" "297x201" "${gw}x${gh}"
e2e_shot form2
# The sample box at 8,16 down to the two buttons ending at 137,193.
expect_frame Form2 "$form2" "145 201" "140 100" 120 100 140 "8 16 137 193"

e2e_dialog_pointer "$form2" 32 80 # swatch 17: row 2, column 1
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

e2e_dialog_pointer "$form2" 108 184 # "&OK"
e2e_click 1
e2e_wait 5 e2e_window_gone "$form2" || e2e_fail "OK did not close Form2"
conf=$XDG_CONFIG_HOME/Tessavine/Tessavine.conf
stored=$(awk -F= '/^\[/ {s = $0} s == "[Color]" && $1 == "1" {print $2}' "$conf" 2>/dev/null)
e2e_check "Color/1 in $conf after OK" 255 "$stored"

e2e_close_main_and_expect_exit 0
e2e_finish
