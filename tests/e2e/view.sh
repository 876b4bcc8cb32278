#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# View > Hide/Show Toolbar: hiding the strip gives its 29 rows to the document area, showing it
# takes them back; the bottom toolbar stays where it is. Hide, show, hide, all from the keyboard
# (View has no access key: alt+f opens File, Right walks to View; Return runs its one item).
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_shot shown
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
strip_y=$E2E_STRIP_Y
menu_h=$E2E_MENU_H
x=$((E2E_CLIENT_X + 300))
mid=$((E2E_CLIENT_Y + E2E_CLIENT_H / 2))
doc=$(e2e_screen_pixel "$x" "$mid")
client_bottom=$((E2E_CLIENT_Y + E2E_CLIENT_H - 1))
e2e_log "strip at y $strip_y under a $menu_h-row menu bar; document area #$doc"

# The document area's rows along x 300, relative to the client area's top and bottom.
doc_rows() {
    read -r first last < <(e2e_column_run "$x" "$mid")
    doc_top=$((first - E2E_CLIENT_Y))
    doc_gap_bottom=$((client_bottom - last))
}

doc_rows
shown_top=$doc_top
shown_bottom=$doc_gap_bottom
E2E_CHECKS=$((E2E_CHECKS + 1))
((shown_top >= menu_h + E2E_STRIP_H && shown_top <= menu_h + E2E_STRIP_H + 2)) ||
    e2e_fail "document area should start right under the strip (row $((menu_h + E2E_STRIP_H))," \
        "give or take a 2-pixel edge); it starts at row $shown_top"
E2E_CHECKS=$((E2E_CHECKS + 1))
((shown_bottom >= E2E_TOOLBAR_H && shown_bottom <= E2E_TOOLBAR_H + 2)) ||
    e2e_fail "document area should end right over the ${E2E_TOOLBAR_H}-pixel bottom toolbar;" \
        "it leaves $shown_bottom rows under it"

toggle() {
    e2e_open_menu_bar_menu 2 >/dev/null || e2e_die "could not open the View menu with alt+f, Right"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "the View menu stayed open after Return"
    e2e_settle
}

for state in hidden shown hidden; do
    toggle
    e2e_shot "$state"
    doc_rows
    if [[ $state == hidden ]]; then
        E2E_CHECKS=$((E2E_CHECKS + 1))
        ! e2e_find_strip || e2e_fail "strip hidden: expected no top border, found one at y $E2E_STRIP_Y"
        e2e_check "strip hidden: document area's first row (below the menu bar)" \
            "$((shown_top - E2E_STRIP_H))" "$doc_top"
    else
        E2E_CHECKS=$((E2E_CHECKS + 1))
        e2e_find_strip || e2e_fail "strip shown again: no top border below the menu bar"
        e2e_check "strip shown again: its row on the screen" "$strip_y" "${E2E_STRIP_Y:-none}"
        e2e_check "strip shown again: document area's first row" "$shown_top" "$doc_top"
    fi
    e2e_check "strip $state: rows under the document area (bottom toolbar)" "$shown_bottom" "$doc_gap_bottom"
    e2e_check "strip $state: the colour at the document area's middle" "$doc" "$(e2e_screen_pixel "$x" "$mid")"
done

e2e_close_main_and_expect_exit 0
e2e_finish
