# RapidJSON is header-only. The cross builds must not search /usr/include
# (it would pull in glibc's headers), so the distribution's copy is reached
# through a build-tree folder that holds nothing else: link kx_rapidjson.
set(KX_RAPIDJSON_HEADERS /usr/include/rapidjson CACHE PATH "RapidJSON headers (rapidjson-dev)")
if(NOT EXISTS ${KX_RAPIDJSON_HEADERS}/document.h)
  message(FATAL_ERROR "RapidJSON missing: run scripts/setup")
endif()
set(_kx_rapidjson_include ${CMAKE_BINARY_DIR}/_include/rapidjson-only)
if(NOT EXISTS ${_kx_rapidjson_include}/rapidjson)
  file(MAKE_DIRECTORY ${_kx_rapidjson_include})
  file(CREATE_LINK ${KX_RAPIDJSON_HEADERS} ${_kx_rapidjson_include}/rapidjson SYMBOLIC)
endif()
add_library(kx_rapidjson INTERFACE)
target_include_directories(kx_rapidjson SYSTEM INTERFACE ${_kx_rapidjson_include})
