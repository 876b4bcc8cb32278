#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CPack's .deb: its fields and dependencies, its listing holds exactly the install's files, each
# listed file is in the archive with its recorded checksum, and the packaged program runs.
# Usage: package_test.sh BUILD_DIR DESKTOP_ID VERSION
set -uo pipefail
build=$1 id=$2 version=$3
# shellcheck source=SCRIPTDIR/layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-package.XXXXXX")
keep_manifest "$build" "$tmp"
trap 'restore_manifest; rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack failed"; finish; }
debs=("$tmp"/*.deb)
check "packages built" "$tmp/tessavine_${version}_$(dpkg --print-architecture).deb" "${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
check "Package" tessavine "$(field Package)"
check "Version" "$version" "$(field Version)"
check "Recommends" qt6-wayland "$(field Recommends)"
depends=$(field Depends)
# The packages that hold the libraries the program loads, as this release names them (Debian 13
# renamed several for the 64-bit time ABI).
for soname in libc.so.6 libstdc++.so.6 libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6; do
    path=$(ldd "$build/tessavine" | awk -v s="$soname" '$1 == s { print $3 }')
    [[ -n $path ]] || { fail "the program does not load $soname"; continue; }
    library=
    for candidate in "$path" "$(readlink -f "$path")" "/usr$path"; do
        library=$(dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/[:,].*//p') && [[ -n $library ]] && break
    done
    [[ -n $library ]] || { fail "no package holds $path"; continue; }
    [[ ", $depends," == *", $library "* ]] || fail "Depends has no $library (for $soname): $depends"
done
# What only the tests use must not reach a user's machine.
[[ $depends != *libqt6test* && $depends != *benchmark* ]] || fail "Depends has test libraries: $depends"

listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
listed=$(awk '$1 ~ /^-/ { sub(/^\.\/usr\//, "", $6); print $6 }' <<<"$listing" | LC_ALL=C sort)
# The install's files, and the copyright and changelog that only a package carries.
check "files listed in the package, below /usr" \
    "$({ install_layout "$id"; printf '%s\n' share/doc/tessavine/copyright share/doc/tessavine/changelog.gz; } |
        LC_ALL=C sort)" "$listed"
check "Description's synopsis" "flat, hand-drawn toolbar strip on a multi-document window" \
    "$(field Description | head -n 1)"
[[ $listing == *"-rwxr-xr-x root/root"*"./usr/bin/tessavine"* ]] ||
    fail "usr/bin/tessavine is not an executable owned by root: $(grep bin/tessavine <<<"$listing")"

{ dpkg-deb -x "$deb" "$tmp/root" && dpkg-deb -e "$deb" "$tmp/control"; } || fail "dpkg-deb could not unpack"
while read -r path; do
    [[ -f $tmp/root/usr/$path ]] || fail "listed but not unpacked: usr/$path"
done <<<"$listed"
(cd "$tmp/root" && md5sum --check --quiet "$tmp/control/md5sums") || fail "checksums do not match"

# Its libraries resolve: the packaged program starts as far as finding no display.
said=$(env -i "$tmp/root/usr/bin/tessavine" 2>&1)
status=$?
check "status of the packaged program without a display" 1 "$status"
[[ $said == "tessavine: cannot start without a display"* ]] ||
    fail "the packaged program said: $said"
finish
