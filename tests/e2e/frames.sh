#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the window manager offers on each window's frame. Form1, Form2 and the "Click Cut" box ask
# for a title bar with a close box only and a size that cannot change, and the two dialogs for no
# taskbar entry; the main window keeps every button. The close box closes each of them.
#
# Runs under openbox (the default) and under fluxbox (E2E_WM=fluxbox). Both read the Motif hints
# for moving and resizing, and fluxbox for every button; openbox keeps a minimise button on every
# dialog whatever it asks (it iconifies the dialog together with the main window), so there only
# the minimise action is left unchecked. Under fluxbox the title bars are counted on a screenshot.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

# Motif hint bits.
FUNC_ALL=1 FUNC_RESIZE=2 FUNC_MINIMIZE=8 FUNC_MAXIMIZE=16 FUNC_CLOSE=32
DECOR_ALL=1 DECOR_RESIZEH=4 DECOR_TITLE=8 DECOR_MINIMIZE=32 DECOR_MAXIMIZE=64

# actions WINDOW: the window manager's allowed actions, " MOVE CLOSE ... ", without the prefix.
actions() {
    echo " $(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= *//p' |
        sed 's/_NET_WM_ACTION_//g; s/,//g') "
}

# states WINDOW: the window's _NET_WM_STATE atoms, " _NET_WM_STATE_MODAL ... ".
states() { echo " $(xprop -id "$1" _NET_WM_STATE | sed -n 's/.*= *//p' | tr -d ',') "; }

# expect_actions NAME WINDOW "PRESENT..." "ABSENT...": allowed actions present and absent.
expect_actions() {
    local seen action
    seen=$(actions "$2")
    for action in $3; do
        E2E_CHECKS=$((E2E_CHECKS + 1))
        [[ $seen == *" $action "* ]] || e2e_fail "$1: the window manager does not allow $action:$seen"
    done
    for action in $4; do
        E2E_CHECKS=$((E2E_CHECKS + 1))
        [[ $seen != *" $action "* ]] || e2e_fail "$1: the window manager allows $action:$seen"
    done
}

