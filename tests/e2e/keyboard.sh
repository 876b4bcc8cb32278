#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The keyboard alone, with real keys: Tab into the strip and the arrows show each icon's own frame,
# Space on cut shows "Click Cut", Shift+F10 and the Menu key open the strip's popup under the
# focused icon, whose access keys reach the customize dialog; the palette's swatches chosen by keys
# recolour the frames; a minimised dialog comes back when it is asked for again; the sample's
# colour picker is in its context menu.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

RED=FF0000 # swatch 17

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"

# expect_frame WHAT X0 X1 COLOUR: the strip shows a frame of that fill between columns X0 and X1
# (its margin above the icon, row 7) and no pixel of that fill elsewhere on the strip.
expect_frame() {
    e2e_settle
    e2e_shot "$1"
    e2e_expect_strip_rect "$1: the focused icon's frame" "$2" 7 "$3" 7 "$4"
    e2e_expect_strip_none "$1: no frame left of it" 0 0 $(($2 - 2)) 28 "$4"
    e2e_expect_strip_none "$1: no frame right of it" $(($3 + 2)) 0 $((E2E_CLIENT_W - 1)) 28 "$4"
}

e2e_expect_strip_none "no focus frame before any key" 0 0 $((E2E_CLIENT_W - 1)) 28 "$E2E_FRAME_BLUE"
e2e_key Tab
expect_frame "tab: cut" 8 25 "$E2E_FRAME_BLUE"
e2e_key Right
expect_frame "right: undo" 27 44 "$E2E_FRAME_BLUE"
e2e_key End
expect_frame "end: find" 167 184 "$E2E_FRAME_ORANGE"
e2e_key Home
expect_frame "home: cut" 8 25 "$E2E_FRAME_BLUE"

# Space held on cut: the key repeats, yet nothing opens until it comes up; then the message box,
# closed again from the keyboard, and the focus frame comes back.
xdotool keydown space
sleep 1.2
E2E_CHECKS=$((E2E_CHECKS + 1))
if early=$(e2e_wait_new_window '^Tessavine$' 0 "$E2E_WIN"); then
    e2e_fail "a box opened while Space was still held (window $early)"
fi
xdotool keyup space
E2E_CHECKS=$((E2E_CHECKS + 1))
if box=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN"); then
    e2e_check "message boxes after one held Space" 1 "$(e2e_visible_windows '^Tessavine$' | grep -cv "^$E2E_WIN\$")"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$box" || e2e_fail "Return did not close the \"Click Cut\" box"
    e2e_wait "$E2E_PATIENCE" e2e_active_is "$E2E_WIN" || e2e_fail "the main window did not come back"
    expect_frame "after the message: cut" 8 25 "$E2E_FRAME_BLUE"
else
    e2e_shot "no-click-cut"
    e2e_fail "Space on the focused cut icon opened no \"Click Cut\" box"
fi

# expect_popup_under KEYS X: the keys open a popup whose top-left corner is at strip column X, just
# under the strip; sets popup to its id.
expect_popup_under() {
    local before
    popup=
    before=$(e2e_popup_list)
    e2e_key "$1"
    e2e_expect_new_popup "$1" "under the focused icon, below the strip ($1)" \
        $((E2E_STRIP_X + $2)) $((E2E_STRIP_Y + E2E_STRIP_H)) 2 "$before" || return 1
    popup=$E2E_POPUP
}

e2e_key Right Right Right Right
expect_frame "print" 95 112 "$E2E_FRAME_GREYBLUE"
if expect_popup_under shift+F10 96; then
    e2e_key Escape
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$popup" || e2e_fail "Escape did not close the popup"
fi
# The same popup with the same items: its access key C chooses "&Customize Toolbar".
if expect_popup_under Menu 96; then
    e2e_key c
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if form1=$(e2e_wait_new_window '^Form1$' "$E2E_PATIENCE"); then
        e2e_wait "$E2E_PATIENCE" e2e_active_is "$form1"
        # The focus starts on "Icon Open"; Space checks it and the strip closes up.
        e2e_key space
        e2e_settle
        e2e_shot icon-removed
        e2e_expect_strip_rect "separator 1 moved left after Space on \"Icon Open\"" 66 8 66 22 "$E2E_GREY"
        # Tab goes on to "&OK", past the disabled boxes; the keypad's Enter presses it, though it
        # is not the dialog's default button.
        e2e_key Tab KP_Enter
        E2E_CHECKS=$((E2E_CHECKS + 1))
        e2e_wait "$E2E_PATIENCE" e2e_window_gone "$form1" || e2e_fail "Tab, the keypad's Enter did not close Form1 by its OK"
    else
        e2e_shot "no-form1"
        e2e_fail "c in the keyboard's popup opened no Form1"
    fi
