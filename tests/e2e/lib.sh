# shellcheck shell=bash disable=SC2034 # the variables here are read by the scenarios
# SPDX-License-Identifier: MIT
# End-to-end helpers: a private X server with a window manager, the real program started on it with
# its own settings home, and checks made on real screenshots with a real pointer and keyboard.
#
# A scenario sources this file, calls `e2e_start PROGRAM [ARTIFACT_DIR]`, runs its checks and ends
# with `e2e_finish`. A failed check is recorded and the scenario carries on, so one run reports every
# fault it can see; `e2e_die` stops at once when carrying on would only produce noise.
# Coordinates: e2e_pointer and e2e_screen_* take screen pixels; e2e_strip_* take pixels from the
# strip's top-left corner, found by e2e_find_strip.

set -uo pipefail

E2E_SCREEN_W=1280
E2E_SCREEN_H=1024
# How long a window, menu or exit may take to appear, in seconds: generous, for loaded CI machines.
E2E_PATIENCE=10
E2E_FAILURES=0
E2E_CHECKS=0
E2E_SHOT=
E2E_SHOT_N=0
E2E_PID=
E2E_XVFB_PID=
E2E_WM_PID=
E2E_WIN=
E2E_TMP=
# The window manager: openbox unless the caller names another that the scenario supports.
E2E_WM=${E2E_WM:-openbox}
# One locale for the scenario and the tools it runs, whoever runs it. The program starts in the
# locale E2E_PROGRAM_LOCALE names: this one unless the scenario sets another.
for e2e_variable in $(compgen -e); do
    if [[ $e2e_variable =~ ^(LC_[A-Z]+|LANGUAGE)$ ]]; then unset "$e2e_variable"; fi
done
export LANG=C.UTF-8
E2E_PROGRAM_LOCALE=C.UTF-8

# Design geometry in pixels: px(t) = lround(t / 15).
E2E_STRIP_H=29
E2E_TOOLBAR_H=24
E2E_CENTRAL_W=593
E2E_CENTRAL_H=471

# Colours as the screenshots give them, RRGGBB.
E2E_GREY=808080
E2E_WHITE=FFFFFF
E2E_LIGHT_GREY=E0E0E0
E2E_FRAME_BLUE=C0C0FF
E2E_FRAME_GREYBLUE=B4C5DA
E2E_FRAME_ORANGE=FFE0C0

e2e_log() { printf 'e2e: %s\n' "$*"; }

# Keeps the screenshot the failed check looked at next to the test's output, and says where.
e2e_fail() {
    E2E_FAILURES=$((E2E_FAILURES + 1))
    local kept=
    if [[ -n $E2E_SHOT && -f $E2E_SHOT ]]; then
        kept="$E2E_ARTIFACTS/failed-$(basename "$E2E_SHOT")"
        [[ -f $kept ]] || cp "$E2E_SHOT" "$kept"
    fi
    printf 'FAIL: %s\n' "$*"
    [[ -z $kept ]] || printf '      screenshot: %s\n' "$kept"
}

e2e_die() {
    if [[ -n $E2E_TMP && -n ${DISPLAY:-} ]]; then
        E2E_SHOT=$E2E_TMP/shots/fatal.png
        import -window root "$E2E_SHOT" 2>/dev/null || E2E_SHOT=
    fi
    e2e_fail "$@"
    exit 1
}

# e2e_check DESCRIPTION EXPECTED SEEN: one equality check with a message that shows both sides.
e2e_check() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if [[ $2 != "$3" ]]; then
        e2e_fail "$1: expected '$2', seen '$3'"
        return 1
    fi
}

# e2e_check_near DESCRIPTION EXPECTED SEEN TOLERANCE: both whole numbers, SEEN within TOLERANCE of
# EXPECTED. Arithmetic would take an empty or garbled SEEN for 0.
e2e_check_near() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if [[ ! $3 =~ ^-?[0-9]+$ || ! $2 =~ ^-?[0-9]+$ ]]; then
        e2e_fail "$1: expected $2 (within $4), seen '$3'"
        return 1
    fi
    local d=$(($3 - $2))
    if ((d < -$4 || d > $4)); then
        e2e_fail "$1: expected $2 (within $4), seen $3"
        return 1
    fi
}

# e2e_wait SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
e2e_wait() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Ends the program, the window manager and the X server, whichever of them were started.
e2e_end_started() {
    local pid
    for pid in "$E2E_PID" "$E2E_WM_PID" "$E2E_XVFB_PID"; do
        [[ -n $pid ]] || continue
        e2e_kill TERM "$pid"
        e2e_wait 3 e2e_gone "$pid" || e2e_kill KILL "$pid"
    done
    E2E_PID=''
    E2E_WM_PID=''
    E2E_XVFB_PID=''
}

