# SPDX-License-Identifier: GPL-3.0-or-later
# The platform on Windows: a message box for what stopped the program, and
# the window closed when the session ends. Included by ../CMakeLists.txt, in
# its scope.
target_sources(orvenna_platform PRIVATE
  windows/Platform.cpp
  windows/SessionEnd.cpp windows/SessionEnd.h)
