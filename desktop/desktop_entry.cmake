# SPDX-License-Identifier: MIT
# Run at install time, when the prefix is finally known (`cmake --install --prefix` may change it):
# writes the desktop entry ENTRY from TEMPLATE. A program installed where PATH does not reach is
# named by its full path, so that the desktop's launcher finds it.
# Expects TEMPLATE, ENTRY, BINDIR, TESSAVINE_DESKTOP_ID and CMAKE_INSTALL_PREFIX.
set(bindir "${BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
cmake_path(SET bindir NORMALIZE "${bindir}")
string(REGEX REPLACE "/$" "" bindir "${bindir}")
if(bindir STREQUAL "/usr/bin" OR bindir STREQUAL "/usr/local/bin")
  set(TESSAVINE_TRY_EXEC tessavine)
  set(TESSAVINE_EXEC tessavine)
else()
  set(program "${bindir}/tessavine")
  # A desktop entry's strings escape backslashes; Exec then quotes a path with reserved
  # characters, escaping four of them inside the quotes, and doubles every percent sign.
  string(REPLACE "\\" "\\\\" TESSAVINE_TRY_EXEC "${program}")
  set(exec "${program}")
  if(exec MATCHES "[^A-Za-z0-9/._+-]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")
  string(REPLACE "\\" "\\\\" TESSAVINE_EXEC "${exec}")
endif()
configure_file("${TEMPLATE}" "${ENTRY}" @ONLY)
