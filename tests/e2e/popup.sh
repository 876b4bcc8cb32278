#!/usr/bin/env bash
# The strip's popup: a right press on the strip or its hint opens it at the pointer; it holds a
# submenu where "Remove Icon Toolbar" stands; Escape closes it. A right press on an icon, and a
# left or middle press anywhere on the strip, open nothing.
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

# expect_popup_at WHAT X Y: a right press at strip X, Y opens a popup with its top-left at the
# pointer; sets popup to its id.
expect_popup_at() {
    local what=$1 x=$2 y=$3 px py
    popup=
    e2e_strip_pointer "$x" "$y"
    e2e_click 3
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! popup=$(e2e_wait_new_popup "$E2E_PATIENCE" ""); then
        e2e_shot "no-popup"
        e2e_fail "a right press on $what at strip ($x,$y) opened no popup menu within $E2E_PATIENCE s"
        return 1
    fi
    read -r px py _ < <(e2e_geometry "$popup")
    e2e_check_near "popup's left edge at the pointer ($what)" $((E2E_STRIP_X + x)) "$px" 3
    e2e_check_near "popup's top edge at the pointer ($what)" $((E2E_STRIP_Y + y)) "$py" 3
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
if expect_popup_at "the bare strip" 210 20; then
    read -r mx _ mw mh < <(e2e_geometry "$popup")
    e2e_key Up Up Right
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if sub=$(e2e_wait_new_popup "$E2E_PATIENCE" "$popup"); then
        read -r sx _ < <(e2e_geometry "$sub")
        E2E_CHECKS=$((E2E_CHECKS + 1))
        ((sx >= mx + mw - 10)) || e2e_fail "submenu at x $sx, expected right of the popup (x $mx, width $mw)"
        e2e_key Escape
        E2E_CHECKS=$((E2E_CHECKS + 1))
        e2e_wait "$E2E_PATIENCE" e2e_window_gone "$sub" || e2e_fail "Escape did not close the submenu"
        e2e_window_shown "$popup" || e2e_fail "Escape in the submenu closed the whole popup too"
    else
        e2e_shot "no-submenu"
        e2e_fail "Up, Up, Right in the popup (${mw}x${mh}) opened no submenu: expected" \
            "\"Remove Icon Toolbar\" to be a submenu just above the separator and \"&Restore Toolbar\""
    fi
    close_popup "$popup" "the bare strip"
fi

for place in "the hint text:300 16" "separator 1:89 15" "the gripper:3 15" "the top border:300 0"; do
    # shellcheck disable=SC2086 # two coordinates
    expect_popup_at "${place%:*}" ${place#*:} && close_popup "$popup" "${place%:*}"
done

E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_window_shown "$E2E_WIN" || e2e_fail "the main window is gone after the popups"
e2e_close_main_and_expect_exit 0
e2e_finish
