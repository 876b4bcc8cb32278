#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The strip's positions across a restart: closed up without the cut icon, the program writes
# "-210" for it, and the next start comes back closed up, with the cut icon's last sliver showing
# at the strip's left edge and answering the pointer. A file kept by hand with the same keys comes
# back byte for byte.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

conf=$XDG_CONFIG_HOME/Tessavine/Tessavine.conf

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
bg=$(e2e_strip_pixel 210 20)
e2e_check "strip pixel (0,20) at a first start" "$bg" "$(e2e_strip_pixel 0 20)"

e2e_strip_pointer 210 20
before=$(e2e_popup_list)
e2e_click 3
popup=$(e2e_wait_new_popup "$E2E_PATIENCE" "$before") || e2e_die "a right press on the strip opened no popup"
e2e_key Up Up Right
e2e_wait_new_popup "$E2E_PATIENCE" "$popup" >/dev/null || e2e_die "the popup's submenu did not open"
e2e_key Return
e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_die "the popup stayed open after choosing Open Icon"

e2e_close_main_and_expect_exit 0
[[ -f $conf ]] || e2e_die "closing the window wrote no $conf"

# value SECTION KEY: the text stored under the key, as the file spells it.
value() { awk -v s="[$1]" -v k="$2" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
                                      in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$conf"; }
e2e_check "ImageToolbar/MainLeft4" -210 "$(value ImageToolbar MainLeft4)"
e2e_check "ImageToolbar/MainLeft8" 130 "$(value ImageToolbar MainLeft8)"
e2e_check "Shape5/MainLeft0" -190 "$(value Shape5 MainLeft0)"
e2e_check "Line3X1/MainLeft" 1010 "$(value Line3X1 MainLeft)"
e2e_check "keys written" 22 "$(grep -c '^[^[].*=' "$conf")"

e2e_start_program
e2e_shot restarted
e2e_find_strip || e2e_die "no strip after the restart"
e2e_expect_strip_rect "separator 1 dark column after the restart" 66 8 66 22 "$E2E_GREY"
e2e_expect_strip_rect "separator 1 light column after the restart" 67 8 67 22 "$E2E_WHITE"
# Cut sits at -210 twips: its picture's last columns fall on the strip's first pixels.
e2e_check "cut's drop shadow at strip pixel (0,20)" "$E2E_GREY" "$(e2e_strip_pixel 0 20)"

e2e_strip_pointer 0 16
e2e_settle
e2e_shot sliver-hover
e2e_expect_strip_rect "cut's frame, restored at -190, shows left of the gripper bar" 4 7 5 24 "$E2E_FRAME_BLUE"
# Its outline is whole where it lies on the strip, though the frame starts left of it: the right
# column, and the top and bottom rows right of the gripper bar, corners included.
e2e_expect_strip_rect "cut's frame outline, right column" 6 6 6 25 000000
e2e_expect_strip_rect "cut's frame outline, top row" 4 6 6 6 000000
e2e_expect_strip_rect "cut's frame outline, bottom row" 4 25 6 25 000000

e2e_close_main_and_expect_exit 0
e2e_check "ImageToolbar/MainLeft4 after the second run" -210 "$(value ImageToolbar MainLeft4)"

# The same keys in a file kept by hand (comments, blank lines, another program's section, CR-LF,
# a last line that runs on): a start and a close that move nothing leave it byte for byte.
hand=$E2E_TMP/hand.conf
{
    printf '; kept by hand\r\n# and this = too\r\n\r\n[Other] notes\r\nurl=http://h/p?q=1;r=2\r\n\r\n'
    sed -e 's/$/\r/' -e 's/^\(\[.*\]\)\r$/\1  ; a section\r/' "$conf"
    printf 'last=x\\\r\n'
} >"$hand"
cp "$hand" "$conf"
e2e_start_program
e2e_find_strip || e2e_die "no strip with the hand-kept file"
e2e_check "cut's drop shadow at strip pixel (0,20) with the hand-kept file" "$E2E_GREY" "$(e2e_strip_pixel 0 20)"
e2e_close_main_and_expect_exit 0
e2e_check "the hand-kept file after a start and a close" same "$(cmp -s "$hand" "$conf" && echo same || echo changed)"
e2e_finish
