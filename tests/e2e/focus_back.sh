#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Back from every way out of the main window that the keyboard takes (a menu of the menu bar, a
# command on it chosen by its access key or by walking the bar, a message box, the popup, both
# dialogs), the focus is on the icon it was on, as assistive technology reads it, and the arrow
# keys go on from there.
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

# shellcheck disable=SC2317 # run through e2e_wait
focus_is() { [[ $(client focused 2>/dev/null) == "$1" ]]; }
# expect_focus WHAT ICON: the icon ICON alone reports the focus.
expect_focus() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" focus_is "push button|$2" ||
        e2e_fail "$1: expected the focus on $2, found: $(client focused 2>&1 | tr '\n' ' ')"
}
# window_then KEYS... -- TITLE CLOSING...: the keys open a window titled TITLE, which the CLOSING
# keys close again (close-box: the window manager's close, as the close box sends it); then the
# main window is the active one.
window_then() {
    local keys=() win
    while [[ $1 != -- ]]; do keys+=("$1"); shift; done
    shift
    local title=$1
    shift
    e2e_key "${keys[@]}"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! win=$(e2e_wait_new_window "^$title\$" "$E2E_PATIENCE" "$E2E_WIN"); then
        e2e_fail "${keys[*]} opened no window $title"
        return 1
    fi
    e2e_wait "$E2E_PATIENCE" e2e_active_is "$win"
    if [[ $1 == close-box ]]; then
        wmctrl -i -c "$win" || e2e_fail "the window manager refused to close $title"
    else
        e2e_key "$@"
    fi
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$win" || e2e_fail "$* did not close $title"
    e2e_wait "$E2E_PATIENCE" e2e_active_is "$E2E_WIN" || e2e_fail "the main window did not come back from $title"
}

e2e_key Tab Right
expect_focus "Tab, Right" Undo

# Each path ends where it began, on Undo; Right then moves on to Redo and Left back.
path() {
    local what=$1
    shift
    "$@"
    expect_focus "back from $what" Undo
    e2e_key Right
    expect_focus "Right after $what" Redo
    e2e_key Left
    expect_focus "Left after $what" Undo
}
# shellcheck disable=SC2317 # run through path
menu_and_back() {
    local before
    before=$(e2e_popup_list)
    e2e_key "$@"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait_new_popup "$E2E_PATIENCE" "$before" >/dev/null || e2e_fail "$* opened no menu"
    e2e_key Escape Escape
    e2e_wait "$E2E_PATIENCE" e2e_no_popups || e2e_fail "Escape, Escape left a menu open"
}
path "About by its access key" window_then alt+a -- Tessavine Return
path "About by walking the menu bar" window_then alt Left Return -- Tessavine Return
path "the palette by its access key" straight_to Sample Form2 alt+p -- Form2 alt+o
path "the palette by walking the menu bar" window_then alt Left Left Return -- Form2 alt+o
path "the palette closed by its close box" window_then alt Left Left Return -- Form2 close-box
path "the File menu" menu_and_back alt+f
path "the View menu" menu_and_back alt+f Right
path "the menu bar, left with Alt" e2e_key alt alt
path "the menu bar, left with Escape" e2e_key alt Escape
path "the popup" menu_and_back shift+F10
# straight_to FIRST TITLE KEYS... -- CLOSING...: the keys open the dialog TITLE with the focus
# straight on its control FIRST: the menu closes before the window manager has made the dialog
# active, and nothing on the way says that the main window, an icon in it or the menu's item has
# the focus again; the closing keys close it.
# shellcheck disable=SC2317 # run through path
straight_to() {
    local first=$1 title=$2 watcher passing
    shift 2
    client focus-path "$first" >"$E2E_TMP/focus-path" 2>&1 &
    watcher=$!
    e2e_wait "$E2E_PATIENCE" grep -qx ready "$E2E_TMP/focus-path"
    window_then "$@"
    wait "$watcher"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    passing=$(grep -v -e '^ready$' -e "^activate|dialog|$title\$" -e '^deactivate|frame|Tessavine$' \
        -e "^focus|[^|]*|$first\$" "$E2E_TMP/focus-path")
    [[ -z $passing && $(tail -n 1 "$E2E_TMP/focus-path") == focus\|*\|"$first" ]] ||
        e2e_fail "from the main window to $title, the focus went: $(tr '\n' ' ' <"$E2E_TMP/focus-path")"
}
# From the popup, open before the watch begins.
# shellcheck disable=SC2317 # run through path
customize_from_popup() {
    local before
    before=$(e2e_popup_list)
    e2e_key shift+F10
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait_new_popup "$E2E_PATIENCE" "$before" >/dev/null || e2e_fail "Shift+F10 opened no popup"
    straight_to "Icon Open" Form1 c -- Form1 alt+o
}
path "the customize dialog" customize_from_popup
path "the customize dialog closed by its close box" window_then shift+F10 c -- Form1 close-box
e2e_key Left
expect_focus "Left" Cut
window_then space -- Tessavine Return
expect_focus "back from \"Click Cut\"" Cut

e2e_close_main_and_expect_exit 0
e2e_finish
