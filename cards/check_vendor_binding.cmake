# Reads a built Windows binary and checks how it meets a vendor library:
#   MODE=imports: BINARY imports each of NAMES from DLL, by its plain name
#   MODE=exports: BINARY exports each of NAMES by its plain name
# A decorated name (SDT_OpenPort@4) would not bind to the vendor's DLL.
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${BINARY}")
endif()
if(MODE STREQUAL "imports")
  string(FIND "${dump}" "DLL Name: ${DLL}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${BINARY} does not import from ${DLL}")
  endif()
  string(SUBSTRING "${dump}" ${at} -1 dump)
  string(FIND "${dump}" "\n\n\n" end)  # the next DLL's block
  if(NOT end EQUAL -1)
    string(SUBSTRING "${dump}" 0 ${end} dump)
  endif()
  set(pattern "[ \t]NAME\n")
else()
  set(pattern "\\] NAME\n")
endif()
foreach(name ${NAMES})
  string(REPLACE "NAME" "${name}" wanted "${pattern}")
  if(NOT dump MATCHES "${wanted}")
    message(FATAL_ERROR "${BINARY}: ${name} missing or decorated in its ${MODE}:\n${dump}")
  endif()
endforeach()
message(STATUS "${BINARY}: ${MODE} ${NAMES} as plain names")
