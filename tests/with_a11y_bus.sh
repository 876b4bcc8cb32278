#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private session bus with the accessibility bus up, as a desktop session has
# it, so that Qt's bridge to assistive technology is active; with --xvfb, on a private X server as
# well. Everything started here is ended here, by process id; the exit status is the command's.
# usage: with_a11y_bus.sh [--xvfb] COMMAND [ARGUMENT...]
set -uo pipefail

if [[ ${1:-} != --inside ]]; then
    xvfb=
    if [[ ${1:-} == --xvfb ]]; then
        xvfb=1
        shift
    fi
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-a11y.XXXXXX")
    mkdir -p "$tmp/home" "$tmp/config" "$tmp/cache"
    mkdir -m 700 "$tmp/runtime"
    xvfb_pid=
    # Xvfb is ended only while it is still this shell's running child: once it has ended, its pid
    # can be any other process's.
    # shellcheck disable=SC2317 # run by the EXIT trap
    end() {
        if [[ -n $xvfb_pid && " $(jobs -pr | tr '\n' ' ') " == *" $xvfb_pid "* ]]; then
            kill "$xvfb_pid" 2>/dev/null
            wait "$xvfb_pid" 2>/dev/null
        fi
        rm -rf "$tmp"
    }
    trap end EXIT
    # The buses and their services start with this environment: nothing reaches the real home.
    export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config \
        XDG_CACHE_HOME=$tmp/cache
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    if [[ -n $xvfb ]]; then
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" \
            >"$tmp/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 150); do
            grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null && break
            sleep 0.1
        done
        grep -q '^[0-9][0-9]*$' "$tmp/display" || { echo "with_a11y_bus: Xvfb did not start" >&2; exit 1; }
        DISPLAY=:$(<"$tmp/display")
        export DISPLAY QT_QPA_PLATFORM=xcb
    fi
    dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
    exit $?
fi
shift

# Asking for the accessibility bus starts it, as on a desktop; it and the registry on its own bus
# end with the session bus at the end of dbus-run-session.
bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
for _ in $(seq 100); do
    bus_up && break
    sleep 0.1
done
bus_up || { echo "with_a11y_bus: the accessibility bus did not come up (scripts/setup installs at-spi2-core)" >&2; exit 1; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
exec "$@"