fi

# The palette from its access key; Tab reaches the swatches, the arrows walk to swatch 17 (row 2,
# column 1), Space chooses it.
e2e_focus_main
e2e_key alt+p
form2=$(e2e_wait_new_window '^Form2$' "$E2E_PATIENCE") || e2e_die "alt+p opened no window 'Form2'"
e2e_wait "$E2E_PATIENCE" e2e_active_is "$form2"
e2e_key Tab Down Down Right space
e2e_settle
e2e_shot swatch-by-keys
read -r gx gy _ < <(e2e_geometry "$form2")
e2e_check "preview after swatch 17 chosen by keys" "$RED" "$(e2e_screen_pixel $((gx + 224)) $((gy + 103)))"

# Minimised, the dialog comes back restored, in front and focused when asked for again.
xdotool windowminimize --sync "$form2" 2>/dev/null || xdotool windowminimize "$form2"
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait "$E2E_PATIENCE" e2e_window_gone "$form2" || e2e_fail "Form2 did not minimise"
e2e_focus_main
# The strip had the keyboard's focus: it shows it again on print, which the closed-up strip has
# moved left; the first icon left is undo, whose frame shows the swatch's colour.
expect_frame "the strip again, after the palette" 72 89 "$E2E_FRAME_GREYBLUE"
e2e_key Home
expect_frame "undo's frame in the swatch's colour" 8 25 "$RED"
e2e_key alt+p
E2E_CHECKS=$((E2E_CHECKS + 1))
if e2e_wait "$E2E_PATIENCE" e2e_window_shown "$form2"; then
    E2E_CHECKS=$((E2E_CHECKS + 1))
    xprop -id "$form2" _NET_WM_STATE | grep -q HIDDEN && e2e_fail "Form2 still carries _NET_WM_STATE_HIDDEN"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_active_is "$form2" || e2e_fail "the restored Form2 is not the active window"
    e2e_check "one window Form2" 1 "$(e2e_visible_windows '^Form2$' | wc -l)"
    # The sample's picker from the keyboard: back to the sample, its context menu from the Menu
    # key, the entry's access key L. Escape cancels the pick, and the sample takes the picker's
    # colour as it stands, black.
    before=$(e2e_popup_list)
    e2e_key shift+Tab Menu
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if menu=$(e2e_wait_new_popup "$E2E_PATIENCE" "$before"); then
        e2e_key l
        E2E_CHECKS=$((E2E_CHECKS + 1))
        if picker=$(e2e_wait_new_window '^Select Color$' "$E2E_PATIENCE"); then
            e2e_wait "$E2E_PATIENCE" e2e_active_is "$picker"
            e2e_key Escape
            E2E_CHECKS=$((E2E_CHECKS + 1))
            e2e_wait "$E2E_PATIENCE" e2e_window_gone "$picker" || e2e_fail "Escape did not close the picker"
            e2e_wait "$E2E_PATIENCE" e2e_active_is "$form2"
            e2e_shot sample-picked
            read -r gx gy _ < <(e2e_geometry "$form2")
            e2e_check "the sample after a cancelled pick" 000000 "$(e2e_screen_pixel $((gx + 125)) $((gy + 26)))"
        else
            e2e_shot no-picker
            e2e_fail "L in the sample's context menu opened no \"Select Color\" picker"
            e2e_key Escape
        fi
        e2e_window_gone "$menu" || e2e_key Escape
    else
        e2e_shot no-context-menu
        e2e_fail "the Menu key in the sample opened no context menu"
    fi
    e2e_key alt+o
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$form2" || e2e_fail "alt+o did not close Form2"
else
    e2e_shot "form2-stays-minimised"
    e2e_fail "alt+p left the minimised Form2 minimised"
fi

e2e_close_main_and_expect_exit 0
e2e_finish
