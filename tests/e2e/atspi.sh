#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a screen reader meets it, over the real accessibility bus: the strip is a tool
# bar named "Toolbar" of eight named push buttons where the icons are drawn, and its hint; pressing
# "Cut" through its action shows "Click Cut"; the bottom toolbar's buttons carry names too.
# The scenario runs itself on private buses first; everything they start ends with them.
if [[ ${1:-} != --on-bus ]]; then
    exec bash "$(dirname "${BASH_SOURCE[0]}")/../with_a11y_bus.sh" bash "${BASH_SOURCE[0]}" --on-bus "$@"
fi
shift
E2E_ACCESSIBILITY=1
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
client() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_client.py" "$@"; }
e2e_start "$@"

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
hint="Кликните правой кнопкой мыши или дабл кликом (Right Click)"

seen=$(client strip 2>&1) || e2e_die "the accessibility client could not read the strip: $seen"
e2e_log "the strip as assistive technology sees it:"
printf '  %s\n' "$seen"
# Roles and names, left to right; then the screen rectangles where the icons are drawn.
e2e_check "the strip's role, name and children" \
    "$(printf '%s\n' "tool bar|Toolbar" "push button|Cut" "push button|Undo" "push button|Redo" \
        "push button|Copy" "push button|Print" "push button|Paste" "push button|Delete" \
        "push button|Find" "label|$hint")" \
    "$(cut -d'|' -f1,2 <<<"$seen")"
rect_of() { awk -F'|' -v n="$1" '$2 == n { print $3 }' <<<"$seen"; }
e2e_check "the strip's rectangle" "$E2E_STRIP_X $E2E_STRIP_Y $E2E_CLIENT_W $E2E_STRIP_H" "$(rect_of Toolbar)"
for icon in "Cut 9" "Undo 28" "Copy 67" "Print 96" "Find 168"; do
    e2e_check "${icon% *}'s rectangle" "$((E2E_STRIP_X + ${icon#* })) $((E2E_STRIP_Y + 8)) 16 16" \
        "$(rect_of "${icon% *}")"
done

# The hint is shown text, read as text.
e2e_check "the hint read as text" "${#hint}|$hint" "$(client read "$hint" 2>&1)"

e2e_check "the bottom toolbar's buttons" "$(printf '%s\n' Cut Copy Paste Print)" "$(client toolbar 2>&1)"

# Pressing "Cut" as a screen reader does: the message box opens, and says so on the bus too.
out=$(client press Cut 2>&1) || e2e_fail "pressing Cut through its action failed: $out"
E2E_CHECKS=$((E2E_CHECKS + 1))
if box=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN"); then
    out=$(client text "Click Cut" 2>&1)
    e2e_check "the message box's text on the accessibility bus" "" "$out"
    e2e_key Return
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$box" || e2e_fail "Return did not close the \"Click Cut\" box"
else
    e2e_shot no-click-cut
    e2e_fail "the Press action on Cut opened no \"Click Cut\" box"
fi

# With the first icon taken off, the list follows at once.
e2e_strip_pointer 210 20
before=$(e2e_popup_list)
e2e_click 3
popup=$(e2e_wait_new_popup "$E2E_PATIENCE" "$before") || e2e_die "no popup for the layout change"
e2e_key Up Up Right Return # "Remove Icon Toolbar", then its first item "Open Icon"
e2e_wait "$E2E_PATIENCE" e2e_no_popups
e2e_settle
seen=$(client strip 2>&1)
e2e_check "the strip's children without the first icon" \
    "Undo Redo Copy Print Paste Delete Find $hint" "$(tail -n +2 <<<"$seen" | cut -d'|' -f2 | tr '\n' ' ' | sed 's/ $//')"
e2e_check "Undo's rectangle after closing up" "$((E2E_STRIP_X + 9)) $((E2E_STRIP_Y + 8)) 16 16" "$(rect_of Undo)"

# The palette's sample text is read whole, run by run, and its offsets count characters, also
# past the Basic Multilingual Plane: an emoji and mathematical letters are one offset each.
e2e_key alt+p
form2=$(e2e_wait_new_window '^Form2$' "$E2E_PATIENCE") || e2e_die "alt+p opened no window 'Form2'"
e2e_check "the sample read run by run" "5|Text1" "$(client read Sample 2>&1)"
wide="Smile 😀 and 𝒳 marks: 𝔸𝔹 ok"
out=$(client set-text Sample "$wide" 2>&1) || e2e_fail "setting the sample's text failed: $out"
each=$(/usr/bin/python3 -c 'import sys; t = sys.argv[1]; print("|".join([str(len(t))] + [c + "/" + c for c in t]))' "$wide")
e2e_check "the wide text one character at a time" "$each" "$(client characters Sample 2>&1)"
e2e_check "the wide text read run by run" "${#wide}|$wide" "$(client read Sample 2>&1)"
e2e_key alt+o
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait "$E2E_PATIENCE" e2e_window_gone "$form2" || e2e_fail "Alt+O did not close Form2"

e2e_close_main_and_expect_exit 0
e2e_finish