# expect_fixed_dialog NAME WINDOW TASKBAR: the hints a dialog gives and what the window manager
# makes of them. TASKBAR is "skipped" or "listed".
expect_fixed_dialog() {
    local name=$1 win=$2 flags functions decorations minimum maximum
    # xprop writes the words in hexadecimal; the shell reads them as numbers, not every awk does.
    read -r flags functions decorations _ < <(xprop -id "$win" _MOTIF_WM_HINTS |
        sed -n 's/.*= *//p' | tr ',' ' ')
    flags=$((flags)) functions=$((functions)) decorations=$((decorations))
    e2e_log "$name: Motif flags $flags, functions $functions, decorations $decorations"
    e2e_check "$name: Motif hints give functions and decorations" 3 "$((flags & 3))"
    e2e_check "$name: Motif functions without all, resize, minimise, maximise" 0 \
        "$((functions & (FUNC_ALL | FUNC_RESIZE | FUNC_MINIMIZE | FUNC_MAXIMIZE)))"
    e2e_check "$name: Motif functions with close" "$FUNC_CLOSE" "$((functions & FUNC_CLOSE))"
    e2e_check "$name: Motif decorations without all, resize handles, minimise, maximise" 0 \
        "$((decorations & (DECOR_ALL | DECOR_RESIZEH | DECOR_MINIMIZE | DECOR_MAXIMIZE)))"
    e2e_check "$name: Motif decorations with a title bar" "$DECOR_TITLE" "$((decorations & DECOR_TITLE))"

    minimum=$(xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*minimum size: *//p')
    maximum=$(xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*maximum size: *//p')
    e2e_check "$name: the largest size is the smallest" "$minimum" "$maximum"

    local absent="RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT"
    [[ $E2E_WM == openbox ]] || absent+=" MINIMIZE"
    expect_actions "$name" "$win" "CLOSE MOVE" "$absent"

    local taskbar=listed
    [[ $(states "$win") != *" _NET_WM_STATE_SKIP_TASKBAR "* ]] || taskbar=skipped
    e2e_check "$name: taskbar entry" "$3" "$taskbar"
}

# title_buttons WINDOW: the buttons on the right half of the window's title bar in the last
# screenshot, as fluxbox's default style draws them: solid squares, so runs of one colour at least
# 10 pixels long along the bar's middle row, in a colour other than the bar's own (its commonest).
title_buttons() {
    local x y w left right top width half
    read -r x y w _ < <(e2e_geometry "$1")
    read -r left right top _ < <(e2e_frame_extents "$1")
    width=$((w + left + right))
    half=$((width / 2))
    convert "$E2E_SHOT" -crop "${half}x1+$((x - left + width - half))+$((y - top / 2))" +repage \
        -alpha off -depth 8 rgb:- | od -An -v -tx1 -w3 | awk '
        { c[NR] = $1 $2 $3; n[$1 $2 $3]++ }
        END {
            for (k in n) if (n[k] > most) { most = n[k]; bar = k }
            for (i = 1; i <= NR; i = j) {
                for (j = i; j <= NR && c[j] == c[i]; j++) {}
                if (c[i] != bar && j - i >= 10) buttons++
            }
            print buttons + 0
        }'
}

# expect_title_buttons NAME WINDOW COUNT: under fluxbox, what the title bar shows.
expect_title_buttons() {
    [[ $E2E_WM == fluxbox ]] || return 0
    e2e_shot "title-${1//[^A-Za-z0-9]/}"
    e2e_check "$1: buttons on the title bar" "$3" "$(title_buttons "$2")"
}

# close_by_frame NAME WINDOW: the window manager's close, as the close box sends it.
close_by_frame() {
    wmctrl -i -c "$2" || e2e_fail "$1: the window manager refused to close it"
    e2e_wait "$E2E_PATIENCE" e2e_window_gone "$2" || e2e_fail "$1: still shown after its close box"
}

e2e_log "window manager: $E2E_WM"
expect_actions "main window" "$E2E_WIN" "CLOSE MOVE RESIZE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT" ""
E2E_CHECKS=$((E2E_CHECKS + 1))
[[ $(states "$E2E_WIN") != *" _NET_WM_STATE_SKIP_TASKBAR "* ]] ||
    e2e_fail "the main window is kept out of the taskbar"
expect_title_buttons "main window" "$E2E_WIN" 3

e2e_shot start
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"

e2e_strip_pointer 210 20 # the bare strip
xdotool click --repeat 2 --delay 60 1
form1=$(e2e_wait_new_window '^Form1$' "$E2E_PATIENCE") ||
    e2e_die "a double-click on the bare strip opened no window 'Form1'"
e2e_wait "$E2E_PATIENCE" e2e_window_shown "$form1"
expect_fixed_dialog Form1 "$form1" skipped
expect_title_buttons Form1 "$form1" 1
close_by_frame Form1 "$form1"

e2e_focus_main
e2e_key alt+p # "&Palet Color"
form2=$(e2e_wait_new_window '^Form2$' "$E2E_PATIENCE") || e2e_die "alt+p opened no window 'Form2'"
e2e_wait "$E2E_PATIENCE" e2e_window_shown "$form2"
expect_fixed_dialog Form2 "$form2" skipped
expect_title_buttons Form2 "$form2" 1
close_by_frame Form2 "$form2"

e2e_focus_main
e2e_strip_pointer 17 16 # cut
e2e_click 1
box=$(e2e_wait_new_window '^Tessavine$' "$E2E_PATIENCE" "$E2E_WIN") ||
    e2e_die "a click on cut opened no message box"
e2e_wait "$E2E_PATIENCE" e2e_window_shown "$box"
expect_fixed_dialog '"Click Cut" box' "$box" listed
expect_title_buttons '"Click Cut" box' "$box" 1
close_by_frame '"Click Cut" box' "$box"

e2e_close_main_and_expect_exit 0
e2e_finish
