# shellcheck shell=bash disable=SC2034 # the variables here are read by the scenarios
# SPDX-License-Identifier: MIT
# The helpers of lib.sh on a Wayland desktop: weston, with its X11 backend, fills the test's own
# Xvfb; the program runs as a native Wayland client; xdotool's pointer and keys reach it through
# weston; where windows and popups are comes from weston's own scene graph. A window's id is its
# client's PID and weston's surface id together, "PID:SURFACE": a surface id is only the client's
# own number for the object, and another client (the desktop shell's cursor, say) can hold the
# same one at the same time. A scenario sources this file instead of lib.sh and uses the same calls.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

E2E_PLATFORM=wayland
# Qt draws its own title bar and border on Wayland, inside the window's surface.
E2E_WL_BORDER=3
E2E_WL_TITLE=30

e2e_need_tools() { e2e_need_these_tools Xvfb weston weston-debug xdotool import convert; }

# Private X server with weston filling it; weston takes the window manager's place in lib.sh, so
# the clean-up ends it before the X server. XDG_RUNTIME_DIR is private (mode 0700) and so is the
# socket in it.
e2e_start_display() {
    e2e_private_home
    unset WAYLAND_SOCKET QT_WAYLAND_DECORATION QT_WAYLAND_DISABLE_WINDOWDECORATION
    export QT_QPA_PLATFORM=wayland
    e2e_start_xvfb

    # No on-screen keyboard: it would pop up over the dialogs whenever a text box takes the focus.
    # No key repeat: a key held until the popup it opens shows (e2e_key_opening_popup) must not
    # repeat however long a loaded machine takes to show it.
    printf '[core]\nidle-time=0\n\n[input-method]\npath=\n\n[keyboard]\nrepeat-rate=0\n' \
        >"$E2E_TMP/weston.ini"
    export WAYLAND_DISPLAY=tessavine-e2e
    # Keyboard layouts a scenario asks for (E2E_XKB_LAYOUT, as setxkbmap takes them): weston takes
    # the X server's at its start, and the X server keeps them only while a client is connected, so
    # one stays connected until weston is.
    local holder=
    if [[ -n ${E2E_XKB_LAYOUT:-} ]]; then
        # It is connected once it has printed the property's first value; a layout set before
        # then is lost with the reset that follows the last client's going.
        xprop -root -spy _XKB_RULES_NAMES >"$E2E_TMP/layout-holder.log" 2>&1 &
        holder=$!
        e2e_track "$holder"
        e2e_wait 5 grep -qs '^_XKB_RULES_NAMES' "$E2E_TMP/layout-holder.log" ||
            e2e_die "the X server did not answer before the layouts were set"
        setxkbmap -layout "$E2E_XKB_LAYOUT" || e2e_die "setxkbmap could not set $E2E_XKB_LAYOUT"
    fi
    weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --config="$E2E_TMP/weston.ini" \
        --use-pixman --width="$E2E_SCREEN_W" --height="$E2E_SCREEN_H" --debug \
        --log="$E2E_TMP/weston.log" >"$E2E_TMP/weston-stdout.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_track "$E2E_WM_PID"
    e2e_wait 15 e2e_wl_desktop_ready ||
        e2e_die "weston showed no desktop within 15 s (see weston.log)$(e2e_wl_weston_said)"
    if [[ -n $holder ]]; then
        e2e_kill TERM "$holder"
        wait "$holder" 2>/dev/null
    fi
    # weston moves its pointer by the X pointer's relative motion and stops it at its edges: a
    # sweep to the far corner and back to 0, 0 lines the two up.
    xdotool mousemove $((E2E_SCREEN_W - 1)) $((E2E_SCREEN_H - 1))
    sleep 0.2
    xdotool mousemove 0 0
    sleep 0.2
    e2e_log "weston on display $DISPLAY ready"
}

e2e_wl_weston_said() { e2e_gone "$E2E_WM_PID" && printf '; weston has exited'; }

# weston's desktop shell has put up its background.
e2e_wl_desktop_ready() { e2e_wl_scene | grep -q 'background for output'; }

e2e_wl_scene() { timeout 5 weston-debug scene-graph 2>/dev/null; }

# The views on the screen, one a line: "PID:SURFACE ROLE X0 Y0 X1 Y1 TITLE", X1 and Y1
# exclusive; TITLE is a top-level window's title (empty for popups and the shell's own views).
e2e_wl_views() {
    e2e_wl_scene | awk -v q="'" '
        /^\tView [0-9-]+ \(role / {
            role = $4; sub(/,$/, "", role)
            id = ""; title = ""
            # Weston 14 names the surface by number; 16 numbers the view CLIENT-SURFACE-VIEW.
            if (match($0, /PID [0-9]+, surface ID [0-9]+/)) {
                id = substr($0, RSTART + 4, RLENGTH - 4)
                sub(/, surface ID /, ":", id)
            } else if (match($0, /PID [0-9]+/)) {
                surface = $2; sub(/-[0-9]+$/, "", surface)
                id = substr($0, RSTART + 4, RLENGTH - 4) ":" surface
            }
            if (match($0, "top-level window " q "[^" q "]*" q))
                title = substr($0, RSTART + 18, RLENGTH - 19)
            next
        }
        /^\t\tposition: / && id != "" {
            gsub(/[(),]/, " ")
            print id, role, $2, $3, $5, $6, title
            id = ""
        }'
}

# e2e_visible_windows PATTERN: ids of top-level windows whose title matches PATTERN.
e2e_visible_windows() {
    e2e_wl_views | awk -v p="$1" '$2 == "xdg_toplevel" {
        t = $7; for (i = 8; i <= NF; i++) t = t " " $i
        if (t ~ p) print $1 }'
}

