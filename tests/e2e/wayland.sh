#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a native Wayland client on weston: it starts, draws the strip pixel for pixel as
# on X11, shows hover frames, opens the strip's popup at the pointer whichever window has the
# keyboard (no dialog, the customize dialog, the palette dialog), shows the frame of an icon that a
# closing popup uncovers under the resting pointer, changes the layout from the
# popup, runs both dialogs and the About box, and saves with its close box.
# shellcheck source=SCRIPTDIR/wayland_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_lib.sh"
e2e_start "$@"

conf=$XDG_CONFIG_HOME/Tessavine/Tessavine.conf
RED=FF0000 # swatch 17, 0x000000FF

e2e_shot start
read -r _ _ main_w _ < <(e2e_geometry "$E2E_WIN")
e2e_check "main window client width" 593 "$main_w"
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
bg=$(e2e_strip_pixel 210 20)
e2e_expect_strip_table "$bg" <<'TABLE'
top border, dark row|0 0 576 0|808080
top border, light row|0 1 576 1|FFFFFF
gripper, light line at the left edge|1 5 1 26|E0E0E0
gripper, light side of the bar|2 6 2 25|FFFFFF
gripper, dark side of the bar|3 6 3 26|808080
separator 1, dark column|88 8 88 22|808080
separator 1, light column|89 8 89 22|FFFFFF
separator 2, dark column|192 8 192 22|808080
separator 2, light column|193 8 193 22|FFFFFF
between cut and undo|25 8 27 23|bg
right of the hint|546 2 592 28|bg
TABLE
e2e_expect_strip_icons "$bg"

# Hover: the cut icon's frame shows while the pointer is on it, and goes with the pointer.
e2e_strip_pointer 17 16
e2e_settle
e2e_shot hover-cut
e2e_expect_strip_rect "cut's frame, left column" 7 6 7 25 000000
e2e_expect_strip_rect "cut's frame, fill above the icon" 8 7 25 7 "$E2E_FRAME_BLUE"
e2e_strip_pointer 210 20
e2e_settle
e2e_shot hover-bare
e2e_expect_strip_none "no frame over the bare strip" 0 0 $((main_w - 1)) 28 "$E2E_FRAME_BLUE"

# A popup opened over the cut icon closes under a pointer that has come to rest on the icon: no
# move over the strip follows, only the pointer's entry, and the icon's frame shows all the same.
# shellcheck disable=SC2317 # run through e2e_wait
cut_frame_shows() {
    e2e_shot popup-closed-over-cut
    [[ $(e2e_strip_rect 8 7 25 7 '!=' "$E2E_FRAME_BLUE" | cut -d' ' -f1) == 0 ]]
}
popup_closes_over_cut() {
    e2e_strip_pointer 17 16
    e2e_settle
    e2e_key Escape
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || { e2e_shot popup-stays; e2e_fail "Escape left the popup over cut open"; return; }
    # The entry is an event like any other: under load it is handled after the screen has
    # stopped changing, so wait for the frame rather than for a still screen.
    e2e_wait "$E2E_PATIENCE" cut_frame_shows
    e2e_expect_strip_rect "cut's frame once the popup over it closed" 8 7 25 7 "$E2E_FRAME_BLUE"
}
e2e_expect_popup_at "the strip's top left corner, over the cut icon" 4 4 && popup_closes_over_cut
e2e_strip_pointer 210 20
e2e_settle

close_popup() {
    e2e_key Escape
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || { e2e_shot "popup-stays"; e2e_fail "Escape left a popup open ($1)"; }
}

e2e_expect_popup_at "the bare strip, no dialog open" 210 20 && close_popup "no dialog"
e2e_expect_popup_at "the hint, no dialog open" 300 16 && close_popup "no dialog, hint"

# The customize dialog, from a double-click on the bare strip; it takes the keyboard.
e2e_strip_pointer 210 20
xdotool click --repeat 2 --delay 60 1
form1=$(e2e_wait_new_window '^Form1$' 10) || e2e_die "a double-click on the bare strip opened no window 'Form1'"
e2e_settle
read -r _ _ fw fh < <(e2e_geometry "$form1")
e2e_check "Form1 client size" "249x121" "${fw}x${fh}"
e2e_expect_popup_at "the hint, Form1 open" 300 16 && close_popup "Form1 open"

# "Open Icon" from the popup, with Form1 still open: the strip closes up.
if e2e_expect_popup_at "the bare strip, Form1 open, for Open Icon" 210 20; then
    e2e_key Up Up
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if sub=$(e2e_key_opening_popup "$E2E_POPUP" Right); then
        read -r mx _ mw _ < <(e2e_geometry "$E2E_POPUP")
        read -r sx _ < <(e2e_geometry "$sub")
        E2E_CHECKS=$((E2E_CHECKS + 1))
        ((sx >= mx + mw - 10)) || e2e_fail "submenu at x $sx, expected right of the popup (x $mx, width $mw)"
    else
        e2e_fail "the popup's submenu did not open"
    fi
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "the popup stayed open after Open Icon"
    e2e_expect_separator_at 66 icon-removed
