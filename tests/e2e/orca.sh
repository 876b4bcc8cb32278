#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program with a real screen reader, headless: the screen reader runs on the scenario's own
# accessibility bus with no speech server, so that what it would speak goes to its debug log. The
# strip, the popup, a message box, both dialogs and the swatches are walked by keys, and each step
# is checked against what a user would hear: something for every step that changes something,
# the name and role of what has the focus, and nothing said twice.
# The scenario runs itself on private buses first; everything they start ends with them.
if [[ ${1:-} != --on-bus ]]; then
    exec bash "$(dirname "${BASH_SOURCE[0]}")/../with_a11y_bus.sh" bash "${BASH_SOURCE[0]}" --on-bus "$@"
fi
shift
E2E_ACCESSIBILITY=1
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
client() { /usr/bin/python3 "$here/atspi_client.py" "$@"; }
e2e_need_these_tools orca
e2e_start "$@"

ORCA_PID=
ORCA_LOG=$E2E_TMP/orca.log
# The screen reader goes first at the end, then whatever lib.sh started.
orca_stop() {
    [[ -n $ORCA_PID ]] || return 0
    e2e_kill TERM "$ORCA_PID"
    e2e_wait 5 e2e_gone "$ORCA_PID" || e2e_kill KILL "$ORCA_PID"
    wait "$ORCA_PID" 2>/dev/null
    ORCA_PID=
}
end_all() {
    local status=$?
    orca_stop
    (exit "$status")
    e2e_cleanup
}
trap end_all EXIT

# What the screen reader has spoken so far, one utterance a line. Keys it echoes (text ending in a
# blank, such as "tab ", spoken right where its log presents a keyboard event, or spoken at all
# while its log shows it handling a key, which it does before the program is given the key) are
# left out: they are what the user typed, not what the program said. Newer readers echo a key
# with no blank and no such line, inside that handling alone.
# Readers word the same facts differently from release to release, so each utterance comes without
# a closing full stop, with the role "button" as newer releases call it, "button", and the
# window's name alone, as newer readers say it, with the role of frame that older ones add. Newer
# readers also say a swatch's name and its state in one utterance: a wanted text is found within
# an utterance, and several may be found in one.
spoken() {
    awk '/^vvvvv PROCESS / { inkey = /KEY_(PRESSED|RELEASED)_EVENT/ }
        /^\^\^\^\^\^ PROCESS / { inkey = 0 }
        /Presenting keyboard event/ { key = NR }
        / - SPEECH OUTPUT: / && !inkey && (!key || NR - key > 3)' "$ORCA_LOG" 2>/dev/null |
        sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/p" |
        grep -v ' $' | sed 's/\.$//; s/ push button/ button/g; s/^Tessavine$/Tessavine frame/'
}
spoken_count() { spoken | wc -l; }

# Its home, settings and data are the scenario's own (lib.sh points HOME and XDG_* there), and so
# is the pgrep it asks for other screen readers (orca/pgrep).
E2E_ORCA_LOG=$ORCA_LOG PYTHONPATH=$here/orca PATH=$here/orca:$PATH orca --debug-file="$ORCA_LOG" \
    >"$E2E_TMP/orca-output.log" 2>&1 &
ORCA_PID=$!
e2e_track "$ORCA_PID"
heard_since() { spoken | tail -n +"$(($1 + 1))"; }
has_line() { heard_since "$1" | grep -qxF -- "$2"; }
# shellcheck disable=SC2317 # run through e2e_wait
on_or_gone() { has_line 0 "Screen reader on" || e2e_gone "$ORCA_PID"; }
e2e_wait 30 on_or_gone
has_line 0 "Screen reader on" ||
    e2e_die "the screen reader did not start$(e2e_gone "$ORCA_PID" && printf '; it has exited: %s' \
        "$(head -c 400 "$E2E_TMP/orca-output.log" | tr '\n' ' ')")"
e2e_wait "$E2E_PATIENCE" has_line 0 "Tessavine frame" ||
    e2e_die "the screen reader did not find the main window: $(spoken | tr '\n' '|')"
# Having spoken the window, it takes the object with the focus as where it is, unspoken, and only
# then starts on the events: a key before that moves the focus under it, and it says nothing of
# the move. Its log names the start of its event loop, in the words of its release (Debian 12's,
# then 13's).
e2e_wait "$E2E_PATIENCE" grep -qE 'ORCA: Starting (registry|Atspi main event loop)' "$ORCA_LOG" ||
    e2e_die "the screen reader did not start on the events within $E2E_PATIENCE s"

# Qt hands every key to the screen reader over the bus and waits for its answer before it acts on
# the key; a key that comes while the screen reader is still busy with the last one can wait for
# the bus's time-out and arrive out of turn. Keys go one at a time, as a person types, each once
# the screen reader's log has been still for a moment: it has finished with what came before.
orca_idle() {
    local size last=-1 still=0 deadline=$((SECONDS + E2E_PATIENCE))
    while ((SECONDS <= deadline)); do
        size=$(stat -c %s "$ORCA_LOG" 2>/dev/null || echo 0)
        if ((size == last)); then
            still=$((still + 1))
            ((still < 3)) || return 0
        else
            still=0
            last=$size
        fi
        sleep 0.1
    done
    e2e_log "the screen reader was still busy after $E2E_PATIENCE s"
}

