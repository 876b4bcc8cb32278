#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The private display counts as ready only once its window manager takes windows on, not as soon as
# openbox has claimed it: openbox claims the display and names its check window, then reads its
# settings, and only after that takes map requests. A pipe in place of its settings file holds it
# at that point of its start-up for as long as the scenario likes; once the settings arrive and the
# display is ready, the program's window must be managed.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin "$@"
[[ $E2E_WM == openbox ]] || e2e_die "this scenario holds openbox in its start-up, not $E2E_WM"
defaults=/etc/xdg/openbox/rc.xml
[[ -r $defaults ]] || e2e_die "openbox's default settings $defaults are missing"
e2e_start_server

settings=$XDG_CONFIG_HOME/openbox/rc.xml
mkdir -p "${settings%/*}"
mkfifo "$settings" || e2e_die "could not make the pipe $settings"
e2e_launch_wm
e2e_wait 15 e2e_wm_took_display || e2e_die "openbox did not claim display $DISPLAY within 15 s"
e2e_check "display ready while openbox waits for its settings" no \
    "$(e2e_wm_running && echo yes || echo no)"

# Opening the pipe for writing waits until openbox opens it for reading, whenever that is, but not
# for ever: an openbox that has ended opens nothing.
timeout 15 dd if="$defaults" of="$settings" status=none ||
    e2e_die "openbox did not read its settings from the pipe within 15 s"
e2e_wait 15 e2e_wm_running || e2e_die "openbox did not finish starting within 15 s of its settings"
e2e_pointer 0 0
e2e_start_program
e2e_check "the window manager's state for the main window" Normal \
    "$(xprop -id "$E2E_WIN" WM_STATE | sed -n 's/.*window state: *//p')"

e2e_close_main_and_expect_exit 0
e2e_finish
