# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What an install holds, below its prefix, for desktop id $1: one path a line, sorted.
install_layout() {
    local id=$1 size
    {
        echo bin/tessavine
        echo "share/applications/$id.desktop"
        echo "share/metainfo/$id.metainfo.xml"
        echo share/man/man1/tessavine.1.gz
        echo "share/icons/hicolor/scalable/apps/$id.svg"
        for size in 16 32 48 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
    } | LC_ALL=C sort
}

failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}
# check DESCRIPTION EXPECTED SEEN
check() { [[ $2 == "$3" ]] || fail "$1: expected '$2', seen '$3'"; }
finish() {
    ((failures == 0)) || { printf '%d checks failed\n' "$failures"; exit 1; }
    echo "all checks passed"
}

# Installing from a build directory, and packaging it, rewrite its install_manifest.txt; these keep a
# developer's own manifest, for their uninstall, across a test. keep_manifest BUILD_DIR SCRATCH_DIR
keep_manifest() {
    kept_manifest=$1/install_manifest.txt kept_copy=$2/manifest.before
    if [[ -f $kept_manifest ]]; then cp "$kept_manifest" "$kept_copy"; else rm -f "$kept_copy"; fi
}
restore_manifest() {
    if [[ -f $kept_copy ]]; then cp "$kept_copy" "$kept_manifest"; else rm -f "$kept_manifest"; fi
}
