#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save that fails as the user closes the main window, on the real program: a file stands where
# the settings folder should be, which stops root as well. Closed as the close box does, the main
# window shows a box that says why, owned by it; Close Without Saving ends the program, Try Again
# saves once the cause is put right and asks again while it is not. A close that the session asks
# for (SIGTERM) shows no box, says it in one line on stderr and ends with status 3.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# In the C locale of a clean environment, where the program still says only its own lines.
E2E_PROGRAM_LOCALE=C
e2e_prepare "$@"

dir=$XDG_CONFIG_HOME/Tessavine
conf=$dir/Tessavine.conf
stderr_log=$E2E_TMP/program-stderr.log
said() { grep -c . "$stderr_log"; }
line="tessavine: $conf: cannot save settings: $dir is not a directory"
block() { rm -rf "$dir" && printf 'in the way\n' >"$dir"; }

# Close Without Saving: the window goes, nothing is written, and stderr has the one line.
block
e2e_start_program
e2e_close_main_and_expect_question
e2e_shot question
# The warning sign: yellow in the box's left half, beside the text.
read -r bx by bw bh < <(e2e_geometry "$E2E_BOX")
yellow=$(convert "$E2E_SHOT" -crop "$((bw / 2))x${bh}+${bx}+${by}" +repage -alpha off -depth 8 rgb:- |
    od -An -v -tx1 -w3 | awk '{ print toupper($1 $2 $3) }' | grep -cE '^[C-F].[A-F].[0-5].$')
E2E_CHECKS=$((E2E_CHECKS + 1))
((yellow > 20)) || e2e_fail "no warning sign in the box: $yellow yellow pixels"
e2e_key alt+c
e2e_expect_exit "Close Without Saving" 0
e2e_check "close without saving: lines said" 1 "$(said)"
e2e_check "close without saving: the line" "$line" "$(head -n 1 "$stderr_log")"
e2e_check "close without saving: what stands in the folder's place" "in the way" "$(cat "$dir")"

# Try Again while the cause stands asks again; once it is put right, the save goes through.
block
e2e_start_program
e2e_close_main_and_expect_question
first=$E2E_BOX
e2e_key Return
e2e_expect_question "$first"
rm -f "$dir"
e2e_key Return
e2e_expect_exit "Try Again" 0
e2e_check "try again: lines said" 2 "$(said)"
e2e_check "try again: keys written" 22 "$(grep -c '^[^[].*=' "$conf" 2>/dev/null)"

# The session's close asks nothing.
block
e2e_start_program
e2e_kill TERM "$E2E_PID"
e2e_expect_exit "SIGTERM" 3
e2e_check "SIGTERM: lines said" 1 "$(said)"
e2e_check "SIGTERM: the line" "$line" "$(head -n 1 "$stderr_log")"
e2e_finish
