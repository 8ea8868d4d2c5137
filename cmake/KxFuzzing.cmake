# kx_add_fuzzer(<name> SOURCES ... LIBS ... [SECONDS n]): a libFuzzer target
# that the test command runs briefly; run it longer by hand:
#   build-fuzz/fuzz/<name> -max_total_time=600 fuzz/corpus/<name>
function(kx_add_fuzzer name)
  cmake_parse_arguments(A "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS 15)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(_corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(_work ${CMAKE_BINARY_DIR}/fuzz/corpus-${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      $<TARGET_FILE:${name}> -max_total_time=${A_SECONDS} -timeout=10 -rss_limit_mb=2048
      -print_final_stats=1 ${_work} ${_corpus})
  file(MAKE_DIRECTORY ${_work})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
