#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# "Open Icon" from the real popup closes the strip up to the layout without the cut icon; chosen
# again, it opens the strip out to the layout with it.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"

# The popup's last item is "&Restore Toolbar", above it a separator and the submenu whose first
# item is "Open Icon": Up, Up reaches the submenu, Right opens it on its first item.
choose_open_icon() {
    local popup sub before
    e2e_strip_pointer 210 20
    before=$(e2e_popup_list)
    e2e_click 3
    popup=$(e2e_wait_new_popup "$E2E_PATIENCE" "$before") || e2e_die "a right press on the strip opened no popup"
    e2e_key Up Up Right
    sub=$(e2e_wait_new_popup "$E2E_PATIENCE" "$popup") || e2e_die "the popup's submenu did not open"
    e2e_key Return
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_die "the popup stayed open after choosing Open Icon"
    e2e_settle
}

expect_separators() {
    e2e_expect_strip_rect "separator 1 dark column ($1)" "$2" 8 "$2" 22 "$E2E_GREY"
    e2e_expect_strip_rect "separator 1 light column ($1)" $(($2 + 1)) 8 $(($2 + 1)) 22 "$E2E_WHITE"
    e2e_expect_strip_rect "separator 2 dark column ($1)" "$3" 8 "$3" 22 "$E2E_GREY"
    e2e_expect_strip_rect "separator 2 light column ($1)" $(($3 + 1)) 8 $(($3 + 1)) 22 "$E2E_WHITE"
}

# The printer is the only icon with yellow in it: its lamp tells where it stands.
expect_print_at() {
    local seen
    seen=$(e2e_strip_rect "$2" 8 $(($2 + 15)) 23 '==' FFFF00 | cut -d' ' -f1)
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((seen > 0)) || e2e_fail "the printer ($1 layout) is not in its box at x $2..$(($2 + 15))"
}

choose_open_icon
e2e_shot removed
expect_separators removed 66 169
expect_print_at removed 73

choose_open_icon
e2e_shot present
expect_separators present 86 188
expect_print_at present 95

e2e_close_main_and_expect_exit 0
e2e_finish
