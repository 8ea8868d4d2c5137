# Reads the 32-bit FaceMatch.dll: it must be bound at load time to
# FaceMatchDetect.dll and FaceMatchAlign.dll and depend on nothing but them
# and system DLLs (the C++ runtime is linked in).
#   cmake -DOBJDUMP=<i686 objdump> -DDLL=<FaceMatch.dll> -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll msvcrt.dll bcrypt.dll gdi32.dll user32.dll advapi32.dll ntdll.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p failed on ${DLL}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${headers}")
set(dlls)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  list(APPEND dlls "${dll}")
endforeach()
message(STATUS "imports from: ${dlls}")
foreach(needed facematchdetect.dll facematchalign.dll)
  if(NOT needed IN_LIST dlls)
    message(FATAL_ERROR "FaceMatch.dll does not import ${needed}")
  endif()
endforeach()
foreach(dll IN LISTS dlls)
  if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^facematch(detect|align)\\.dll$"
     AND NOT dll MATCHES "^api-ms-win-")
    message(FATAL_ERROR "FaceMatch.dll depends on ${dll}, which is neither a system DLL nor a stand-in")
  endif()
endforeach()
foreach(function get_face_detector detect free_face_list free_detector
                 get_face_aligner align free_landmarks free_aligner)
  if(NOT headers MATCHES "[ \t]${function}\n")
    message(FATAL_ERROR "FaceMatch.dll does not import ${function}")
  endif()
endforeach()
