#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program at scale factor 2 against itself at scale 1: the strip, with cut's frame shown
# by the pointer, is the exact double of the scale-1 strip (the hint text aside, which is drawn at
# the screen's own resolution); the pointer finds cut where its double is drawn; the bottom
# toolbar's pictures are doubled without a blended colour.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

TOOLBAR_W=120 # logical pixels from the toolbar's left end: its four buttons and the separator

# Points at cut, waits for the paint, and keeps the strip and the toolbar as pixel files
# STRIP_FILE and TOOLBAR_FILE. $1 is the scale.
look() {
    local n=$1
    e2e_shot "scale$n-start"
    e2e_find_strip || e2e_die "no strip top border at scale $n"
    # The finder stops at the dark border's last row, which is 2 rows deep at scale 2.
    E2E_STRIP_Y=$((E2E_STRIP_Y - (n - 1)))
    e2e_strip_pointer $((17 * n)) $((16 * n))
    e2e_settle
    e2e_shot "scale$n-cut"
    STRIP_FILE=$(e2e_region_pixels "$E2E_STRIP_X" "$E2E_STRIP_Y" "$E2E_CLIENT_W" $((29 * n)))
    TOOLBAR_FILE=$(e2e_region_pixels "$E2E_CLIENT_X" $((E2E_CLIENT_Y + E2E_CLIENT_H - 24 * n)) \
        $((TOOLBAR_W * n)) $((24 * n)))
}

# frame_shown_after_move DX: moves from the bare strip to device column DX of cut's row at scale 2
# and prints "yes" when cut's frame shows (its fill at logical pixel 8,7).
frame_shown_after_move() {
    e2e_strip_pointer 420 40
    e2e_strip_pointer "$1" 32
    e2e_settle
    e2e_shot "hit-$1"
    if [[ $(e2e_strip_pixel 16 14) == "$E2E_FRAME_BLUE" ]]; then echo yes; else echo no; fi
}

look 1
ONE_STRIP=$STRIP_FILE
ONE_TOOLBAR=$TOOLBAR_FILE
ONE_W=$E2E_CLIENT_W
e2e_close_main_and_expect_exit 0

export QT_SCALE_FACTOR=2
e2e_start_program
look 2
e2e_check "client width at scale 2" $((ONE_W * 2)) "$E2E_CLIENT_W"

# Every device pixel outside the hint label is its scale-1 pixel's colour.
E2E_CHECKS=$((E2E_CHECKS + 1))
result=$(awk -v lx0=224 -v ly0=8 -v lx1=545 -v ly1=24 '
    FNR == NR { one[$1 " " $2] = $3; next }
    {
        x = int($1 / 2); y = int($2 / 2)
        if (x >= lx0 && x <= lx1 && y >= ly0 && y <= ly1) next
        if ($3 != one[x " " y]) {
            if (n < 3) ex = ex sprintf(" (%d,%d)=%s, scale 1 (%d,%d)=%s;", $1, $2, $3, x, y, one[x " " y])
            n++
        }
    }
    END { print n + 0 ex }' "$ONE_STRIP" "$STRIP_FILE")
[[ ${result%% *} == 0 ]] ||
    e2e_fail "the scale-2 strip is not the double of the scale-1 strip: ${result%% *} pixels differ, e.g.${result#* }"

# The pointer reaches cut on its double: its first and last device columns take the move, the
# columns just outside it do not. The X server reports device pixels, and Qt rounds them to whole
# logical pixels, so each check stands on an even column, where that rounding is exact.
for move in 16:no 18:yes 48:yes 50:no; do
    e2e_check "cut's frame after a move to device column ${move%:*}" "${move#*:}" \
        "$(frame_shown_after_move "${move%:*}")"
done

# The toolbar's pictures bring no colour that the scale-1 toolbar lacks: nothing is blended.
E2E_CHECKS=$((E2E_CHECKS + 1))
result=$(awk 'FNR == NR { one[$3] = 1; next }
    !($3 in one) { if (!($3 in seen) && n < 3) ex = ex " " $3; seen[$3] = 1; n++ }
    END { print n + 0 ex }' "$ONE_TOOLBAR" "$TOOLBAR_FILE")
[[ ${result%% *} == 0 ]] ||
    e2e_fail "the scale-2 toolbar shows ${result%% *} pixels in colours the scale-1 toolbar has not, e.g.${result#* }"
# And the scissors stay black, as many pixels as four times the scale-1 count.
black1=$(awk '$3 == "000000"' "$ONE_TOOLBAR" | wc -l)
black2=$(awk '$3 == "000000"' "$TOOLBAR_FILE" | wc -l)
e2e_check "black toolbar pixels at scale 2, four for each at scale 1" $((black1 * 4)) "$black2"

e2e_close_main_and_expect_exit 0
e2e_finish