# A window or popup: a cursor or the shell's own views never count.
e2e_window_shown() {
    e2e_wl_views | awk -v id="$1" '$1 == id && ($2 == "xdg_toplevel" || $2 == "xdg_popup") { f = 1 }
                                   END { exit !f }'
}

e2e_popups() { e2e_wl_views | awk '$2 == "xdg_popup" { print $1 }'; }

# e2e_geometry WINDOW: "X Y W H" of a top-level window's client area (inside Qt's title bar and
# border), or of a popup's whole surface.
e2e_geometry() {
    e2e_wl_views | awk -v id="$1" -v b="$E2E_WL_BORDER" -v t="$E2E_WL_TITLE" '$1 == id {
        if ($2 == "xdg_toplevel") print $3 + b, $4 + t, $5 - $3 - 2 * b, $6 - $4 - t - b
        else print $3, $4, $5 - $3, $6 - $4
        exit }'
}

# e2e_frame WINDOW: "X0 Y0 X1 Y1" of the whole window, title bar included, X1 and Y1 exclusive.
e2e_frame() { e2e_wl_views | awk -v id="$1" '$1 == id { print $3, $4, $5, $6; exit }'; }

e2e_start_program() {
    E2E_OTHER_WINDOWS=$(e2e_visible_windows '.')
    LC_ALL=$E2E_PROGRAM_LOCALE "$E2E_PROGRAM" >"$E2E_TMP/program-stdout.log" \
        2>"$E2E_TMP/program-stderr.log" &
    E2E_PID=$!
    e2e_track "$E2E_PID"
    if ! E2E_WIN=$(e2e_wl_wait_main_window); then
        {
            e2e_where_stuck "$E2E_PID"
            printf '\nweston:\n'
            e2e_where_stuck "$E2E_WM_PID"
            printf '\nits scene graph:\n'
            e2e_wl_scene
        } >"$E2E_TMP/program-stuck.log" 2>&1
        e2e_die "weston shows no window titled exactly 'Tessavine': the program showed none and did no work for 20 s, or showed none within 60 s$(e2e_program_said)"
    fi
    e2e_settle
    e2e_log "main window: client and surface $E2E_WIN, client area $(e2e_geometry "$E2E_WIN")"
}

# The main window of a program just started, as e2e_wait_new_window prints it. On its first show
# Qt 6.4's Wayland plugin loads and starts the GL driver, without which it draws no title bar;
# on a loaded machine that alone has taken longer than 20 s (the driver moves its thread onto
# every processor in turn). So the wait fails once the program has done no work for 20 s, a
# program that waits for something that never comes, and keeps to 60 s in all.
e2e_wl_wait_main_window() {
    local deadline=$((SECONDS + 60)) busy_at=$SECONDS work last=''
    while ((SECONDS <= deadline)); do
        e2e_wait_new_window '^Tessavine$' 0 && return 0
        e2e_gone "$E2E_PID" && return 1
        work=$(e2e_wl_work_done "$E2E_PID") || return 1
        if [[ $work != "$last" ]]; then
            last=$work
            busy_at=$SECONDS
        fi
        ((SECONDS - busy_at < 20)) || return 1
        sleep 0.1
    done
    return 1
}

# e2e_wl_work_done PID: the processor time the process has used, in clock ticks, and "busy" while
# its main thread runs or waits on the disk (a library being read in).
e2e_wl_work_done() {
    local stat fields
    { read -r stat </proc/"$1"/stat; } 2>/dev/null || return 1
    stat=${stat##*) }
    read -ra fields <<<"$stat"
    case ${fields[0]} in
    R | D) printf 'busy %s\n' "$SECONDS" ;;
    *) printf '%s\n' $((fields[11] + fields[12])) ;;
    esac
}