e2e_cleanup() {
    local status=$?
    e2e_end_started
    if ((status != 0)) && [[ -n $E2E_TMP && -d $E2E_TMP ]]; then
        cp "$E2E_TMP"/*.log "$E2E_ARTIFACTS"/ 2>/dev/null
        e2e_log "logs kept in $E2E_ARTIFACTS"
    fi
    [[ -z $E2E_TMP ]] || rm -rf "$E2E_TMP"
    exit "$status"
}

# The processes the scenario started, by pid: the start time each had (/proc/PID/stat), so that
# a pid the system has handed to another process since ours ended is never taken for ours. Ours
# are reaped by bash as they end, and a loaded machine goes round a 32768-wide pid space in
# seconds: a bare `kill -0 PID` then finds a stranger alive, and a bare `kill PID` ends it.
declare -gA E2E_STARTED=()

# e2e_read_start PID: sets E2E_START to the start time of the live process with that pid; fails
# when there is none or it has ended (a zombie).
e2e_read_start() {
    local stat fields
    { read -r stat </proc/"$1"/stat; } 2>/dev/null || return 1
    stat=${stat##*) }
    read -ra fields <<<"$stat"
    [[ ${fields[0]} != Z ]] || return 1
    E2E_START=${fields[19]}
}

# e2e_track PID: the process that has this pid now is one of the scenario's own. Called at once
# after starting it, while the pid can only be its.
e2e_track() {
    if e2e_read_start "$1"; then E2E_STARTED[$1]=$E2E_START; else E2E_STARTED[$1]=ended; fi
}

# e2e_gone PID: the scenario's process with that pid has ended; a pid it never tracked counts as
# gone, never as a live stranger's.
e2e_gone() { ! e2e_read_start "$1" || [[ ${E2E_STARTED[$1]:-} != "$E2E_START" ]]; }

# e2e_kill SIGNAL PID: sends the signal to the scenario's process with that pid while it lives,
# and to nothing else.
e2e_kill() { e2e_gone "$2" || kill -"$1" "$2" 2>/dev/null; }

e2e_need_tools() { e2e_need_these_tools Xvfb "$E2E_WM" xdotool wmctrl xwininfo xprop import convert; }

# e2e_need_these_tools TOOL...: stops at once, naming every one of them that is missing.
e2e_need_these_tools() {
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    ((${#missing[@]} == 0)) || e2e_die "missing tools: ${missing[*]} (scripts/setup test installs them)"
}

# A throwaway home and runtime folder, so nothing reaches the real ones, and none of the caller's
# session or Qt settings: the scenario's temporary folder, E2E_TMP.
e2e_private_home() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-e2e.XXXXXX")
    mkdir -p "$E2E_TMP/home" "$E2E_TMP/config" "$E2E_TMP/cache" "$E2E_TMP/data" "$E2E_TMP/shots"
    mkdir -m 700 "$E2E_TMP/runtime"
    export HOME=$E2E_TMP/home
    export XDG_CONFIG_HOME=$E2E_TMP/config
    export XDG_CACHE_HOME=$E2E_TMP/cache
    export XDG_DATA_HOME=$E2E_TMP/data
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    export XAUTHORITY=$E2E_TMP/home/.Xauthority
    unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
        QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME
    export NO_AT_BRIDGE=1
    # Python's compiled modules would land beside their sources, in the checkout.
    export PYTHONDONTWRITEBYTECODE=1
}

# A private X server on a display number of its own choosing, so that parallel runs never meet.
e2e_start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -nolisten tcp \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_track "$E2E_XVFB_PID"
    e2e_wait 15 grep -qs '^[0-9][0-9]*$' "$E2E_TMP/display" ||
        e2e_die "Xvfb did not report a display within 15 s (see xvfb.log)"
    DISPLAY=:$(<"$E2E_TMP/display")
    export DISPLAY
}

# Private X server and window manager, in a private home.
e2e_start_display() {
    e2e_start_server
    e2e_start_wm
}

# The private home and the X server, with no window manager yet.
e2e_start_server() {
    local bus=${DBUS_SESSION_BUS_ADDRESS:-}
    e2e_private_home
    export QT_QPA_PLATFORM=xcb
    # A scenario for assistive technology runs on its own session bus with the accessibility bus
    # up (tests/with_a11y_bus.sh), and the program talks to it.
    if [[ -n ${E2E_ACCESSIBILITY:-} && -n $bus ]]; then
        unset NO_AT_BRIDGE
        export DBUS_SESSION_BUS_ADDRESS=$bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    fi
    e2e_start_xvfb
}

# The window manager, once it is taking windows on.
e2e_start_wm() {
    e2e_launch_wm
    e2e_wait 15 e2e_wm_running_or_gone
    e2e_wm_running || e2e_die "$E2E_WM did not take over display $DISPLAY within 15 s$(e2e_wm_said)"
    # The pointer starts in the middle of the screen, over the window-to-be; park it off the window.
    e2e_pointer 0 0
    e2e_log "display $DISPLAY ready"
}

e2e_launch_wm() {
    case $E2E_WM in
    openbox)
        # Its start command runs when its start-up is over: see e2e_wm_running.
        openbox --sm-disable --debug --startup "touch $(printf %q "$E2E_TMP/wm-started")" \
            >"$E2E_TMP/openbox.log" 2>&1 &
        ;;
    fluxbox) fluxbox -no-slit -no-toolbar >"$E2E_TMP/fluxbox.log" 2>&1 & ;;
    *) e2e_die "no way to start the window manager '$E2E_WM'" ;;
    esac
    E2E_WM_PID=$!
    e2e_track "$E2E_WM_PID"
}

# Whether the window manager takes on a window mapped from now on. openbox claims the display and
# names its check window before it reads its settings and theme, and a window mapped in that gap
# is left unmanaged: its map request lands in the queue openbox keeps of its own while it starts,
# and its event loop, woken only by what arrives on the connection, leaves it there until some
# later event comes. openbox runs its start command just before that loop begins.
e2e_wm_running() {
    case $E2E_WM in
    openbox) [[ -e $E2E_TMP/wm-started ]] ;;
    *) e2e_wm_took_display ;;
    esac
}

# shellcheck disable=SC2317 # run through e2e_wait
e2e_wm_running_or_gone() { e2e_wm_running || e2e_gone "$E2E_WM_PID"; }
# Whether the window manager has ended, and the last lines of its log.
e2e_wm_said() {
    e2e_gone "$E2E_WM_PID" && printf '; it has exited'
    printf '; the end of its log: %s' "$(tail -n 4 "$E2E_TMP/$E2E_WM.log" 2>/dev/null | tr '\n' '|')"
}

# Whether a window manager has claimed the display and named its check window.
e2e_wm_took_display() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# e2e_start PROGRAM [ARTIFACT_DIR]: display, window manager, then the program and its main window.
e2e_start() {
    e2e_prepare "$@"
    e2e_start_program
}

# e2e_prepare PROGRAM [ARTIFACT_DIR]: the display and window manager only, for a scenario that
# sets the stage (a settings file, say) before it starts the program with e2e_start_program.
e2e_prepare() {
    e2e_begin "$@"
    e2e_start_display
}

# e2e_begin PROGRAM [ARTIFACT_DIR]: the program, the artifact folder, the clean-up and the tools,
# before any display, for a scenario that starts the display in steps of its own.
e2e_begin() {
    E2E_PROGRAM=${1:?usage: $0 PATH_TO_TESSAVINE [ARTIFACT_DIR]}
    E2E_ARTIFACTS=${2:-$PWD/e2e-failed/$(basename "$0" .sh)}
    mkdir -p "$E2E_ARTIFACTS"
    rm -f "$E2E_ARTIFACTS"/failed-*.png "$E2E_ARTIFACTS"/*.log
    [[ -x $E2E_PROGRAM ]] || { printf 'FAIL: program not found or not executable: %s\n' "$E2E_PROGRAM"; exit 1; }
    trap e2e_cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'trap "" PIPE; exit 141' PIPE
    e2e_need_tools
}

e2e_start_program() {
    local window
    E2E_OTHER_POPUPS=" $(e2e_popups | tr '\n' ' ') "
    E2E_OTHER_WINDOWS=$(e2e_visible_windows '.')
    LC_ALL=$E2E_PROGRAM_LOCALE "$E2E_PROGRAM" >"$E2E_TMP/program-stdout.log" \
        2>"$E2E_TMP/program-stderr.log" &
    E2E_PID=$!
    e2e_track "$E2E_PID"
    if ! E2E_WIN=$(e2e_wait_new_window '^Tessavine$' 20); then
        {
            e2e_where_stuck "$E2E_PID"
            printf '\nthe window manager:\n'
            e2e_where_stuck "$E2E_WM_PID"
            printf '\nthe windows:\n'
            xwininfo -root -tree
            for window in $(xdotool search --name '^Tessavine$' 2>/dev/null); do
                xwininfo -id "$window" | grep -E 'Map State|Override'
                xprop -id "$window" WM_STATE _NET_WM_STATE WM_HINTS
            done
        } >"$E2E_TMP/program-stuck.log" 2>&1
        e2e_die "no visible window named exactly 'Tessavine' within 20 s$(e2e_program_said)"
    fi
    xdotool windowactivate --sync "$E2E_WIN" >/dev/null 2>&1
    e2e_settle
    e2e_log "main window $E2E_WIN, geometry $(e2e_geometry "$E2E_WIN")"
}

# e2e_where_stuck PID: where a live program that shows no window is waiting, and for what: each
# thread's kernel wait, the files and sockets it holds, what it started, and its stacks where gdb
# is installed.
e2e_where_stuck() {
    local pid=$1 task
    e2e_gone "$pid" && return 0
    for task in /proc/"$pid"/task/*; do
        printf 'thread %s %s: %s\n' "${task##*/}" "$(cat "$task/comm" 2>/dev/null)" \
            "$(cat "$task/wchan" 2>/dev/null)"
    done
    ls -l /proc/"$pid"/fd 2>&1
    printf 'started by it:\n'
    ps -o pid=,stat=,wchan:24=,args= --ppid "$pid" 2>&1
    printf 'environment:\n'
    tr '\0' '\n' </proc/"$pid"/environ 2>&1
    command -v gdb >/dev/null &&
        timeout 60 gdb -p "$pid" -batch -nx -ex 'thread apply all bt' </dev/null 2>&1
}

