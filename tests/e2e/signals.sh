#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end of a session keeps what the close box keeps. Started with a settings file, the program
# has its layout changed from the popup, then gets SIGTERM (a logout), SIGINT (Ctrl+C) or SIGHUP:
# each time it ends with status 0 and the file holds the strip's 22 new positions, whole, with the
# other keys it held kept. Last, the display server goes away under it.
# E2E_LIB names the library that sets up the desktop: lib.sh (X11) or wayland_lib.sh.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/${E2E_LIB:-lib.sh}"
e2e_prepare "$@"

conf=$XDG_CONFIG_HOME/Tessavine/Tessavine.conf

# The 22 keys in each layout, as the file spells them.
removed=(ImageToolbar/MainLeft1=1460 ImageToolbar/MainLeft2=1820 ImageToolbar/MainLeft3=2180
    ImageToolbar/MainLeft4=-210 ImageToolbar/MainLeft5=1100 ImageToolbar/MainLeft6=710
    ImageToolbar/MainLeft7=420 ImageToolbar/MainLeft8=130 Shape1/MainLeft=990 Shape2/MainLeft=2530
    Line3X1/MainLeft=1010 Line3X2/MainLeft=1010 Line8X1/MainLeft=2550 Line8X2/MainLeft=2550
    Shape5/MainLeft0=-190 Shape5/MainLeft1=110 Shape5/MainLeft2=390 Shape5/MainLeft3=680
    Shape5/MainLeft4=1070 Shape5/MainLeft5=1430 Shape5/MainLeft6=1800 Shape5/MainLeft7=2150)
present=(ImageToolbar/MainLeft1=1780 ImageToolbar/MainLeft2=2140 ImageToolbar/MainLeft3=2500
    ImageToolbar/MainLeft4=130 ImageToolbar/MainLeft5=1420 ImageToolbar/MainLeft6=1000
    ImageToolbar/MainLeft7=710 ImageToolbar/MainLeft8=420 Shape1/MainLeft=1290 Shape2/MainLeft=2820
    Line3X1/MainLeft=1300 Line3X2/MainLeft=1300 Line8X1/MainLeft=2840 Line8X2/MainLeft=2840
    Shape5/MainLeft0=110 Shape5/MainLeft1=390 Shape5/MainLeft2=670 Shape5/MainLeft3=960
    Shape5/MainLeft4=1390 Shape5/MainLeft5=1760 Shape5/MainLeft6=2130 Shape5/MainLeft7=2480)

# The design positions, and a key of the palette dialog that no strip save may lose.
mkdir -p "${conf%/*}"
cat >"$conf" <<'CONF'
[Color]
1=255

[ImageToolbar]
MainLeft1=1800
MainLeft2=2160
MainLeft3=2520
MainLeft4=130
MainLeft5=1440
MainLeft6=1000
MainLeft7=710
MainLeft8=420

[Line3X1]
MainLeft=1335

[Line3X2]
MainLeft=1335

[Line8X1]
MainLeft=2895

[Line8X2]
MainLeft=2895

[Shape1]
MainLeft=1320

[Shape2]
MainLeft=2880

[Shape5]
MainLeft0=105
MainLeft1=390
MainLeft2=680
MainLeft3=960
MainLeft4=1410
MainLeft5=1770
MainLeft6=2130
MainLeft7=2490
CONF

# value SECTION KEY: the text stored under the key, as the file spells it.
value() {
    awk -v s="[$1]" -v k="$2" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
                                in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$conf"
}

# expect_file WHEN KEY=VALUE...: the file is whole and holds exactly these strip values.
expect_file() {
    local when=$1 entry key lines
    shift
    E2E_CHECKS=$((E2E_CHECKS + 1))
    lines=$(grep -c -v -E '^(\[[^]]+\]|[^=[]+=.*|)$' "$conf")
    ((lines == 0)) || e2e_fail "$when: $lines lines of the file are neither section nor key"
    for entry in "$@"; do
        key=${entry%=*}
        e2e_check "$key $when" "${entry#*=}" "$(value "${key%/*}" "${key#*/}")"
    done
    e2e_check "Color/1 $when" 255 "$(value Color 1)"
    e2e_check "keys in the file $when" 23 "$(grep -c '^[^[].*=' "$conf")"
}

# toggle_first_icon SEPARATOR_X: "Open Icon" from the strip's popup, then separator 1's dark
# column is where the new layout puts it. Popups of the window manager's that were there before
# do not count.
toggle_first_icon() {
    local before popup
    before=$(e2e_popups | tr '\n' ' ')
    e2e_strip_pointer 210 20
    e2e_click 3
    popup=$(e2e_wait_new_popup "$E2E_PATIENCE" "$before") || e2e_die "a right press on the strip opened no popup"
    e2e_key Up Up
    e2e_key_opening_popup "$before $popup" Right >/dev/null || e2e_die "the popup's submenu did not open"
    e2e_key Return
    e2e_wait "$E2E_PATIENCE" no_popups_but "$before" || e2e_die "the popup stayed open after choosing Open Icon"
    e2e_settle
    e2e_shot "layout-$1"
    e2e_expect_strip_rect "separator 1 after Open Icon" "$1" 8 "$1" 22 "$E2E_GREY"
}
no_popups_but() { ! e2e_wait_new_popup 0 "$1" >/dev/null; }

# expect_exit SECONDS: waits for the program to end and sets status to its exit status.
expect_exit() {
    e2e_wait "$1" e2e_gone "$E2E_PID" || return 1
    wait "$E2E_PID"
    status=$?
    E2E_PID=
}

round=0
for signal in TERM INT HUP; do
    round=$((round + 1))
    e2e_start_program
    e2e_shot "start-$signal"
    e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
    if ((round % 2)); then
        toggle_first_icon 66
        expected=("${removed[@]}")
    else
        toggle_first_icon 86
        expected=("${present[@]}")
    fi
    e2e_kill "$signal" "$E2E_PID"
    expect_exit 15 || e2e_die "the program was still running 15 s after SIG$signal"
    e2e_check "exit status after SIG$signal" 0 "$status"
    expect_file "after SIG$signal" "${expected[@]}"
done

# The file now holds the removed layout; one more toggle puts the icon back, then the display
# server goes away.
e2e_start_program
e2e_shot "start-display-gone"
e2e_find_strip || e2e_die "no strip top border (grey row over a white row) below the menu bar"
toggle_first_icon 86
e2e_display_goes_away
expect_exit 15 || e2e_die "the program was still running 15 s after its display went away"
# Qt ends the process itself when the connection to the display breaks: with status 1, except
# that from Qt 6.8 on its Wayland plugin ends it with 255.
gone_status=1
if [[ ${E2E_PLATFORM:-x11} == wayland ]]; then
    [[ -n ${E2E_QT_VERSION:-} ]] || e2e_die "E2E_QT_VERSION names no Qt version"
    IFS=. read -r qt_major qt_minor _ <<<"$E2E_QT_VERSION"
    ((qt_major > 6 || (qt_major == 6 && qt_minor >= 8))) && gone_status=255
fi
e2e_check "exit status after the display went away" "$gone_status" "$status"
if [[ ${E2E_PLATFORM:-x11} == wayland ]]; then
    # Qt's Wayland plugin ends the process with _exit: nothing of the program runs, so the file
    # keeps what the last signal saved, whole.
    expect_file "after the compositor went away" "${removed[@]}"
else
    # Qt's X11 plugin ends the process with exit(): the program saves on the way out.
    expect_file "after the X server went away" "${present[@]}"
fi
e2e_finish