# weston grants a popup its grab only while the key that opened it is the last thing the keyboard
# did: when it has handled the key's release before the program asks (a stroke as short as
# xdotool's, on a loaded machine), it closes the popup as it opens. The key stays down until the
# popup shows, as a person's finger does, and comes up in the reverse order of the chord.
e2e_key_opening_popup() {
    local popup status keys=() up=() i
    IFS=+ read -ra keys <<<"$2"
    for ((i = ${#keys[@]} - 1; i >= 0; i--)); do up+=("${keys[i]}"); done
    xdotool keydown "$2"
    popup=$(e2e_wait_new_popup "$E2E_PATIENCE" "$1")
    status=$?
    xdotool keyup "${up[@]}"
    ((status == 0)) || return 1
    echo "$popup"
}

# A press on the window's title bar, left of its title, gives it the keyboard as a user's would.
e2e_wl_title_bar() {
    local x0 y0
    read -r x0 y0 _ < <(e2e_frame "$1")
    e2e_pointer $((x0 + 40)) $((y0 + 15))
}
e2e_focus_main() {
    e2e_wl_title_bar "$E2E_WIN"
    e2e_click 1
    e2e_wl_wait_active "$E2E_WIN"
}

# e2e_wl_wait_active WINDOW: waits until the window has the keyboard, which Qt shows by drawing
# its title in black instead of grey; keys sent before then go to the window that had it. A
# window that has it and goes on showing a grey title misleads its user as much.
e2e_wl_wait_active() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    e2e_wait "$E2E_PATIENCE" e2e_wl_is_active "$1" ||
        e2e_fail "window $1 did not show itself active within $E2E_PATIENCE s"
}
# Black in the title bar, where the title is, outside the pointer's picture: its outline is black
# too, and a press on the title bar leaves the pointer there.
e2e_wl_is_active() {
    local views x0 y0 x1 cx0=0 cy0=0 cx1=0 cy1=0 left top w file
    views=$(e2e_wl_views)
    read -r x0 y0 x1 _ < <(awk -v id="$1" '$1 == id { print $3, $4, $5; exit }' <<<"$views")
    [[ -n $x1 ]] || return 1
    read -r cx0 cy0 cx1 cy1 < <(awk '$2 == "wl_pointer-cursor" { print $3, $4, $5, $6; exit }' <<<"$views")
    left=$((x0 + E2E_WL_BORDER + 32)) top=$((y0 + 6)) w=$((x1 - x0 - 2 * E2E_WL_BORDER - 109))
    file=$E2E_TMP/active.rgb
    import -window root -crop "${w}x18+${left}+${top}" -depth 8 rgb:"$file" 2>/dev/null || return 1
    od -An -v -tx1 -w3 "$file" | awk -v w="$w" -v l="$left" -v t="$top" \
        -v cx0="${cx0:-0}" -v cy0="${cy0:-0}" -v cx1="${cx1:-0}" -v cy1="${cy1:-0}" '
        { x = l + (NR - 1) % w; y = t + int((NR - 1) / w) }
        x >= cx0 && x < cx1 && y >= cy0 && y < cy1 { next }
        $1 $2 $3 == "000000" { found = 1 }
        END { exit !found }'
}

# e2e_wl_close_box WINDOW: points at the close box Qt draws at the right of the title bar.
e2e_wl_close_box() {
    local y0 x1
    read -r _ y0 x1 _ < <(e2e_frame "$1")
    e2e_pointer $((x1 - 17)) $((y0 + 15))
}

# Closes the main window with its close box and expects the program to end with EXPECTED_STATUS
# within 15 s.
e2e_close_main_and_expect_exit() {
    e2e_wl_close_box "$E2E_WIN"
    e2e_click 1
    e2e_expect_exit "a click on its close box" "${1:-0}"
}

# The compositor goes away under the program, as a crashed session's would.
e2e_display_goes_away() {
    e2e_kill TERM "$E2E_WM_PID"
    e2e_wait 10 e2e_gone "$E2E_WM_PID" || e2e_kill KILL "$E2E_WM_PID"
    E2E_WM_PID=
}

# e2e_wl_expect_whole_title WHAT WINDOW: the window's title bar shows its title as wide as the
# main window's, whose title is the same and has room to spare: Qt centres the title and cuts it
# off where the title bar's buttons begin. The pointer is parked in a corner first so that its
# picture stays out of both title bars.
e2e_wl_expect_whole_title() {
    local want seen
    e2e_pointer 0 $((E2E_SCREEN_H - 1))
    e2e_settle
    e2e_shot "title-$2"
    want=$(e2e_wl_title_width "$E2E_WIN")
    seen=$(e2e_wl_title_width "$2")
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((want > 20 && seen >= want - 1)) ||
        e2e_fail "$1: its title is $seen pixels wide in its title bar, the main window's $want"
}

# How many columns of the title bar, between the window's icon (22 wide, 5 from the border) and
# its three buttons (18 wide, 5 apart, the last 8 from the right border), hold title text: from
# the first to the last column that has a pixel other than the bar's own colour.
e2e_wl_title_width() {
    local x0 y0 x1 left w
    read -r x0 y0 x1 _ < <(e2e_frame "$1")
    left=$((x0 + E2E_WL_BORDER + 32))
    w=$((x1 - E2E_WL_BORDER - 77 - left))
    awk 'NR == 1 { bg = $3 } $3 != bg { if (!n++ || $1 < l) l = $1; if ($1 > r) r = $1 }
         END { print n ? r - l + 1 : 0 }' "$(e2e_region_pixels "$left" $((y0 + 6)) "$w" 18)"
}
