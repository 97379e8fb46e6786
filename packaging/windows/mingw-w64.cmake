# SPDX-License-Identifier: GPL-3.0-or-later
# CMake toolchain for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, which C++ std::thread and Qt need). Used for Qt, libpng
# and the program alike, by packaging/windows/build.
#
# ORVENNA_MINGW_PREFIXES (a list, from the cache or the environment) names
# the installed Windows libraries (Qt, libpng) to search beside mingw's own.
# QT_HOST_PATH is the host's Qt whose moc, rcc and uic the cross build runs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVENNA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ORVENNA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVENNA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVENNA_MINGW_TRIPLE}-windres)

if(NOT ORVENNA_MINGW_PREFIXES AND DEFINED ENV{ORVENNA_MINGW_PREFIXES})
  set(ORVENNA_MINGW_PREFIXES "$ENV{ORVENNA_MINGW_PREFIXES}")
endif()
# try_compile projects see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVENNA_MINGW_PREFIXES)

# Libraries and headers only from the Windows side; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVENNA_MINGW_TRIPLE} ${ORVENNA_MINGW_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A static link: libz.a rather than zlib's import library, so that nothing
# but Windows' own DLLs is needed beside the program.
set(ZLIB_USE_STATIC_LIBS ON)
# The host's pkg-config files describe Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${ORVENNA_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Debian keeps the host Qt's CMake files under the multiarch folder.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools the cross build runs")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
  execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
                  OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT multiarch)
    set(multiarch x86_64-linux-gnu)
  endif()
  set(QT_HOST_PATH_CMAKE_DIR ${QT_HOST_PATH}/lib/${multiarch}/cmake CACHE PATH "The host Qt's CMake files")
endif()
