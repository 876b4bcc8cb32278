#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The strip at a first start, pixel by pixel where it matters: top border, gripper, separators,
# icons and hint text at their design positions (15 twips to a pixel), all highlight frames hidden.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

e2e_shot strip
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
bg=$(e2e_strip_pixel 210 20)
e2e_log "strip at $E2E_STRIP_X,$E2E_STRIP_Y; background #$bg"
[[ $bg != "$E2E_GREY" && $bg != "$E2E_WHITE" ]] ||
    e2e_fail "the strip's background at (210,20) is #$bg, a colour of its lines"

# What each rectangle of the strip must be filled with, strip-relative and inclusive.
# "bg" is the pane's own background.
e2e_expect_strip_table "$bg" <<'TABLE'
top border, dark row|0 0 576 0|808080
top border, light row|0 1 576 1|FFFFFF
nothing right of the top border|578 0 592 1|bg
margin under the top border|0 2 592 4|bg
gripper, light line at the left edge|1 5 1 26|E0E0E0
gripper, light side of the bar|2 6 2 25|FFFFFF
gripper, dark side of the bar|3 6 3 26|808080
left of the gripper|0 2 0 28|bg
right of the gripper bar|4 5 4 25|bg
above the gripper bar|2 5 3 5|bg
separator 1, dark column|88 8 88 22|808080
separator 1, light column|89 8 89 22|FFFFFF
left of separator 1|83 2 87 28|bg
right of separator 1|90 2 95 28|bg
separator 2, dark column|192 8 192 22|808080
separator 2, light column|193 8 193 22|FFFFFF
left of separator 2|184 2 191 28|bg
between separator 2 and the hint|194 2 223 28|bg
above the icons|5 2 592 7|bg
below the icons and separators|5 25 223 28|bg
right of the hint|546 2 592 28|bg
between cut and undo|25 8 27 23|bg
between undo and redo|44 8 46 23|bg
between redo and copy|63 8 66 23|bg
between print and paste|112 8 119 23|bg
between paste and delete|136 8 143 23|bg
between delete and find|160 8 167 23|bg
TABLE

e2e_expect_strip_icons "$bg"

for frame in "$E2E_FRAME_BLUE" "$E2E_FRAME_GREYBLUE" "$E2E_FRAME_ORANGE"; do
    e2e_expect_strip_none "no highlight frame at start" 0 0 $((E2E_CLIENT_W - 1)) 28 "$frame"
done

# The strip is 29 rows high: the document area or its edge starts right under it.
e2e_check "strip's last row (28) at x 300" "$bg" "$(e2e_strip_pixel 300 28)"
E2E_CHECKS=$((E2E_CHECKS + 1))
[[ $(e2e_strip_pixel 300 29) != "$bg" ]] ||
    e2e_fail "the strip should end after 29 rows, but row 29 at x 300 is still its background #$bg"

e2e_close_main_and_expect_exit 0
e2e_finish
