#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started with no display at all, the program and the run command each say so in one line and
# end with status 1; the program writes nothing, and the run command stops before any build. So
# does the program when DISPLAY names an X server that is not there, or WAYLAND_DISPLAY (or a
# wayland-0 left behind) a compositor that is not there.
# --help and --version answer on stdout all the same, and a mistake on the command line is one
# line and status 2.
# Usage: no_display.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1 source=$2
failures=0
fail() { printf 'FAIL: %s\n' "$*"; failures=$((failures + 1)); }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-nodisplay.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/home" "$tmp/config"
line='tessavine: cannot start without a display: run it inside an X11 or Wayland desktop'

# expect NAME STATUS LINE COMMAND...: the status, exactly one line on stderr, nothing on stdout.
expect() {
    local name=$1 status=$2 wanted=$3
    shift 3
    env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" "$@" \
        >"$tmp/out" 2>"$tmp/err" </dev/null
    local seen=$?
    ((seen == status)) || fail "$name: exit status $seen, expected $status"
    [[ ! -s $tmp/out ]] || fail "$name: wrote to stdout: $(head -c 300 "$tmp/out")"
    [[ $(wc -l <"$tmp/err") == 1 && $(<"$tmp/err") == "$wanted" ]] ||
        fail "$name: stderr should be the one line '$wanted', was: $(head -c 600 "$tmp/err")"
}

expect "program, nothing set" 1 "$line (DISPLAY and WAYLAND_DISPLAY are unset)" "$program"
expect "program, xcb asked on a Wayland-only desktop" 1 \
    "$line (QT_QPA_PLATFORM asks for \"xcb\" and DISPLAY is unset)" \
    QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-0 "$program"
expect "program, unknown option" 2 "tessavine: unknown option '--foo' (try 'tessavine --help')" \
    "$program" -platform xcb --foo

# answers NAME PATTERN ARGUMENTS...: status 0, nothing on stderr, stdout matching the pattern.
answers() {
    local name=$1 pattern=$2
    shift 2
    env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" "$program" "$@" \
        >"$tmp/out" 2>"$tmp/err" </dev/null
    local seen=$?
    ((seen == 0)) || fail "$name: exit status $seen, expected 0"
    [[ ! -s $tmp/err ]] || fail "$name: wrote to stderr: $(head -c 300 "$tmp/err")"
    # shellcheck disable=SC2053 # a pattern on purpose
    [[ $(<"$tmp/out") == $pattern ]] || fail "$name: stdout was: $(head -c 600 "$tmp/out")"
}
answers "program --version" "tessavine [0-9]*.[0-9]*" --version
answers "program --help" $'Usage: tessavine *--help*--version*' --help
# A DISPLAY left from a session that is gone: a display number no X server holds.
dead=4242
while [[ -e /tmp/.X11-unix/X$dead || -e /tmp/.X$dead-lock ]]; do dead=$((dead + 1)); done
expect "program, DISPLAY naming no X server" 1 \
    "tessavine: cannot reach the X display \":$dead\" that DISPLAY names: is its X server running?" \
    DISPLAY=":$dead" "$program"
# A Wayland display from a session that is gone: a name that no socket has, and a socket that a
# compositor left behind when it died, which nothing listens on.
mkdir -m 700 "$tmp/runtime"
expect "program, WAYLAND_DISPLAY naming no compositor" 1 \
    "tessavine: cannot reach the Wayland display \"wayland-gone\" that WAYLAND_DISPLAY names: is its compositor running?" \
    XDG_RUNTIME_DIR="$tmp/runtime" WAYLAND_DISPLAY=wayland-gone "$program"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$tmp/runtime/wayland-0" ||
    fail "could not leave a socket behind in $tmp/runtime"
stale="tessavine: cannot reach the Wayland display \"wayland-0\" in XDG_RUNTIME_DIR: is its compositor running?"
expect "program, a stale wayland-0, -platform wayland" 1 "$stale" \
    XDG_RUNTIME_DIR="$tmp/runtime" "$program" -platform wayland
expect "program, a stale wayland-0, nothing else" 1 "$stale" XDG_RUNTIME_DIR="$tmp/runtime" "$program"
found=$(find "$tmp/home" "$tmp/config" -mindepth 1 -print)
[[ -z $found ]] || fail "the program wrote files without a display: $found"

# A copy of the run command in a tree with no build: it must stop before setting anything up.
mkdir -p "$tmp/tree/scripts"
cp "$source/scripts/run" "$tmp/tree/scripts/run"
printf '#!/bin/sh\necho setup ran >&2\nexit 3\n' >"$tmp/tree/scripts/setup"
chmod +x "$tmp/tree/scripts/run" "$tmp/tree/scripts/setup"
expect "scripts/run" 1 "$line (DISPLAY and WAYLAND_DISPLAY are unset)" bash "$tmp/tree/scripts/run"
[[ ! -e $tmp/tree/build ]] || fail "scripts/run started a build without a display"

((failures == 0)) || { printf '%d checks failed\n' "$failures"; exit 1; }
echo "all checks passed"
