#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installed into a fresh prefix and started from its desktop entry by GLib's launcher, as a
# desktop's menu starts it: the main window comes up carrying the installed icon, under the
# WM_CLASS the entry names, and closing it ends the program, which has saved its positions.
# Usage: launch.sh BUILD_DIR DESKTOP_ID [ARTIFACT_DIR]
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 id=$2
E2E_ARTIFACTS=${3:-$PWD/e2e-failed/launch}
mkdir -p "$E2E_ARTIFACTS"
rm -f "$E2E_ARTIFACTS"/failed-*.png "$E2E_ARTIFACTS"/*.log
trap e2e_cleanup EXIT
e2e_need_tools
command -v gio >/dev/null || e2e_die "gio is missing (scripts/setup installs libglib2.0-bin)"
e2e_start_display

# Installing rewrites the build directory's manifest; put back a developer's own afterwards.
manifest=$build/install_manifest.txt
if [[ -f $manifest ]]; then cp "$manifest" "$E2E_TMP/manifest.before"; fi
cmake --install "$build" --prefix "$E2E_TMP/prefix" >"$E2E_TMP/install.log" 2>&1
installed=$?
if [[ -f $E2E_TMP/manifest.before ]]; then cp "$E2E_TMP/manifest.before" "$manifest"; else rm -f "$manifest"; fi
((installed == 0)) || e2e_die "cmake --install failed: $(tail -n 5 "$E2E_TMP/install.log")"
# The prefix's bin is not on PATH: the entry must name the program in full to be launched.
export XDG_DATA_DIRS=$E2E_TMP/prefix/share:/usr/share
entry=$E2E_TMP/prefix/share/applications/$id.desktop

gio launch "$entry" >"$E2E_TMP/program-stdout.log" 2>"$E2E_TMP/program-stderr.log" ||
    e2e_die "gio launch $entry failed$(e2e_program_said)"
E2E_WIN=$(e2e_wait_new_window '^Tessavine$' 20) ||
    e2e_die "no window named 'Tessavine' within 20 s of launching the desktop entry$(e2e_program_said)"
# The launcher does not wait for the program; the window says which process it is.
E2E_PID=$(xdotool getwindowpid "$E2E_WIN")
e2e_track "$E2E_PID"
e2e_check "the launched program is the installed one" "$E2E_TMP/prefix/bin/tessavine" \
    "$(readlink "/proc/$E2E_PID/exe")"
e2e_check "WM_CLASS instance, which the entry's StartupWMClass names" \
    "$(sed -n 's/^StartupWMClass=//p' "$entry")" \
    "$(xprop -id "$E2E_WIN" WM_CLASS | sed -n 's/.*= "\([^"]*\)".*/\1/p')"

# _NET_WM_ICON holds width, height, then ARGB pixels, for each size; the 16 px one comes first
# (the sizes follow in file-name order) and must be the installed picture, pixel for pixel.
icon=$(xprop -len 1000000 -id "$E2E_WIN" -notype 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON = //p' | tr -d ' ')
IFS=, read -r -a icon_values <<<"$icon"
e2e_check "_NET_WM_ICON first size" "16x16" "${icon_values[0]:-none}x${icon_values[1]:-none}"
expected=$(convert "$E2E_TMP/prefix/share/icons/hicolor/16x16/apps/$id.png" -depth 8 RGBA:- |
    od -An -v -tu1 -w4 | awk '{ printf "%s%.0f", (NR > 1 ? "," : ""), $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }')
e2e_check "_NET_WM_ICON 16 px pixels, as ARGB" "$expected" \
    "$(IFS=,; echo "${icon_values[*]:2:256}")"
sizes=()
for ((i = 0; i + 1 < ${#icon_values[@]}; i += 2 + icon_values[i] * icon_values[i + 1])); do
    sizes+=("${icon_values[i]}x${icon_values[i + 1]}")
done
e2e_check "_NET_WM_ICON sizes" "16x16 32x32 48x48" \
    "$(printf '%s\n' "${sizes[@]}" | sort -n | tr '\n' ' ' | sed 's/ $//')"

wmctrl -i -c "$E2E_WIN" || e2e_fail "the window manager refused to close window $E2E_WIN"
E2E_CHECKS=$((E2E_CHECKS + 1))
e2e_wait 15 e2e_gone "$E2E_PID" || e2e_fail "the launched program did not end within 15 s of closing its window"
E2E_PID=
E2E_CHECKS=$((E2E_CHECKS + 1))
grep -q '^MainLeft4=' "$XDG_CONFIG_HOME/Tessavine/Tessavine.conf" 2>/dev/null ||
    e2e_fail "closing the launched program saved no positions in $XDG_CONFIG_HOME/Tessavine/Tessavine.conf"
e2e_finish
