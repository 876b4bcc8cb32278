#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The strip's popup: a right press on the strip or its hint opens it at the pointer; it holds a
# submenu where "Remove Icon Toolbar" stands; Escape closes it; the middle button chooses none of
# its items. A right press on an icon, and a left or middle press anywhere on the strip, open
# nothing.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"

# expect_nothing_opens WHAT: nothing may appear for 2 s, neither a popup nor another window.
expect_nothing_opens() {
    local popup box
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if popup=$(e2e_wait_new_popup 2 ""); then
        e2e_shot "unexpected-popup"
        e2e_fail "$1 opened a popup menu (window $popup)"
        e2e_key Escape
        e2e_wait "$E2E_PATIENCE" e2e_no_popups
    fi
    if box=$(e2e_wait_new_window '.' 0 "$E2E_WIN"); then
        e2e_shot "unexpected-window"
        e2e_fail "$1 opened a window '$(xdotool getwindowname "$box")'"
        e2e_key Return
    fi
}

close_popup() {
    e2e_key Escape
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$1" || { e2e_shot "popup-stays"; e2e_fail "Escape did not close the popup ($2)"; }
}

e2e_strip_pointer 17 16
e2e_click 3
expect_nothing_opens "a right press on the cut icon"

for button in 1 2; do
    e2e_strip_pointer 210 20
    e2e_click "$button"
    expect_nothing_opens "a press of button $button on the bare strip"
done

# On the bare strip: the popup's items, from the bottom: "&Restore Toolbar", a separator, then the
# submenu "Remove Icon Toolbar", over "&Customize Toolbar". Up from nothing selected (or from the
# first item) lands on the last item whichever the pointer picked, so two Ups reach the submenu.
if e2e_expect_popup_at "the bare strip" 210 20; then
    read -r mx _ mw mh < <(e2e_geometry "$E2E_POPUP")
    e2e_key Up Up Right
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if sub=$(e2e_wait_new_popup "$E2E_PATIENCE" "$E2E_POPUP"); then
        read -r sx _ < <(e2e_geometry "$sub")
        E2E_CHECKS=$((E2E_CHECKS + 1))
        ((sx >= mx + mw - 10)) || e2e_fail "submenu at x $sx, expected right of the popup (x $mx, width $mw)"
        e2e_key Escape
        E2E_CHECKS=$((E2E_CHECKS + 1))
        e2e_wait "$E2E_PATIENCE" e2e_window_gone "$sub" || e2e_fail "Escape did not close the submenu"
        e2e_window_shown "$E2E_POPUP" || e2e_fail "Escape in the submenu closed the whole popup too"
    else
        e2e_shot "no-submenu"
        e2e_fail "Up, Up, Right in the popup (${mw}x${mh}) opened no submenu: expected" \
            "\"Remove Icon Toolbar\" to be a submenu just above the separator and \"&Restore Toolbar\""
    fi
    close_popup "$E2E_POPUP" "the bare strip"
fi

# strip_print: a digest of the strip's pixels in the last screenshot.
strip_print() {
    convert "$E2E_SHOT" -crop "${E2E_CLIENT_W}x${E2E_STRIP_H}+${E2E_STRIP_X}+${E2E_STRIP_Y}" +repage \
        -alpha off -depth 8 rgb:- | md5sum
}

# expect_middle_ignored WHAT MENU X Y: a middle click at screen X, Y on an item of the open MENU
# chooses nothing and leaves the menu open.
expect_middle_ignored() {
    e2e_pointer "$3" "$4"
    e2e_click 2
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if e2e_wait 2 e2e_window_gone "$2"; then
        e2e_shot "middle-closed"
        e2e_fail "a middle click on $1 closed the menu; expected it to stay open and run nothing"
    fi
}

# The middle button chooses nothing, neither "&Restore Toolbar" at the popup's foot nor "Open Icon"
# at the head of the submenu: the menus stay open, and once closed the strip is as it was, its
# first icon still on it.
before=$(strip_print)
if e2e_expect_popup_at "the bare strip" 205 14; then
    read -r mx my mw mh < <(e2e_geometry "$E2E_POPUP")
    expect_middle_ignored '"&Restore Toolbar"' "$E2E_POPUP" $((mx + 20)) $((my + mh - 8))
    e2e_key Up Right
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if sub=$(e2e_wait_new_popup "$E2E_PATIENCE" "$E2E_POPUP"); then
        read -r sx sy _ < <(e2e_geometry "$sub")
        expect_middle_ignored '"Open Icon"' "$sub" $((sx + 20)) $((sy + 8))
        e2e_window_shown "$E2E_POPUP" || e2e_fail "a middle click in the submenu closed the popup"
    else
        e2e_fail "Up, Right from \"&Restore Toolbar\" opened no submenu"
    fi
    e2e_key Escape Escape
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "two Escapes left a menu open"
    e2e_pointer $((E2E_STRIP_X + 205)) $((E2E_STRIP_Y + 14))
    e2e_settle
    e2e_shot after-middle
    e2e_check "the strip after middle clicks on popup items (first icon still on it)" \
        "$before" "$(strip_print)"
fi

for place in "the hint text:300 16" "separator 1:89 15" "the gripper:3 15" "the top border:300 0"; do
    # shellcheck disable=SC2086 # two coordinates
    e2e_expect_popup_at "${place%:*}" ${place#*:} && close_popup "$E2E_POPUP" "${place%:*}"
done

E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_window_shown "$E2E_WIN" || e2e_fail "the main window is gone after the popups"
e2e_close_main_and_expect_exit 0
e2e_finish
