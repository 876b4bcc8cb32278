#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of one commit, each from its own fresh checkout in its own folder, as the README builds
# and packages it and with no SOURCE_DATE_EPOCH of the user's: the two .deb files are the same
# bytes, every file in them carries the commit's time, and the program names neither folder.
# Usage: reproducible_test.sh SOURCE_DIR
set -uo pipefail
source=$1
# shellcheck source=SCRIPTDIR/layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"
if ! command -v git >/dev/null || ! commit=$(git -C "$source" rev-parse HEAD 2>/dev/null); then
    echo "not a git checkout: there is no commit to build twice"
    exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-reproducible.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
jobs=$(nproc)

# build NAME: a checkout of the commit in $tmp/NAME, built and packaged there.
build() {
    local dir=$tmp/$1
    git clone -q --shared --no-checkout "$source" "$dir/source" &&
        git -C "$dir/source" checkout -q "$commit" &&
        env -u SOURCE_DATE_EPOCH cmake -S "$dir/source" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF &&
        env -u SOURCE_DATE_EPOCH cmake --build "$dir/build" -j"$jobs" &&
        (cd "$dir/build" && env -u SOURCE_DATE_EPOCH cpack)
}
for name in one two; do
    build $name >"$tmp/$name.log" 2>&1 || { tail -n 20 "$tmp/$name.log"; fail "build $name failed"; finish; }
done

debs=("$tmp"/one/build/tessavine_*.deb "$tmp"/two/build/tessavine_*.deb)
check "packages built" 2 "${#debs[@]}"
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
    for name in one two; do
        mkdir "$tmp/$name/unpacked" && dpkg-deb -R "$tmp/$name/build/"tessavine_*.deb "$tmp/$name/unpacked"
    done
    fail "the two packages differ: $(diff -rq "$tmp/one/unpacked" "$tmp/two/unpacked" | sed "s|$tmp/||g")"
fi

stamp=$(git -C "$source" log -1 --format=%ct "$commit")
listing=$(dpkg-deb --fsys-tarfile "${debs[0]}" | TZ=UTC tar -tv --full-time)
check "files in the package not stamped with the commit's time ($(date -u -d "@$stamp" '+%F %T'))" "" \
    "$(grep -v -F " $(date -u -d "@$stamp" '+%F %T') " <<<"$listing")"
for name in one two; do
    grep -q -F "$tmp/$name" "$tmp/$name/build/tessavine" && fail "the program names its build folder $tmp/$name"
done
finish