# type_key KEY: one key, a chord such as alt+f as a person plays it: the modifiers down, then the
# key, then the modifiers up, each once the screen reader is done with the last.
type_key() {
    local chord=$1 modifiers=() modifier
    while [[ $chord == *+* ]]; do
        modifiers+=("${chord%%+*}")
        chord=${chord#*+}
    done
    for modifier in "${modifiers[@]}"; do
        xdotool keydown "$modifier"
        orca_idle
    done
    # A modifier alone (Alt, which puts the keyboard in the menu bar) acts on its release only
    # after its press: sent together, the release can overtake the press while the screen reader
    # is still busy with it.
    case $chord in
    alt | ctrl | shift | super)
        xdotool keydown "$chord"
        orca_idle
        xdotool keyup "$chord"
        ;;
    *) e2e_key "$chord" ;;
    esac
    orca_idle
    for modifier in "${modifiers[@]}"; do
        xdotool keyup "$modifier"
        orca_idle
    done
}

# step WHAT KEYS -- LINE...: sends the keys (xdotool names, one string each), waits until every
# LINE has been spoken since, in that order, each within an utterance, and checks that nothing of
# the step was said twice. A LINE "!TEXT" must not be spoken within any; "=TEXT" must be within
# the last thing said so far, where the focus has come to rest; "~WORDS" must be said as whole
# words within a line; "?" only asks for something to be said at all; "@main" waits until the main
# window holds the keyboard too: the focus comes back to the icon as a box closes, and the window
# manager gives the window the keyboard a moment later; keys sent in between reach nothing.
STEP=0
step() {
    local what=$1 keys=() wanted=() key line before now heard
    shift
    while (($# > 0)) && [[ $1 != -- ]]; do keys+=("$1"); shift; done
    shift
    wanted=("$@")
    STEP=$((STEP + 1))
    before=$(spoken_count)
    for key in "${keys[@]}"; do
        type_key "$key"
    done
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! e2e_wait "$E2E_PATIENCE" heard_in_order "$before" "${wanted[@]}"; then
        e2e_fail "step $STEP ($what): expected to hear $(printf "'%s' " "${wanted[@]}")- heard: $(heard_since "$before" | tr '\n' '|')"
        return 1
    fi
    heard=$(heard_since "$before")
    e2e_log "step $STEP ($what): $(tr '\n' '|' <<<"$heard")"
    for line in "${wanted[@]}"; do
        [[ $line == '!'* ]] || continue
        E2E_CHECKS=$((E2E_CHECKS + 1))
        ! grep -qF -- "${line#!}" <<<"$heard" || e2e_fail "step $STEP ($what): heard '${line#!}'"
    done
    E2E_CHECKS=$((E2E_CHECKS + 1))
    now=$(sort <<<"$heard" | uniq -d)
    [[ -z $now ]] || e2e_fail "step $STEP ($what): said twice: $(tr '\n' '|' <<<"$now")"
}
heard_in_order() {
    local before=$1 heard line at=0
    shift
    heard=$(heard_since "$before")
    for line in "$@"; do
        [[ $line != '!'* ]] || continue
        if [[ $line == '?' ]]; then
            [[ -n $heard ]] || return 1
            continue
        fi
        if [[ $line == '='* ]]; then
            [[ $(tail -n 1 <<<"$heard") == *"${line#=}"* ]] || return 1
            continue
        fi
        if [[ $line == '@main' ]]; then
            e2e_active_is "$E2E_WIN" || return 1
            continue
        fi
        if [[ $line == '~'* ]]; then
            at=$(awk -v from="$at" 'NR >= from { print NR ":" $0 }' <<<"$heard" |
                grep -wF -m1 -- "${line#\~}" | cut -d: -f1)
            [[ -n $at ]] || return 1
            continue
        fi
        at=$(awk -v l="$line" -v from="$at" 'NR >= from && index($0, l) { print NR; exit }' <<<"$heard")
        [[ -n $at ]] || return 1
    done
}
# client_says MODE NAME TEXT: the accessibility client's answer about NAME contains TEXT.
client_says() { [[ $(client "$1" "$2" 2>/dev/null) == *"$3"* ]]; }

# The strip: one tab stop of named push buttons, Space clicking.
step "Tab into the strip" Tab -- "Cut button"
step "Right" Right -- "Undo button"
step "Left" Left -- "Cut button"
step "Space on Cut" space -- "alert Tessavine" "Click Cut"
step "the box closes" Return -- "=Cut button" @main

# About by walking the menu bar: Alt selects its first title, Left wraps round to "About", Enter
# chooses it; closed, the box gives the focus back to the icon, not to the menu bar.
step "About by walking the menu bar" alt Left Return -- "~About" "~Tessavine"
step "the About box closes" Return -- "=Cut button" @main
step "Right after About" Right -- "Undo button"
step "Left" Left -- "Cut button"

# The popup from the keyboard starts on its first item; closed, the focus is back on the icon.
step "Shift+F10" shift+F10 -- "Customize Toolbar"
step "Down in the popup" Down -- "Remove Icon Toolbar"
step "Escape" Escape -- "=Cut button" @main

# Hidden, the strip gives up the focus and takes no keys; shown, it is a tab stop again.
step "the View menu" alt+f Right -- "Hide Toolbar checked"
step "Hide Toolbar" Return -- "Tessavine frame" "!Cut button"
step "Space, Tab, then the View menu again" space Tab alt+f Right -- "Show Toolbar" \
    "!Cut button" "!alert Tessavine" "!Click Cut"
step "Show Toolbar" Return -- "Tessavine frame"
step "Tab into the shown strip" Tab -- "Cut button"

# The customize dialog, from the popup's access key.
step "Customize Toolbar" shift+F10 c -- "Form1 dialog" "Icon Open check box not checked"
step "Space on Icon Open" space -- "checked"
step "Space again" space -- "not checked"
# Return presses the focused OK, though it is not the dialog's default button.
step "Tab to OK" Tab -- "OK button"
step "Return on OK" Return -- "=Cut button" @main

# The palette dialog: the sample's text answers a screen reader's word queries, swatches say
# their place, colour and whether they are the chosen one. The sample is named; whether its role
# ("text") is said with the name differs between releases.
step "Palet Color" alt+p -- "Form2 dialog" "~Sample" "~Text1"
step "End in the sample" End -- "!Cut button"
step "Ctrl+Left in the sample" ctrl+Left -- "?"
# The swatches' group is said as the focus enters them, not at each move between them: a swatch
# entered from outside is labelled by its group, one reached from another swatch is not.
# Readers after Debian 12's (43) take a radio button's group from the nearest named panel around
# it as well, and leave it unsaid only for a move within what the button's member-of relation
# names; Qt's bridge has no member-of relation to send (its relations are labels, controllers,
# descriptions and flows), and the group's frame is a named panel, as it is on the screen. There
# the group is heard at each move, and what is checked is the program's part, the relation.
swatch_labels() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    local labels
    labels=$(client labels "$1" 2>&1 | tr '\n' '|')
    [[ $labels == "$2" ]] || e2e_fail "$1 is labelled by '$labels', not by '$2'"
}
reader=$(/usr/bin/python3 -c 'from orca import orca_platform; print(orca_platform.version)')
group_at_moves="!Palet Color"
((${reader%%.*} <= 43)) || group_at_moves="?"
step "Tab to the swatches" Tab -- "Palet Color" "Swatch 0, #FFFFFF" "not selected radio button"
swatch_labels "Swatch 0, #FFFFFF" "Palet Color|"
step "Right" Right -- "Swatch 1, #FFC0C0" "$group_at_moves"
swatch_labels "Swatch 1, #FFC0C0" ""
step "Space chooses it" space -- "selected"
step "Down" Down -- "Swatch 9, #FF8080" "not selected radio button" "$group_at_moves"
swatch_labels "Swatch 9, #FF8080" ""
step "Enter chooses it" Return -- "~selected" "Swatch 9, #FF8080" "!Form2 dialog"
# Back into the sample by Tab, which selects its text: the sample and its selected text are said
# once, together, not the selection first and then again with the sample.
before=$(spoken_count)
step "Shift+Tab back into the sample" shift+Tab -- "Sample text" "~Text1" "~selected"
E2E_CHECKS=$((E2E_CHECKS + 1))
selected=$(heard_since "$before" | grep -cw selected)
((selected == 1)) || e2e_fail "entering the sample, its selection was said $selected times: $(heard_since "$before" | tr '\n' '|')"
step "Tab to the swatches again" Tab -- "Palet Color" "Swatch 9, #FF8080" "!not selected"
step "to Hide Preview" Tab Tab Tab -- "Hide Preview button"
# Space narrows the dialog: the screen reader says at once that the preview is hidden, and the
# preview tells assistive technology that it no longer shows.
client await-event Preview object:state-changed:showing >"$E2E_TMP/showing" 2>&1 &
watcher=$!
e2e_wait "$E2E_PATIENCE" grep -qx ready "$E2E_TMP/showing"
step "Space on Hide Preview" space -- "Preview hidden" "!Form2 dialog"
wait "$watcher"
e2e_check "the preview's showing state, sent as it changed" "object:state-changed:showing 0" \
    "$(tail -n 1 "$E2E_TMP/showing")"
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait "$E2E_PATIENCE" client_says states "Hide Preview" "unavailable" ||
    e2e_fail "Hide Preview is not reported unavailable after narrowing: $(client states "Hide Preview" 2>&1)"
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait "$E2E_PATIENCE" client_says states "Preview" "not showing" ||
    e2e_fail "the preview outside the narrowed dialog still shows: $(client states Preview 2>&1)"
step "away from Hide Preview and back" shift+Tab Tab -- "Hide Preview button grayed"
step "back to OK" shift+Tab -- "OK button"
step "Return on OK closes the palette" Return -- "=Cut button" @main

orca_stop
e2e_close_main_and_expect_exit 0
e2e_finish
