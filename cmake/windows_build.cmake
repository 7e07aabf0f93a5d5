# What a build for Windows (MinGW-w64) needs beside the common settings: the
# programs stand alone, toml++ is used from its headers, GoogleTest is built
# from Debian's sources, and the tests run under wine.

# No DLLs beside the .exe files: the C and C++ runtimes and winpthreads are
# linked in. Windows 10 is the oldest system the tools are built for.
add_link_options(-static)
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# toml++ is header-only; its package files (if any) describe the host's
# shared library, so the headers are taken alone.
# The host's folder of them is reached through a folder of its own: the
# host's /usr/include must not come before MinGW's C library headers.
find_path(TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h)
if(TOMLPLUSPLUS_INCLUDE_DIR)
  set(toml_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${toml_headers})
  file(CREATE_LINK ${TOMLPLUSPLUS_INCLUDE_DIR}/toml++ ${toml_headers}/toml++ SYMBOLIC)
  add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
  set_target_properties(tomlplusplus::tomlplusplus PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${toml_headers}
                                                              INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
endif()

# The desk's Boost (Beast, Asio) and nlohmann/json are header-only too, taken
# from the host's headers the same way.
find_path(BOOST_INCLUDE_DIR boost/beast.hpp)
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp)
if(BOOST_INCLUDE_DIR AND NLOHMANN_JSON_INCLUDE_DIR)
  set(desk_headers ${CMAKE_BINARY_DIR}/host-headers-desk)
  file(MAKE_DIRECTORY ${desk_headers})
  file(CREATE_LINK ${BOOST_INCLUDE_DIR}/boost ${desk_headers}/boost SYMBOLIC)
  file(CREATE_LINK ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${desk_headers}/nlohmann SYMBOLIC)
  add_library(Boost::headers INTERFACE IMPORTED)
  set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${desk_headers}
                                                  INTERFACE_LINK_LIBRARIES "ws2_32;mswsock")
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${desk_headers})
endif()

if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_CROSSCOMPILING)
  find_program(RADIO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
  if(RADIO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${RADIO_WINE})
  endif()
endif()

# GoogleTest from the sources Debian ships (googletest), built for Windows.
set(RADIO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
macro(windows_googletest)
  if(EXISTS ${RADIO_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${RADIO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gtest)  # GoogleTest 1.11 and older name them gtest and gtest_main only
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
    set(GTest_FOUND TRUE)
  endif()
endmacro()
