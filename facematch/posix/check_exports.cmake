# Reads libFaceMatch.so: its dynamic symbol table must define exactly the
# eight exports, nothing of the C++ runtime or of the core.
#   cmake -DNM=<nm> -DLIBRARY=<libFaceMatch.so> -P check_exports.cmake
cmake_minimum_required(VERSION 3.25)
set(wanted FRGetToken FaceRecognize GetFaceArea GetHammingDistance GetPercent GreyBmp freeFR initFR)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
list(SORT wanted)
if(NOT names STREQUAL wanted)
  message(FATAL_ERROR "defined dynamic symbols are [${names}], expected [${wanted}]")
endif()
message(STATUS "dynamic symbols: ${names}")
