# GoogleTest is built from the distribution's sources so that every build
# (native, sanitized, MinGW) gets one compiled with its own flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
else()
  message(FATAL_ERROR "GoogleTest sources missing: run scripts/setup")
endif()
include(GoogleTest)

# Tests built for Windows run under wine64 through the cross-compiling
# emulator; give each its own quiet prefix set up by scripts/test.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(KX_WINE_ENV "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
endif()

# kx_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...])
function(kx_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(WIN32)
    # One wine start per test program: starting wine for every test case
    # would cost more than the tests themselves.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" ENVIRONMENT "${KX_WINE_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${A_LABELS}" DISCOVERY_TIMEOUT 120)
  endif()
endfunction()