fi

# Form1's "Icon Open" box, checked then unchecked: closed up again, then the icon back.
e2e_dialog_pointer "$form1" 16 28
e2e_click 1
e2e_expect_separator_at 66 box-checked
e2e_dialog_pointer "$form1" 16 28
e2e_click 1
e2e_expect_separator_at 86 box-unchecked
# Minimised with the button Qt draws on its title bar, the dialog comes back with a double-click
# on the strip: Wayland has no request to restore a window, so the program maps it afresh.
read -r _ y0 x1 _ < <(e2e_frame "$form1")
e2e_pointer $((x1 - 8 - 2 * 18 - 2 * 5 - 9)) $((y0 + 15))
e2e_click 1
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait 5 e2e_window_gone "$form1" || e2e_fail "Form1's minimise button left it on the screen"
e2e_strip_pointer 210 20
xdotool click --repeat 2 --delay 60 1
form1=$(e2e_wait_new_window '^Form1$' 10) || e2e_die "a double-click on the strip did not bring the minimised Form1 back"
e2e_check "one Form1 after bringing it back" 1 "$(e2e_visible_windows '^Form1$' | wc -l)"
e2e_settle
e2e_dialog_pointer "$form1" 196 100 # "&OK"
e2e_click 1
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait 5 e2e_window_gone "$form1" || e2e_fail "OK did not close Form1"

# The palette dialog, from alt+p; it takes the keyboard.
e2e_focus_main
e2e_key alt+p
form2=$(e2e_wait_new_window '^Form2$' 10) || e2e_die "alt+p opened no window 'Form2'"
e2e_settle
read -r gx gy gw gh < <(e2e_geometry "$form2")
e2e_check "Form2 client size" "297x201" "${gw}x${gh}"
e2e_expect_popup_at "the hint, Form2 open" 300 16 && close_popup "Form2 open"

e2e_dialog_pointer "$form2" 32 80 # swatch 17: row 2, column 1
e2e_click 1
e2e_settle
e2e_shot swatch
read -r gx gy _ < <(e2e_geometry "$form2")
e2e_check "preview after a click on swatch 17" "$RED" \
    "$(awk '$1 == 224 && $2 == 103 { print $3; exit }' "$(e2e_region_pixels "$gx" "$gy" "$gw" "$gh")")"
e2e_strip_pointer 17 16
e2e_settle
e2e_shot cut-frame-red
e2e_expect_strip_rect "cut's frame in the swatch's colour" 8 7 25 7 "$RED"
e2e_dialog_pointer "$form2" 108 184 # "&OK"
e2e_click 1
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait 5 e2e_window_gone "$form2" || e2e_fail "OK did not close Form2"

# The two message boxes show their whole title, "Tessavine", the "Click Cut" box's text being
# much narrower than its title. Where they stand is weston's choice.
# expect_box WHAT: a new window titled "Tessavine" with its whole title; Return closes it.
expect_box() {
    local box
    if ! box=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN"); then
        e2e_shot no-box
        e2e_fail "$1 opened no window titled 'Tessavine' besides the main window"
        return 1
    fi
    e2e_wl_wait_active "$box"
    e2e_wl_expect_whole_title "$1" "$box"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$box" || e2e_fail "Return did not close $1"
}
e2e_strip_pointer 17 16
e2e_click 1
if expect_box 'the "Click Cut" box'; then
    # The click took cut's frame away and the pointer rests on cut: no frame until it moves, then
    # cut's own, red since the palette's swatch. Once the main window shows itself active again, the box's close is all handled.
    e2e_wl_wait_active "$E2E_WIN"
    e2e_settle
    e2e_shot after-click-cut
    e2e_expect_strip_none "no frame after the box, the pointer unmoved on cut" 0 0 $((main_w - 1)) 28 "$RED"
    e2e_strip_pointer 18 16
    e2e_settle
    e2e_shot after-click-cut-moved
    e2e_expect_strip_rect "cut's frame once the pointer moves again" 8 7 25 7 "$RED"
fi
e2e_focus_main
e2e_key alt+a
expect_box "the About box"

e2e_close_main_and_expect_exit 0
value() {
    awk -v s="[$1]" -v k="$2" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
                                in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$conf"
}
e2e_check "ImageToolbar/MainLeft4 after the close box" 130 "$(value ImageToolbar MainLeft4)"
e2e_check "Shape1/MainLeft after the close box (the icon-present layout)" 1290 "$(value Shape1 MainLeft)"
e2e_check "Color/1 after the palette's OK" 255 "$(value Color 1)"
e2e_check "strip keys written" 22 "$(grep -c '^MainLeft' "$conf")"
e2e_finish
