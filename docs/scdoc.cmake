# SPDX-License-Identifier: MIT
# scdoc reads its page on stdin and writes roff on stdout; a failure leaves no half-written page.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "scdoc could not turn ${IN} into roff")
endif()
file(RENAME ${OUT}.part ${OUT})
