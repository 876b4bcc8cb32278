#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# "&About" on the menu bar (alt+a) opens a modal message box titled "Tessavine"; Return closes it
# and the main window carries on.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_focus_main
e2e_key alt+a
if box=$(e2e_wait_new_window '.' "$E2E_PATIENCE" "$E2E_WIN"); then
    e2e_shot about
    e2e_check "About box title" "Tessavine" "$(xdotool getwindowname "$box")"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
        e2e_fail "About box should be modal; its _NET_WM_STATE is: $(xprop -id "$box" _NET_WM_STATE)"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$box" || { e2e_shot "about-stays"; e2e_fail "Return did not close the About box"; }
else
    e2e_shot "no-about"
    e2e_fail "alt+a opened no window within $E2E_PATIENCE s; expected the About box titled \"Tessavine\""
fi

E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_window_shown "$E2E_WIN" || e2e_fail "the main window is gone after the About box"
e2e_close_main_and_expect_exit 0
e2e_finish
