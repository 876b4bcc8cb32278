#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Access keys with a Russian keyboard layout active, as a user of that layout meets them: the keys
# that type the letters on a US layout (xdotool sends them by key code, so the layout decides the
# letter) choose the popup's items, open the menus and their items, and press the dialogs' buttons;
# Alt+letter shortcuts keep working too. On X11, and on Wayland through weston.
# E2E_LIB names the library that sets up the desktop: lib.sh (X11) or wayland_lib.sh.
# E2E_XKB_LAYOUT names the layouts: Russian with US beside it unless told otherwise; with Russian
# alone no layout types a Latin letter, and still every access key answers.
export E2E_XKB_LAYOUT=${E2E_XKB_LAYOUT:-ru,us}
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/${E2E_LIB:-lib.sh}"
e2e_start "$@"

# Key codes of the letters on a US layout (xkb: the Linux input code plus 8).
KEY_A=38 KEY_C=54 KEY_R=27 KEY_F=41 KEY_H=43 KEY_O=32 KEY_P=33

# On X11 the window manager keeps the X server from resetting, so the layout stays set for the
# program; weston has taken it at its start.
if [[ ${E2E_PLATFORM:-x11} != wayland ]]; then
    setxkbmap -layout "$E2E_XKB_LAYOUT" || e2e_die "setxkbmap could not set the Russian layout"
fi
# shellcheck disable=SC2317 # run through e2e_wait
has_keyboard() {
    if [[ ${E2E_PLATFORM:-x11} == wayland ]]; then e2e_wl_is_active "$1"; else e2e_active_is "$1"; fi
}

# A dialog just opened takes the keyboard, and Alt with the key of O ("&OK") closes it.
ok_closes() {
    local window=$1 name=$2
    e2e_wait "$E2E_PATIENCE" has_keyboard "$window" || e2e_fail "$name did not take the keyboard"
    e2e_key "alt+$KEY_O"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$window" || e2e_fail "Alt and the key of O left $name open"
}

e2e_check "active layouts" "$E2E_XKB_LAYOUT" "$(setxkbmap -query | awk '$1 == "layout:" { print $2 }')"
e2e_settle

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"

# The strip's popup: the key of C chooses "&Customize Toolbar", which opens the customize dialog.
if e2e_expect_popup_at "the bare strip" 210 20; then
    e2e_key "$KEY_C"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if form1=$(e2e_wait_new_window '^Form1$' "$E2E_PATIENCE"); then
        ok_closes "$form1" Form1
    else
        e2e_shot no-form1
        e2e_fail "the key of C in the popup opened no customize dialog"
    fi
fi
e2e_check "popups left open" "" "$(e2e_popup_list)"

# The key of R chooses "&Restore Toolbar": the first icon comes off and the strip closes up.
e2e_focus_main
if e2e_expect_popup_at "the bare strip, for Restore Toolbar" 210 20; then
    e2e_key "$KEY_R"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "the key of R left the popup open"
    e2e_expect_separator_at 66 restored-by-r
fi

# The menu bar with Alt held, and once Alt alone has put the keyboard in it: the key of F opens
# "&File" either way; in the View menu the key of H chooses "&Hide Toolbar".
for way in held alone; do
    e2e_focus_main
    before=$(e2e_popup_list)
    if [[ $way == held ]]; then
        key=alt+$KEY_F
    else
        e2e_key alt
        key=$KEY_F
    fi
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if e2e_key_opening_popup "$before" "$key" >/dev/null; then
        # Escape closes the menu and a second one leaves the menu bar, once the menu has let the
        # keyboard go: until then the closing menu's window takes the keys, and drops them.
        e2e_key Escape
        E2E_CHECKS=$((E2E_CHECKS + 1))
        e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "Escape left the File menu open (Alt $way)"
        e2e_key Escape
    else
        e2e_shot "no-file-menu-$way"
        e2e_fail "the key of F with Alt $way opened no File menu"
        e2e_key Escape
    fi
done
# The View menu by the key of F, then Right: a letter named to xdotool would need a key of its own
# that only the X server, not weston, is told of, when no active layout types it.
e2e_focus_main
before=$(e2e_popup_list)
if file=$(e2e_key_opening_popup "$before" "alt+$KEY_F"); then
    e2e_key_opening_popup "$before $file" Right >/dev/null || e2e_fail "the View menu did not open"
else
    e2e_fail "Alt and the key of F opened no File menu before the View menu"
fi
e2e_key "$KEY_H"
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "the key of H left the View menu open"
e2e_settle
e2e_shot strip-hidden
E2E_CHECKS=$((E2E_CHECKS + 1))
! e2e_find_strip || e2e_fail "the key of H in the View menu left the strip shown"

# Alt and the key of P open the palette dialog, whose "&OK" closes it again.
e2e_focus_main
e2e_key "alt+$KEY_P"
E2E_CHECKS=$((E2E_CHECKS + 1))
if form2=$(e2e_wait_new_window '^Form2$' "$E2E_PATIENCE"); then
    ok_closes "$form2" Form2
else
    e2e_fail "Alt and the key of P opened no palette dialog"
fi

# Alt and the key of A show the About box, which Return closes.
e2e_focus_main
e2e_key "alt+$KEY_A"
E2E_CHECKS=$((E2E_CHECKS + 1))
if about=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN"); then
    e2e_wait "$E2E_PATIENCE" has_keyboard "$about" || e2e_fail "the About box did not take the keyboard"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$about" || e2e_fail "Return left the About box open"
else
    e2e_fail "Alt and the key of A showed no About box"
fi

e2e_close_main_and_expect_exit 0
e2e_finish
