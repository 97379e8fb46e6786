# SPDX-License-Identifier: GPL-3.0-or-later
# CMake toolchain for 64-bit Windows with Debian's mingw-w64: its POSIX
# threads flavour where installed, else its Win32 one (the program starts
# no thread; either gives the same program). Used by packaging/windows/build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVENNA_MINGW_TRIPLE x86_64-w64-mingw32)

if(NOT ORVENNA_MINGW_FLAVOUR)
  if(EXISTS /usr/bin/${ORVENNA_MINGW_TRIPLE}-g++-posix)
    set(ORVENNA_MINGW_FLAVOUR posix)
  else()
    set(ORVENNA_MINGW_FLAVOUR win32)
  endif()
endif()
set(ORVENNA_MINGW_FLAVOUR ${ORVENNA_MINGW_FLAVOUR} CACHE STRING "mingw-w64's threads flavour: posix or win32")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVENNA_MINGW_FLAVOUR)
set(CMAKE_C_COMPILER ${ORVENNA_MINGW_TRIPLE}-gcc-${ORVENNA_MINGW_FLAVOUR})
set(CMAKE_CXX_COMPILER ${ORVENNA_MINGW_TRIPLE}-g++-${ORVENNA_MINGW_FLAVOUR})
set(CMAKE_RC_COMPILER ${ORVENNA_MINGW_TRIPLE}-windres)
# A function or datum to a section, so that the linker (--gc-sections)
# leaves out of the exe whatever nothing calls.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")

# Libraries and headers only from the Windows side; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVENNA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