e2e_program_said() {
    if e2e_gone "$E2E_PID"; then
        printf '; the program has exited'
    fi
    [[ -s $E2E_TMP/program-stderr.log ]] && printf '; its stderr: %s' "$(head -c 600 "$E2E_TMP/program-stderr.log")"
}

# e2e_visible_windows PATTERN: ids of viewable windows whose name matches PATTERN, one a line.
e2e_visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

# e2e_wait_new_window PATTERN SECONDS [KNOWN_ID...]: prints the first viewable window named PATTERN
# that is not among the KNOWN_IDs. Fails when the time runs out or the program has exited.
e2e_wait_new_window() {
    local pattern=$1 deadline=$((SECONDS + $2)) id known
    shift 2
    while ((SECONDS <= deadline)); do
        for id in $(e2e_visible_windows "$pattern"); do
            for known in "$@" $E2E_OTHER_WINDOWS; do [[ $id != "$known" ]] || continue 2; done
            echo "$id"
            return 0
        done
        [[ -z $E2E_PID ]] || ! e2e_gone "$E2E_PID" || return 1
        sleep 0.1
    done
    return 1
}

e2e_active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
e2e_window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
e2e_window_gone() { ! e2e_window_shown "$1"; }

# e2e_geometry WINDOW: "X Y W H" of the window's client area on the screen.
e2e_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
        END {print x, y, w, h}'
}

