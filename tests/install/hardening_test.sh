#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as this build made it carries what a distribution's hardened build gives: a position-
# independent executable, relocations read-only after start and bound at once, the stack protector
# and fortified library calls in use, no run path, and no compiler version strings. A build
# without the optimiser (Debug) cannot fortify the calls, so FORTIFIED says whether to look for them.
# Usage: hardening_test.sh PROGRAM HARDENING(ON|OFF) FORTIFIED(ON|OFF)
set -uo pipefail
program=$1 hardening=$2 fortified=${3:-ON}
# shellcheck source=SCRIPTDIR/layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"
if [[ $hardening != ON ]]; then
    echo "built with TESSAVINE_HARDENING=$hardening: nothing to check"
    exit 77
fi
command -v readelf >/dev/null || { fail "readelf is missing (binutils)"; finish; }

dynamic=$(readelf -d -W "$program") || fail "readelf -d failed"
segments=$(readelf -l -W "$program") || fail "readelf -l failed"
imports=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
[[ $segments == *"Position-Independent Executable"* ]] ||
    fail "not a position-independent executable: $(grep 'Elf file type' <<<"$segments")"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no GNU_RELRO segment: relocations stay writable"
grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "no immediate binding (BIND_NOW)"
grep -qE '\((RPATH|RUNPATH)\)' <<<"$dynamic" && fail "a run path: $(grep -E 'RPATH|RUNPATH' <<<"$dynamic")"
grep -qx '__stack_chk_fail' <<<"$imports" || fail "the stack protector is not in use (no __stack_chk_fail)"
if [[ $fortified == ON ]]; then
    grep -E '^__[a-z0-9_]+_chk$' <<<"$imports" | grep -qv -x '__stack_chk_fail' ||
        fail "no fortified library calls (__*_chk) are in use"
else
    echo "not looked for: fortified library calls (this build type does not optimise, so it cannot fortify)"
fi
readelf -S -W "$program" | grep -q '\.comment' && fail "the .comment section is still there"
finish
