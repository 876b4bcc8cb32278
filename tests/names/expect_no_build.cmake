# SPDX-License-Identifier: MIT
# Compiles SOURCE with -D CASE and passes when the compiler refuses it with output that matches
# EXPECT, so a misspelt name is known to stop the build where it is spelt. With EXPECT "builds"
# the case must compile instead.
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -D${CASE} ${SOURCE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "builds")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: must compile, but:\n${out}${err}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${CASE}: compiled, but must not")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "${CASE}: refused without naming '${EXPECT}':\n${out}${err}")
endif()
message(STATUS "${CASE}: refused, naming '${EXPECT}'")
