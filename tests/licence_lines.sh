#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every file of the project that can carry a comment says its licence near its top, so that a file
# copied out of the tree still says it: `SPDX-License-Identifier: MIT` in the first three lines
# (after a shebang, an XML declaration or an XPM mark), FSFAP for the AppStream metainfo, whose
# own licence that is. New files count before they are committed; ignored ones do not.
# Usage: licence_lines.sh SOURCE_DIR
set -uo pipefail
source=$1
if ! command -v git >/dev/null || ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: the licence lines are checked in one"
    exit 77
fi

# What cannot carry a comment, or must stay byte for byte as it is: the licence itself, pictures,
# the fuzzers' inputs, the records whose formats have no comments.
exempt() {
    case $1 in
    LICENSE | NEWS | *.png | */.keep | tests/fuzz/corpus/* | tests/fuzz/regressions/*) return 0 ;;
    debian/changelog | debian/copyright | debian/source/format | debian/compat) return 0 ;;
    esac
    return 1
}

failures=0
checked=0
while IFS= read -r -d '' file; do
    [[ -f $source/$file ]] || continue # deleted, not yet committed
    exempt "$file" && continue
    wanted=MIT
    [[ $file == *.metainfo.xml.in ]] && wanted=FSFAP
    checked=$((checked + 1))
    if ! head -n 3 "$source/$file" | grep -q "SPDX-License-Identifier: $wanted\b"; then
        printf 'FAIL: %s has no "SPDX-License-Identifier: %s" line at its top\n' "$file" "$wanted"
        failures=$((failures + 1))
    fi
done < <(git -C "$source" ls-files -z --cached --others --exclude-standard)

((checked > 0)) || { echo "FAIL: git listed no files in $source"; exit 1; }
((failures == 0)) || { printf '%d files without their licence line\n' "$failures"; exit 1; }
echo "all $checked files carry their licence line"
