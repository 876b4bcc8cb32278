#!/usr/bin/env bash
# Whole-process figures on a private X server: time from exec to a viewable main window, and from
# the window manager's close to the process's exit (which includes saving the settings).
# Usage: bench/startup.sh build/tessavine [RUNS]
# shellcheck source=../tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

program=$(realpath "${1:?usage: $0 PATH_TO_TESSAVINE [RUNS]}")
runs=${2:-20}
E2E_ARTIFACTS=$(mktemp -d)
trap e2e_cleanup EXIT
e2e_need_tools
e2e_start_display

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

starts=() closes=()
for ((i = 0; i < runs; i++)); do
    t0=$(now_ms)
    "$program" >/dev/null 2>&1 &
    E2E_PID=$!
    deadline=$((SECONDS + 20))
    until E2E_WIN=$(xdotool search --onlyvisible --name '^Tessavine$' 2>/dev/null | head -n 1) &&
        [[ -n $E2E_WIN ]]; do
        ((SECONDS < deadline)) || e2e_die "run $i: no main window"
        sleep 0.005
    done
    t1=$(now_ms)
    wmctrl -i -c "$E2E_WIN"
    while kill -0 "$E2E_PID" 2>/dev/null; do
        ((SECONDS < deadline + 15)) || e2e_die "run $i: the program did not exit"
        sleep 0.005
    done
    t2=$(now_ms)
    wait "$E2E_PID"
    E2E_PID=
    starts+=($((t1 - t0)))
    closes+=($((t2 - t1)))
done
printf 'runs: %d\nstart to viewable window, median: %d ms\nclose to exit, median: %d ms\n' "$runs" \
    "$(printf '%s\n' "${starts[@]}" | median)" "$(printf '%s\n' "${closes[@]}" | median)"
