#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` into a fresh prefix: exactly the expected files, a desktop entry and metainfo
# that the real validators accept, one desktop id and one version throughout, icons rendered from
# the current SVG; then the uninstall script takes every file away again.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR DESKTOP_ID VERSION
set -uo pipefail
build=$1 source=$2 id=$3 version=$4
# shellcheck source=SCRIPTDIR/layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-install.XXXXXX")
keep_manifest "$build" "$tmp"
trap 'restore_manifest; rm -rf "$tmp"' EXIT

# A space in the prefix, as a user's own folder may have: the entry must quote the program's path.
prefix="$tmp/a prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "cmake --install failed"; finish; }
cp "$build/install_manifest.txt" "$tmp/manifest"

check "installed files" "$(install_layout "$id")" \
    "$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)"
[[ -x $prefix/bin/tessavine ]] || fail "bin/tessavine is not executable"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if ! said=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $said ]]; then
    fail "desktop-file-validate: $said"
fi
if ! said=$(appstreamcli validate --no-net --pedantic --explain "$metainfo" 2>&1) ||
    grep -q '^[EWIP]:' <<<"$said"; then
    fail "appstreamcli validate: $said"
fi

entry() { sed -n "s/^$1=//p" "$desktop"; }
# Off PATH, the entry names the program by its full path, or the desktop's launcher cannot find it.
check "desktop entry Exec, for a prefix off PATH" "\"$prefix/bin/tessavine\"" "$(entry Exec)"
check "desktop entry TryExec, for a prefix off PATH" "$prefix/bin/tessavine" "$(entry TryExec)"
for standard in /usr /usr/local; do
    DESTDIR=$tmp/staged cmake --install "$build" --prefix "$standard" >"$tmp/staged.log" 2>&1 ||
        { cat "$tmp/staged.log"; fail "cmake --install --prefix $standard failed"; }
    staged=$tmp/staged$standard/share/applications/$id.desktop
    check "desktop entry Exec under $standard, where PATH reaches" tessavine \
        "$(sed -n 's/^Exec=//p' "$staged")"
    check "desktop entry TryExec under $standard" tessavine "$(sed -n 's/^TryExec=//p' "$staged")"
    rm -rf "$tmp/staged"
done
check "desktop entry Icon" "$id" "$(entry Icon)"
check "desktop entry StartupWMClass (the program's X11 instance name)" tessavine \
    "$(entry StartupWMClass)"
# The manual page is roff, and documents what the program itself says it takes, where it keeps its
# settings, its signals and its exit statuses.
manual=$tmp/tessavine.1
gzip -dc "$prefix/share/man/man1/tessavine.1.gz" >"$manual" || fail "the manual page is not gzip"
head -n 1 "$manual" | grep -q '^\.\\"' || fail "the manual page is not roff: $(head -c 200 "$manual")"
options=$(env -i "$prefix/bin/tessavine" --help | grep -oE -- '(^| )--?[a-z]+' | tr -d ' ' | sort -u)
[[ -n $options ]] || fail "tessavine --help lists no options"
# Read as text: roff's minus signs and zero-width breaks, which each writer places as it likes, as
# the characters they show.
text=$(sed 's/\\-/-/g; s/\\&//g' "$manual")
for topic in $options Tessavine/Tessavine.conf SIGTERM SIGINT SIGHUP 'EXIT STATUS'; do
    grep -qF -- "$topic" <<<"$text" || fail "the manual page does not mention $topic"
done

xml() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
check "metainfo id" "$id" "$(xml id)"
check "metainfo launchable" "$id.desktop" "$(xml launchable)"
check "metainfo icon" "$id" "$(xml icon)"
check "metainfo binary" tessavine "$(xml binary)"
check "metainfo newest release" "$version" \
    "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
grep -q '<image[^>]*>https://[^<]*/screenshot.png</image>' "$metainfo" ||
    fail "metainfo names no screenshot: $(grep -A2 '<screenshot' "$metainfo")"

# The PNGs are committed; they must be what the SVG draws now (scripts/icons renders them).
for size in 16 32 48 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    check "size of the $size px icon" "${size}x${size}" "$(identify -format '%wx%h' "$png")"
    rsvg-convert --width "$size" --height "$size" "$source/desktop/icon.svg" --output "$tmp/render.png"
    # The count of differing pixels comes first; newer versions add it normalised in brackets.
    differing=$(compare -metric AE "$png" "$tmp/render.png" null: 2>&1)
    check "pixels of the $size px icon that differ from icon.svg (run scripts/icons)" 0 \
        "${differing%% *}"
done
cmp -s "$source/desktop/icon.svg" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ||
    fail "the scalable icon is not desktop/icon.svg"

# After cpack the manifest names the package's files; those belong to dpkg, and uninstalling must
# not pull them from under it. A stand-in dpkg-query says one file here is a package's.
owned=$prefix/share/applications/$id.desktop
printf '#!/bin/sh\n[ "$2" = "%s" ] && echo "tessavine: $2" && exit 0\nexit 1\n' "$owned" >"$tmp/dpkg-query"
chmod +x "$tmp/dpkg-query"
cmake -DMANIFEST="$tmp/manifest" -DDPKG_QUERY="$tmp/dpkg-query" -P "$build/uninstall.cmake" \
    >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail "the uninstall script failed"; }
check "files left after uninstalling" "share/applications/$id.desktop" \
    "$(cd "$prefix" && find . -type f -printf '%P\n')"
finish
