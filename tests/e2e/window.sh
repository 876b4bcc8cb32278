#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main window at start: its title, its size, centred on the screen; closing it through the
# window manager ends the program cleanly.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_check "main window title" "Tessavine" "$(xdotool getwindowname "$E2E_WIN")"

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
e2e_check "client area width (px of 8895 twips)" "$E2E_CENTRAL_W" "$E2E_CLIENT_W"
e2e_check "height below the menu bar (px of 7065 twips)" "$E2E_CENTRAL_H" \
    "$((E2E_CLIENT_H - E2E_MENU_H))"

# Centred as far as the window manager's frame lets one tell: the program places its window before
# it knows the frame, so the client area may be off the screen's centre by up to the frame's size.
# Offsets are doubled to stay in whole pixels.
read -r left right top bottom < <(e2e_frame_extents "$E2E_WIN")
dx=$((2 * E2E_CLIENT_X + E2E_CLIENT_W - E2E_SCREEN_W))
dy=$((2 * E2E_CLIENT_Y + E2E_CLIENT_H - E2E_SCREEN_H))
slack_x=$((2 * (left + right) + 2))
slack_y=$((2 * (top + bottom) + 2))
E2E_CHECKS=$((E2E_CHECKS + 1))
if ((dx < -slack_x || dx > slack_x || dy < -slack_y || dy > slack_y)); then
    e2e_fail "window centred on the ${E2E_SCREEN_W}x${E2E_SCREEN_H} screen: client area at" \
        "$E2E_CLIENT_X,$E2E_CLIENT_Y size ${E2E_CLIENT_W}x${E2E_CLIENT_H}, frame extents" \
        "l$left r$right t$top b$bottom: its centre is off by x $((dx / 2)) y $((dy / 2))," \
        "more than the frame accounts for"
fi

e2e_close_main_and_expect_exit 0
e2e_finish
