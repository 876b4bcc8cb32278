#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main window at start: its title, its size, centred on the screen to the pixel; closing it through the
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

# Centred to the pixel: the whole frame, the window manager's border included, in the middle of
# the screen's work area (the whole screen here: no panel reserves any of it), an odd pixel left
# over going right and down.
read -r left right top bottom < <(e2e_frame_extents "$E2E_WIN")
read -r area_x area_y area_w area_h < <(xprop -root -notype _NET_WORKAREA |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
[[ -n ${area_h:-} ]] || { area_x=0 area_y=0 area_w=$E2E_SCREEN_W area_h=$E2E_SCREEN_H; }
outer_w=$((E2E_CLIENT_W + left + right))
outer_h=$((E2E_CLIENT_H + top + bottom))
e2e_check "frame's left edge, centred in the work area" \
    $((area_x + (area_w - outer_w) / 2)) $((E2E_CLIENT_X - left))
e2e_check "frame's top edge, centred in the work area" \
    $((area_y + (area_h - outer_h) / 2)) $((E2E_CLIENT_Y - top))

e2e_close_main_and_expect_exit 0
e2e_finish
