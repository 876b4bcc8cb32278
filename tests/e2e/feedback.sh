#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Pointer feedback with the real pointer: the hover frame around cut and its removal over the bare
# strip, the frame under a closing popup, the greyed printer while pressed, and the "Click Cut"
# message box, once for a double-click, wide enough for the window manager to show its title whole.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
bg=$(e2e_strip_pixel 210 20)
# The active main window shows "Tessavine" whole in its wide title bar; a message box's title bar,
# beside its icon and buttons, must show the same (the window manager may take a moment to
# decorate the box).
main_title=$(e2e_title_ink "$E2E_WIN")
E2E_CHECKS=$((E2E_CHECKS + 1))
((${main_title%% *} >= 20)) || e2e_fail "no title text in the main window's title bar: $main_title"
# shellcheck disable=SC2317 # run through e2e_wait
box_title_whole() {
    e2e_shot click-cut
    [[ $(e2e_title_ink "$box") == "$main_title" ]]
}

# Cut's frame spans strip pixels 7..26 across and 6..25 down: its fill shows in the margin around
# the icon and its window-text edge around that.
e2e_strip_pointer 17 16
e2e_settle
e2e_shot hover-cut
e2e_expect_strip_rect "cut's frame fill above the icon" 8 7 25 7 "$E2E_FRAME_BLUE"
e2e_expect_strip_rect "cut's frame fill left of the icon" 8 7 8 24 "$E2E_FRAME_BLUE"
e2e_expect_strip_rect "cut's frame edge" 7 6 26 6 000000
e2e_expect_strip_none "only one frame shows" 27 0 592 28 "$E2E_FRAME_BLUE"

e2e_strip_pointer 210 20
e2e_settle
e2e_shot bare
e2e_expect_strip_none "no frame over the bare strip" 0 0 592 28 "$E2E_FRAME_BLUE"
e2e_expect_strip_rect "cut's frame margin is background again" 8 7 25 7 "$bg"

# A popup opened over cut closes under a pointer that has come to rest on the icon: its frame
# shows, and only it, whether the window system sends a move after the pointer's entry or not.
# shellcheck disable=SC2317 # run through e2e_wait
cut_frame_shows() {
    e2e_shot popup-closed-over-cut
    [[ $(e2e_strip_rect 8 7 25 7 '!=' "$E2E_FRAME_BLUE" | cut -d' ' -f1) == 0 ]]
}
if e2e_expect_popup_at "the strip's top left corner, over the cut icon" 4 4; then
    e2e_strip_pointer 17 16
    e2e_settle
    e2e_key Escape
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "Escape left the popup over cut open"
    # The entry is an event like any other: under load it is handled after the screen has
    # stopped changing, so wait for the frame rather than for a still screen.
    e2e_wait "$E2E_PATIENCE" cut_frame_shows
    e2e_expect_strip_rect "cut's frame once the popup over it closed" 8 7 25 7 "$E2E_FRAME_BLUE"
    e2e_expect_strip_none "only cut's frame shows" 27 0 592 28 "$E2E_FRAME_BLUE"
fi
e2e_strip_pointer 210 20
e2e_settle

# The normal printer has a yellow lamp; the pressed one is drawn in greys only.
yellow_in_print() { e2e_strip_rect 96 8 111 23 '==' FFFF00 | cut -d' ' -f1; }
e2e_strip_pointer 104 16
e2e_settle
e2e_shot print-normal
normal=$(yellow_in_print)
E2E_CHECKS=$((E2E_CHECKS + 1))
((normal > 0)) || e2e_fail "the printer shows no yellow lamp before it is pressed"
xdotool mousedown 1
e2e_settle
e2e_shot print-pressed
e2e_check "yellow pixels in the printer while pressed" 0 "$(yellow_in_print)"
e2e_expect_strip_some "the pressed printer is still drawn" 96 8 111 23 "$E2E_FRAME_GREYBLUE" 20
xdotool mouseup 1
e2e_settle
e2e_shot print-released
e2e_check "yellow pixels in the printer after release" "$normal" "$(yellow_in_print)"

# A click on cut opens a message box titled with the program's name; OK closes it.
e2e_strip_pointer 17 16
e2e_click 1
E2E_CHECKS=$((E2E_CHECKS + 1))
if box=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN"); then
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" box_title_whole ||
        e2e_fail "the \"Click Cut\" box ($(e2e_geometry "$box")) shows its title as" \
            "$(e2e_title_ink "$box") title-text pixels and span; the main window shows $main_title"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$box" || e2e_fail "OK did not close the \"Click Cut\" box"
    # The click took cut's frame away, and the pointer has not moved since: none shows until it
    # moves. Then cut's own shows again.
    e2e_wait "$E2E_PATIENCE" e2e_active_is "$E2E_WIN" || e2e_fail "the main window did not come back"
    e2e_settle
    e2e_shot after-box-unmoved
    e2e_expect_strip_none "no frame after the box, the pointer unmoved on cut" 0 0 592 28 "$E2E_FRAME_BLUE"
    e2e_strip_pointer 18 16
    e2e_settle
    e2e_shot after-box-moved
    e2e_expect_strip_rect "cut's frame once the pointer moves again" 8 7 25 7 "$E2E_FRAME_BLUE"
else
    e2e_shot no-box
    e2e_fail "a click on cut opened no window titled \"Tessavine\""
fi
e2e_focus_main
e2e_strip_pointer 210 20
e2e_settle
e2e_shot after-box
e2e_expect_strip_none "no frame after the box" 0 0 592 28 "$E2E_FRAME_BLUE"

# A double-click on cut is one click: one "Click Cut" box, and none after it is closed.
e2e_strip_pointer 17 16
xdotool click --repeat 2 --delay 60 1
E2E_CHECKS=$((E2E_CHECKS + 1))
if box=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN"); then
    e2e_settle
    e2e_check "message boxes after a double-click on cut" 1 \
        "$(e2e_visible_windows '^Tessavine$' | grep -cv "^$E2E_WIN\$")"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$box" || e2e_fail "Return did not close the \"Click Cut\" box"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if again=$(e2e_wait_new_window '^Tessavine$' 2 "$E2E_WIN"); then
        e2e_fail "a second \"Click Cut\" box (window $again) followed the double-click"
    fi
else
    e2e_shot no-box-after-double-click
    e2e_fail "a double-click on cut opened no \"Click Cut\" box"
fi
e2e_focus_main

e2e_close_main_and_expect_exit 0
e2e_finish
