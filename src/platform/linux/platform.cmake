# SPDX-License-Identifier: GPL-3.0-or-later
# The platform on a Linux desktop: XKB asked for plain key repeats on X11,
# POSIX signals for the session's end, AT-SPI's buses for a screen reader.
# Included by ../CMakeLists.txt, in its scope.
find_package(Qt6 REQUIRED COMPONENTS DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_XKB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
target_sources(orvenna_platform PRIVATE
  linux/DBusReaderWatch.cpp linux/DBusReaderWatch.h
  linux/Platform.cpp
  linux/QuitSignals.cpp linux/QuitSignals.h
  linux/WaylandOutputs.cpp linux/WaylandOutputs.h)
target_link_libraries(orvenna_platform PRIVATE Qt6::DBus PkgConfig::XCB_XKB)
# A Wayland compositor's fractional scale, known before the window shows,
# needs libwayland-client (libwayland-dev). Without it the window would map
# at the scale rounded up and grow once shown, off the edge of a laptop's
# screen: required where Qt lends its Wayland connection (6.5 and later).
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
  pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
  target_link_libraries(orvenna_platform PRIVATE PkgConfig::WAYLAND_CLIENT)
  target_compile_definitions(orvenna_platform PRIVATE ORVENNA_WAYLAND_CLIENT)
endif()

# At start the dynamic linker looks up every symbol the libraries need (some
# 10,000 with Qt 6.4, 30,000 with 6.8) in the order of the program's own
# libraries. Linked as they come, libpng, QtDBus, xcb and Wayland's client
# went before the C and C++ runtimes, and each lookup of a runtime's symbol
# checked them first: 1 M instructions of the start with Qt 6.4, 2 M with 6.8.
# Qt and the runtimes come first, as in a bare Qt program; where the compiler
# finds no such runtime (another C library) the order is left as it comes.
set(runtimes)
foreach(runtime libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${found}")
    list(APPEND runtimes "${found}")
  endif()
endforeach()
list(LENGTH runtimes count)
if(count EQUAL 4)
  target_link_options(orvenna_platform INTERFACE
    "LINKER:--push-state,--no-as-needed"
    "$<TARGET_FILE:Qt6::Widgets>" "$<TARGET_FILE:Qt6::Gui>" "$<TARGET_FILE:Qt6::Core>" ${runtimes}
    "LINKER:--pop-state")
endif()
