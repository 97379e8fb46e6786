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
  linux/QuitSignals.cpp linux/QuitSignals.h)
target_link_libraries(orvenna_platform PRIVATE Qt6::DBus PkgConfig::XCB_XKB)
