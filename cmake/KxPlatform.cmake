# Platform selection. Portable code never includes a platform header; each
# module lists its platform files under posix/ or win32/ and picks them with
# kx_platform_sources().
if(WIN32)
  set(KX_PLATFORM win32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # Ship without MinGW runtime DLLs: system DLLs only.
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  set(KX_PLATFORM posix)
endif()

add_compile_options(
  $<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
  $<$<COMPILE_LANGUAGE:C>:-Wall>)

# kx_platform_sources(<target> <dir>): adds <dir>/posix/*.cpp or <dir>/win32/*.cpp
function(kx_platform_sources target dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/${KX_PLATFORM}/*.cpp ${dir}/${KX_PLATFORM}/*.c)
  target_sources(${target} PRIVATE ${_srcs})
endfunction()

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/KxRapidJson.cmake)
