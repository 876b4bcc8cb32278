#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Settings files a user or a fault can leave, on the real program: a value nested deep enough to
# overflow a recursive reader (which the store never runs), a quote inside a "#" line, a FIFO in place of the file and a
# directory in place of its lock. Each time the window comes up, the close ends promptly, every
# readable key survives and the program says what it did in as few lines as it takes.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# In the C locale of a clean environment, where the program still says only its own lines.
E2E_PROGRAM_LOCALE=C
e2e_start "$@"
e2e_close_main_and_expect_exit 0

dir=$XDG_CONFIG_HOME/Tessavine
conf=$dir/Tessavine.conf
stderr_log=$E2E_TMP/program-stderr.log

# value SECTION KEY: the text stored under the key, as the file spells it.
value() { awk -v s="[$1]" -v k="$2" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
                                      in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$conf"; }
said() { grep -c . "$stderr_log"; }
# The first icon restored at -210 twips shows its drop shadow at the strip's first pixels.
expect_first_icon_removed() {
    e2e_shot "$1"
    e2e_find_strip || e2e_die "$1: no strip"
    e2e_check "$1: cut's drop shadow at strip pixel (0,20)" "$E2E_GREY" "$(e2e_strip_pixel 0 20)"
}
close_within() { # SECONDS DESCRIPTION [unsaved]
    local start=$SECONDS
    if [[ ${3:-} == unsaved ]]; then
        # The box that says so comes up; Escape closes without saving.
        e2e_close_main_and_expect_question || return
        e2e_key Escape
        e2e_expect_exit "Escape in the box" 0 || return
    else
        e2e_close_main_and_expect_exit 0 || return
    fi
    E2E_CHECKS=$((E2E_CHECKS + 1))
    ((SECONDS - start <= $1)) || e2e_fail "$2: the close took $((SECONDS - start)) s"
}

# Row 1: 30,000 nested variant headers in a strip key. The store reads none of a foreign value's
# forms, so the value is only unusable as a position: that key takes its design value and the keys
# around it are read.
{
    printf '[ImageToolbar]\nMainLeft4=-210\nMainLeft1='
    awk 'BEGIN { printf "@Variant("; for (i = 0; i < 30000; i++) printf "\\0\\0\\0\\t\\0\\0\\0\\x1"; print ")" }'
    printf '[Shape1]\nMainLeft=990\n'
} >"$conf"
e2e_start_program
expect_first_icon_removed nested
e2e_check "nested: lines said at start" 1 "$(said)"
grep -q "$conf: \[ImageToolbar\] MainLeft1: unusable value \"@Variant(" "$stderr_log" ||
    e2e_fail "nested: no line about the unusable value: $(cat "$stderr_log")"
close_within 5 nested
e2e_check "nested: lines said in all" 1 "$(said)"
e2e_check "nested: ImageToolbar/MainLeft4" -210 "$(value ImageToolbar MainLeft4)"
e2e_check "nested: ImageToolbar/MainLeft1" 1800 "$(value ImageToolbar MainLeft1)"
e2e_check "nested: Shape1/MainLeft" 990 "$(value Shape1 MainLeft)"
e2e_check "nested: files kept aside" 0 "$(find "$dir" -name 'Tessavine.conf.corrupt-*' | wc -l)"

# Row 2: a "#" line with an odd quote in it. QSettings reads "#" as the start of a name, and the
# open quote runs that line on to the end of the file: the lines after it are no keys to it, nor
# to the program. They stay as they stand, after the keys the close adds.
tail_after_quote='# keep the first icon "closed\n[Shape1]\nMainLeft=990\n[Color]\n1=255\n'
printf "[ImageToolbar]\\nMainLeft4=-210\\n$tail_after_quote" >"$conf"
e2e_start_program
expect_first_icon_removed comment
close_within 5 comment
e2e_check "comment: lines said" 0 "$(said)"
e2e_check "comment: ImageToolbar/MainLeft4" -210 "$(value ImageToolbar MainLeft4)"
e2e_check "comment: the lines from the quote on" "$(printf "$tail_after_quote")" "$(sed -n '/^# keep/,$p' "$conf")"
e2e_check "comment: Shape1/MainLeft added before them" 1320 "$(sed -n '/^# keep/q;p' "$conf" | awk '$0 == "[Shape1]" { s = 1; next } s && /^MainLeft=/ { print substr($0, 10); exit }')"

# Row 5: a FIFO is never opened: defaults, a line at start, a line for the refused save.
rm -f "$conf"
mkfifo "$conf"
e2e_start_program
e2e_shot fifo
e2e_find_strip || e2e_die "fifo: no strip"
e2e_check "fifo: strip pixel (0,20) at design positions" "$(e2e_strip_pixel 210 20)" "$(e2e_strip_pixel 0 20)"
close_within 5 fifo unsaved
e2e_check "fifo: lines said" 2 "$(said)"
grep -q "$conf: cannot read settings (it is not a regular file)" "$stderr_log" ||
    e2e_fail "fifo: no line at start: $(cat "$stderr_log")"
grep -q "$conf: cannot save settings: it is not a regular file" "$stderr_log" ||
    e2e_fail "fifo: no line for the save: $(cat "$stderr_log")"
E2E_CHECKS=$((E2E_CHECKS + 1))
[[ -p $conf ]] || e2e_fail "fifo: the FIFO was replaced"
rm -f "$conf"

# Row 6: a directory named as the lock, an hour old: the close still ends within a second or two
# and says that nothing was saved; the file is left as it was.
printf '[Shape1]\nMainLeft=990\n' >"$conf"
cp "$conf" "$E2E_TMP/locked.conf"
mkdir "$conf.lock"
touch -d '1 hour ago' "$conf.lock"
e2e_start_program
close_within 4 "lock directory" unsaved
e2e_check "lock directory: lines said" 1 "$(said)"
grep -q "$conf: cannot save settings: $conf.lock is in the way and is no lock file" "$stderr_log" ||
    e2e_fail "lock directory: no line for the save: $(cat "$stderr_log")"
E2E_CHECKS=$((E2E_CHECKS + 1))
cmp -s "$conf" "$E2E_TMP/locked.conf" || e2e_fail "lock directory: the file changed"
e2e_finish
