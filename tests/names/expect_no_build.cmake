# SPDX-License-Identifier: MIT
# Compiles SOURCE with -D CASE and passes when the compiler refuses it with output that names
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
# GCC quotes a name resolved while compiling as text; clang prints it as its character codes
# ("{83, 104, ...}", the first ten of them), so either spelling counts as naming it.
string(SUBSTRING "${EXPECT}" 0 10 shown)
string(HEX "${shown}" hex)
string(REGEX MATCHALL ".." hex "${hex}")
set(codes "")
foreach(byte IN LISTS hex)
  math(EXPR code "0x${byte}")
  list(APPEND codes ${code})
endforeach()
list(JOIN codes ", " codes)
string(FIND "${out}${err}" "${EXPECT}" as_text)
string(FIND "${out}${err}" "{${codes}" as_codes)
if(as_text EQUAL -1 AND as_codes EQUAL -1)
  message(FATAL_ERROR "${CASE}: refused without naming '${EXPECT}':\n${out}${err}")
endif()
message(STATUS "${CASE}: refused, naming '${EXPECT}'")