# e2e_frame_extents WINDOW: "LEFT RIGHT TOP BOTTOM" of the window manager's frame, 0s without one.
e2e_frame_extents() {
    local e
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    echo "${e:-0 0 0 0}"
}

# e2e_title_ink WINDOW: "COUNT WIDTH" of the title text in the window manager's title bar, in the
# last screenshot: how many pixels have the active title's text colour and how wide a span they
# cover. A title cut short (a lone "." or "Tess...") shows fewer of them than the same title whole.
E2E_TITLE_TEXT=FFFFFF
e2e_title_ink() {
    local x y w h left right top bottom
    read -r x y w h < <(e2e_geometry "$1")
    read -r left right top bottom < <(e2e_frame_extents "$1")
    ((top > 0)) || { echo "0 0"; return; }
    convert "$E2E_SHOT" -crop "$((w + left + right))x${top}+$((x - left))+$((y - top))" +repage \
        -alpha off -depth 8 rgb:- | od -An -v -tx1 -w3 |
        awk -v w="$((w + left + right))" -v c="$E2E_TITLE_TEXT" '
            toupper($1 $2 $3) == c { x = (NR - 1) % w; if (!n || x < x0) x0 = x; if (x > x1) x1 = x; n++ }
            END { print n + 0, n ? x1 - x0 + 1 : 0 }'
}

# Override-redirect windows on screen: popup menus and their submenus. The ones there before the
# program started (the window manager's own) do not count.
E2E_OTHER_POPUPS=" "
E2E_OTHER_WINDOWS=
e2e_popups() {
    local id
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
        [[ $E2E_OTHER_POPUPS != *" $id "* ]] || continue
        xwininfo -id "$id" 2>/dev/null |
            awk -v id="$id" '/Map State: IsViewable/ {v = 1} /Override Redirect State: yes/ {o = 1}
                             END {if (v && o) print id}'
    done
}

