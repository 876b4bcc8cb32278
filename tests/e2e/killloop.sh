#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Killed at any moment, even while it saves, the program never leaves a settings file that the
# next start cannot read whole: no start ever finds a damaged file to keep aside.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start "$@"

conf_dir=$XDG_CONFIG_HOME/Tessavine
rounds=12
for ((round = 1; round <= rounds; round++)); do
    # Close through the window manager, then kill -9 a little later: sometimes before the save,
    # sometimes in the middle of it, sometimes after.
    wmctrl -i -c "$E2E_WIN" || e2e_fail "round $round: the window manager refused to close the window"
    sleep "0.0$((RANDOM % 10))"
    e2e_kill KILL "$E2E_PID"
    e2e_wait 10 e2e_gone "$E2E_PID" || e2e_die "round $round: the program outlived kill -9"
    wait "$E2E_PID" 2>/dev/null
    E2E_PID=
    if [[ -f $conf_dir/Tessavine.conf ]]; then
        E2E_CHECKS=$((E2E_CHECKS + 1))
        lines=$(grep -c -v -E '^(\[[^]]+\]|[^=[]+=.*|)$' "$conf_dir/Tessavine.conf")
        ((lines == 0)) || e2e_fail "round $round: $lines lines of the file are neither section nor key"
    fi
    e2e_start_program
    grep -q 'damaged' "$E2E_TMP/program-stderr.log" &&
        e2e_fail "round $round: the program found a damaged file: $(cat "$E2E_TMP/program-stderr.log")"
done

e2e_close_main_and_expect_exit 0
E2E_CHECKS=$((E2E_CHECKS + 1))
corrupt=$(find "$conf_dir" -name '*.corrupt-*' | wc -l)
((corrupt == 0)) || e2e_fail "$corrupt damaged files were kept aside during the loop"
e2e_check "keys after the last clean close" 22 "$(grep -c '^[^[].*=' "$conf_dir/Tessavine.conf")"
e2e_finish
