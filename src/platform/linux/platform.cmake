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