# The popups on the screen now, as one space-separated list: what a step that opens one passes to
# e2e_wait_new_popup, taken before the step, so that a popup left from earlier never counts as new.
e2e_popup_list() { e2e_popups | tr '\n' ' '; }

# e2e_wait_new_popup SECONDS KNOWN_IDS: prints a popup that is not in KNOWN_IDS (a space-separated list).
e2e_wait_new_popup() {
    local deadline=$((SECONDS + $1)) known=" $2 " id
    while ((SECONDS <= deadline)); do
        for id in $(e2e_popups); do
            [[ $known == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

e2e_no_popups() { [[ -z $(e2e_popups) ]]; }

# Waits until two screenshots of the main window in a row are identical, so checks see a finished paint.
e2e_settle() {
    local before='' now deadline=$((SECONDS + 5))
    while ((SECONDS <= deadline)); do
        now=$(import -window root -crop "$(e2e_crop_spec "$E2E_WIN")" rgb:- 2>/dev/null | md5sum)
        [[ $now != "$before" ]] || return 0
        before=$now
        sleep 0.15
    done
    e2e_log "the window kept changing for 5 s; checking what it shows now"
}

e2e_crop_spec() {
    local x y w h
    read -r x y w h < <(e2e_geometry "$1")
    echo "${w}x${h}+${x}+${y}"
}

# e2e_shot NAME: screenshot of the whole screen; later pixel checks read it.
e2e_shot() {
    E2E_SHOT_N=$((E2E_SHOT_N + 1))
    E2E_SHOT=$E2E_TMP/shots/$(printf '%02d' "$E2E_SHOT_N")-$1.png
    import -window root "$E2E_SHOT" || e2e_die "could not take a screenshot of $DISPLAY"
    E2E_PIXELS=
}

# Pixels of the main window's client area in the last screenshot, as lines "X Y RRGGBB" in screen
# coordinates (the whole screen would be a million lines for nothing).
e2e_pixels() {
    if [[ -z ${E2E_PIXELS:-} ]]; then
        local x y w h
        read -r x y w h < <(e2e_geometry "$E2E_WIN")
        E2E_PIXELS=${E2E_SHOT%.png}.txt
        convert "$E2E_SHOT" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -depth 8 rgb:- |
            od -An -v -tx1 -w3 |
            awk -v w="$w" -v ox="$x" -v oy="$y" '
                { print ox + (NR - 1) % w, oy + int((NR - 1) / w), toupper($1 $2 $3) }' >"$E2E_PIXELS"
    fi
    echo "$E2E_PIXELS"
}

# e2e_screen_pixel X Y: colour RRGGBB at screen X, Y of the last screenshot (inside the main window).
e2e_screen_pixel() { awk -v x="$1" -v y="$2" '$1 == x && $2 == y { print $3; exit }' "$(e2e_pixels)"; }

# e2e_screen_rect X0 Y0 X1 Y1 OP RRGGBB: how many pixels of the inclusive screen rectangle compare
# OP (== or !=) to the colour; then up to three examples "(x,y)=RRGGBB" of the pixels that did.
e2e_screen_rect() { e2e_rect_in "$(e2e_pixels)" "$@"; }

# e2e_rect_in FILE X0 Y0 X1 Y1 OP RRGGBB: the same count over a file of "X Y RRGGBB" lines.
e2e_rect_in() {
    awk -v x0="$2" -v y0="$3" -v x1="$4" -v y1="$5" -v op="$6" -v c="$7" '
        $1 >= x0 && $1 <= x1 && $2 >= y0 && $2 <= y1 && (op == "==" ? $3 == c : $3 != c) {
            if (n < 3) ex = ex sprintf(" (%d,%d)=%s", $1, $2, $3); n++ }
        END { print n + 0 ex }' "$1"
}

# e2e_column_run X Y: "FIRST LAST" rows of the run of pixels in column X, through row Y, that share
# the colour at X, Y (screen coordinates, inside the main window).
e2e_column_run() {
    awk -v x="$1" -v y="$2" '$1 == x { c[$2] = $3 }
        END { f = y; while ((f - 1) in c && c[f - 1] == c[y]) f--
              l = y; while ((l + 1) in c && c[l + 1] == c[y]) l++
              print f, l }' "$(e2e_pixels)"
}

# e2e_find_strip: locates the strip's top-left corner below the menu bar by its top border, a grey
# row with a white row under it, looked for at x 300 of the client area. Sets E2E_CLIENT_* from the
# window, E2E_MENU_H (rows above the strip) and E2E_STRIP_X/Y (its corner on the screen).
e2e_find_strip() {
    read -r E2E_CLIENT_X E2E_CLIENT_Y E2E_CLIENT_W E2E_CLIENT_H < <(e2e_geometry "$E2E_WIN")
    local x=$((E2E_CLIENT_X + 300)) y0=$E2E_CLIENT_Y y1=$((E2E_CLIENT_Y + 80))
    local row
    row=$(awk -v x="$x" -v y0="$y0" -v y1="$y1" -v g="$E2E_GREY" -v w="$E2E_WHITE" '
            $1 == x && $2 >= y0 && $2 <= y1 { c[$2] = $3 }
            END { for (y = y0; y < y1; y++) if (c[y] == g && c[y + 1] == w) { print y; exit } }' \
        "$(e2e_pixels)")
    [[ -n $row ]] || return 1
    E2E_STRIP_X=$E2E_CLIENT_X
    E2E_STRIP_Y=$row
    E2E_MENU_H=$((row - E2E_CLIENT_Y))
}

# e2e_region_pixels X Y W H: pixels of that screen rectangle of the last screenshot as lines
# "X Y RRGGBB", relative to its top-left corner; prints the file's name.
e2e_region_pixels() {
    local file=${E2E_SHOT%.png}-$1-$2-$3x$4.txt
    if [[ ! -f $file ]]; then
        convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage -alpha off -depth 8 rgb:- |
            od -An -v -tx1 -w3 |
            awk -v w="$3" '{ print (NR - 1) % w, int((NR - 1) / w), toupper($1 $2 $3) }' >"$file"
    fi
    echo "$file"
}

# Strip-relative versions, on the strip and a few rows under it, which most checks look at: far
# fewer pixels to go through than the whole window.
E2E_STRIP_ROWS=40
e2e_strip_pixels() { e2e_region_pixels "$E2E_STRIP_X" "$E2E_STRIP_Y" "$E2E_CLIENT_W" "$E2E_STRIP_ROWS"; }
e2e_strip_pixel() {
    if (($2 < E2E_STRIP_ROWS)); then
        awk -v x="$1" -v y="$2" '$1 == x && $2 == y { print $3; exit }' "$(e2e_strip_pixels)"
    else
        e2e_screen_pixel $((E2E_STRIP_X + $1)) $((E2E_STRIP_Y + $2))
    fi
}
e2e_strip_rect() { e2e_rect_in "$(e2e_strip_pixels)" "$@"; }

# Counts the pixels of a strip rectangle that compare OP to a colour, for the checks below:
# sets E2E_N to the count and E2E_EX to up to three examples.
e2e_count_strip() {
    local result
    E2E_CHECKS=$((E2E_CHECKS + 1))
    result=$(e2e_strip_rect "$@")
    E2E_N=${result%% *}
    E2E_EX=${result#"$E2E_N"}
}

# e2e_expect_strip_rect DESCRIPTION X0 Y0 X1 Y1 RRGGBB: every pixel of the rectangle has that colour.
e2e_expect_strip_rect() {
    e2e_count_strip "$2" "$3" "$4" "$5" '!=' "$6"
    ((E2E_N == 0)) || e2e_fail "$1: expected every pixel of strip ($2,$3)-($4,$5) to be #$6;" \
        "$E2E_N differ, e.g.$E2E_EX"
}

# e2e_expect_strip_none DESCRIPTION X0 Y0 X1 Y1 RRGGBB: no pixel of the rectangle has that colour.
e2e_expect_strip_none() {
    e2e_count_strip "$2" "$3" "$4" "$5" '==' "$6"
    ((E2E_N == 0)) || e2e_fail "$1: expected no pixel of strip ($2,$3)-($4,$5) to be #$6;" \
        "$E2E_N are, e.g.$E2E_EX"
}

# e2e_expect_strip_some DESCRIPTION X0 Y0 X1 Y1 RRGGBB MIN: at least MIN pixels differ from the colour.
e2e_expect_strip_some() {
    e2e_count_strip "$2" "$3" "$4" "$5" '!=' "$6"
    ((E2E_N >= $7)) || e2e_fail "$1: expected at least $7 pixels of strip ($2,$3)-($4,$5) other than" \
        "the background #$6; seen $E2E_N"
}

# e2e_expect_strip_table BG: every rectangle of the table on stdin, lines "WHAT|X0 Y0 X1 Y1|RRGGBB"
# in strip pixels, inclusive, is filled with its colour; "bg" stands for BG, the pane's own.
e2e_expect_strip_table() {
    local what rect colour
    while IFS='|' read -r what rect colour; do
        [[ -n $what ]] || continue
        [[ $colour != bg ]] || colour=$1
        # shellcheck disable=SC2086 # rect is four numbers
        e2e_expect_strip_rect "$what" $rect "$colour"
    done
}

# e2e_expect_strip_icons BG: each of the eight icons draws something in its 16x16 box, and the hint
# its text in its label, at their design places on a strip of background BG.
e2e_expect_strip_icons() {
    local icon x
    for icon in cut:9 undo:28 redo:47 copy:67 print:96 paste:120 delete:144 find:168; do
        x=${icon#*:}
        e2e_expect_strip_some "icon ${icon%:*} in its 16x16 box at x $x, y 8" \
            "$x" 8 $((x + 15)) 23 "$1" 20
    done
    e2e_expect_strip_some "hint text inside its label at x 224..545, y 8..24" 224 8 545 24 "$1" 20
}

# e2e_expect_separator_at X WHEN: separator 1 stands at strip column X, a dark column with a light
# column right of it, over the icons' rows.
e2e_expect_separator_at() {
    e2e_settle
    e2e_shot "separator-$2"
    e2e_expect_strip_rect "separator 1 dark column ($2)" "$1" 8 "$1" 22 "$E2E_GREY"
    e2e_expect_strip_rect "separator 1 light column ($2)" $(($1 + 1)) 8 $(($1 + 1)) 22 "$E2E_WHITE"
}

# e2e_expect_new_popup CAUSE WHERE X Y TOLERANCE KNOWN: CAUSE, just done, opens a popup that is not
# among KNOWN (e2e_popup_list, taken before CAUSE) whose top-left corner is at screen X, Y within
# TOLERANCE pixels, WHERE saying what that place is; sets E2E_POPUP to its id.
e2e_expect_new_popup() {
    local cause=$1 where=$2 x=$3 y=$4 tolerance=$5 known=${6?e2e_expect_new_popup needs the popups known before} px py
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! E2E_POPUP=$(e2e_wait_new_popup "$E2E_PATIENCE" "$known"); then
        e2e_shot "no-popup"
        e2e_fail "$cause opened no popup menu within $E2E_PATIENCE s"
        return 1
    fi
    read -r px py _ < <(e2e_geometry "$E2E_POPUP")
    e2e_check_near "popup's left edge $where" "$x" "$px" "$tolerance"
    e2e_check_near "popup's top edge $where" "$y" "$py" "$tolerance"
}

# e2e_expect_popup_at WHAT X Y: a right press on WHAT at strip X, Y opens a popup with its top-left
# corner at the pointer; sets E2E_POPUP to its id.
e2e_expect_popup_at() {
    local what=$1 x=$2 y=$3 before
    E2E_POPUP=
    e2e_strip_pointer "$x" "$y"
    before=$(e2e_popup_list)
    e2e_click 3
    e2e_expect_new_popup "a right press on $what at strip ($x,$y)" "at the pointer ($what)" \
        $((E2E_STRIP_X + x)) $((E2E_STRIP_Y + y)) 3 "$before"
}

# Real input. Keys go to whichever window has the focus, as a user's would.
# --sync waits for the pointer to move, so it would hang until its own time-out on a move to where
# the pointer already is.
e2e_pointer() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [[ $X == "$1" && $Y == "$2" ]] || xdotool mousemove --sync "$1" "$2"
}
e2e_strip_pointer() { e2e_pointer $((E2E_STRIP_X + $1)) $((E2E_STRIP_Y + $2)); }
# e2e_dialog_pointer WINDOW X Y: to client pixel X, Y of a dialog.
e2e_dialog_pointer() {
    local x y
    read -r x y _ < <(e2e_geometry "$1")
    e2e_pointer $((x + $2)) $((y + $3))
}
e2e_click() { xdotool click "$1"; }
# A function key, alone or in a chord with modifiers (shift+F10), goes down and up key by key, by
# keycode, as a keyboard sends it: xdotool picks its own key and level for a function key's name,
# and under some keymaps (Debian testing's) it then holds Alt as well.
e2e_key() {
    local k part code codes down up i
    for k in "$@"; do
        if [[ $k =~ ^((shift|ctrl|alt)\+)*F[0-9]+$ ]]; then
            codes=()
            for part in ${k//+/ }; do
                case $part in
                shift) part=Shift_L ;; ctrl) part=Control_L ;; alt) part=Alt_L ;;
                esac
                code=$(e2e_keycode "$part") || return 1
                codes+=("$code")
            done
            down=() up=()
            for ((i = 0; i < ${#codes[@]}; i++)); do down+=(keydown "${codes[i]}"); done
            for ((i = ${#codes[@]} - 1; i >= 0; i--)); do up+=(keyup "${codes[i]}"); done
            xdotool "${down[@]}" "${up[@]}"
        else
            xdotool key "$k"
        fi
    done
}
# e2e_keycode KEYSYM: the keycode of the key that sends KEYSYM in the X server's keymap.
e2e_keycode() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
code = x.XKeysymToKeycode(display, x.XStringToKeysym(sys.argv[1].encode()))
x.XCloseDisplay(display)
if code == 0:
    sys.exit("no key sends " + sys.argv[1])
print(code)
PY
}
# e2e_key_opening_popup KNOWN KEY: KEY (one key or a chord such as alt+f) opens a popup that is not
# among KNOWN (an e2e_popup_list taken before); prints its id, or fails after E2E_PATIENCE.
e2e_key_opening_popup() {
    e2e_key "$2"
    e2e_wait_new_popup "$E2E_PATIENCE" "$1"
}
e2e_focus_main() { xdotool windowactivate --sync "$E2E_WIN" >/dev/null 2>&1; }

# e2e_open_menu_bar_menu N: opens the Nth menu of the menu bar (1 = "&File") from the keyboard:
# alt+f opens File and Right walks along. Prints the id of the opened menu's popup window.
e2e_open_menu_bar_menu() {
    local n=$1 popup before old
    e2e_focus_main
    before=$(e2e_popup_list)
    popup=$(e2e_key_opening_popup "$before" alt+f) || return 1
    while ((n-- > 1)); do
        old=$popup
        popup=$(e2e_key_opening_popup "$before $old" Right) || return 1
        e2e_wait "$E2E_PATIENCE" e2e_window_gone "$old" || return 1
    done
    echo "$popup"
}

# Closes the main window through the window manager, as its close box does, and expects the
# program to end with EXPECTED_STATUS within 15 s.
e2e_close_main_and_expect_exit() {
    wmctrl -i -c "$E2E_WIN" || e2e_fail "the window manager refused to close window $E2E_WIN"
    e2e_expect_exit "closing its window through the window manager" "${1:-0}"
}

# e2e_close_main_and_expect_question: closes the main window as its close box does, when its save
# is to fail: the box that says so comes up, owned by the main window, and E2E_BOX names it.
e2e_close_main_and_expect_question() {
    wmctrl -i -c "$E2E_WIN" || e2e_fail "the window manager refused to close window $E2E_WIN"
    e2e_expect_question "$E2E_WIN"
}

# e2e_expect_question OLD_WINDOW...: waits for a new box of the program (not the main window, not
# an OLD_WINDOW), checks that the main window owns it, activates it and sets E2E_BOX.
e2e_expect_question() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! E2E_BOX=$(e2e_wait_new_window '^Tessavine$' 15 "$E2E_WIN" "$@"); then
        e2e_shot "no-question"
        e2e_fail "no box said that the settings could not be saved$(e2e_program_said)"
        return 1
    fi
    e2e_check "the box's owner" "$(printf '0x%x' "$E2E_WIN")" \
        "$(xprop -id "$E2E_BOX" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')"
    xdotool windowactivate --sync "$E2E_BOX" >/dev/null 2>&1
}

# e2e_expect_exit HOW EXPECTED_STATUS: the program, just closed by HOW, ends within 15 s with
# EXPECTED_STATUS.
e2e_expect_exit() {
    local status
    if ! e2e_wait 15 e2e_gone "$E2E_PID"; then
        e2e_shot "not-closed"
        e2e_fail "the program did not end within 15 s of $1"
        return 1
    fi
    wait "$E2E_PID"
    status=$?
    E2E_PID=
    e2e_check "exit status after closing the main window" "$2" "$status"
}

e2e_finish() {
    if ((E2E_FAILURES > 0)); then
        printf '%d of %d checks failed\n' "$E2E_FAILURES" "$E2E_CHECKS"
        [[ ! -s $E2E_TMP/program-stderr.log ]] ||
            printf 'program stderr:\n%s\n' "$(head -c 2000 "$E2E_TMP/program-stderr.log")"
        exit 1
    fi
    printf 'all %d checks passed\n' "$E2E_CHECKS"
    exit 0
}

# Ends the display server under the program, as a crashed or killed session would.
e2e_display_goes_away() {
    e2e_kill TERM "$E2E_XVFB_PID"
    e2e_wait 10 e2e_gone "$E2E_XVFB_PID" || e2e_kill KILL "$E2E_XVFB_PID"
    E2E_XVFB_PID=
}
