# SPDX-License-Identifier: GPL-3.0-or-later
# A release build (ORVENNA_REPRODUCIBLE: packaging/release and
# packaging/windows/build set it) leaves out of what it makes everything of
# where and when it was built, so that anyone who builds the same commit gets
# the same bytes. What the compiler alone cannot pin, the release script does:
# SOURCE_DATE_EPOCH, the commit's time, dates rcc's resources, CPack's
# package and the Windows exe's header.
option(ORVENNA_REPRODUCIBLE "Build so that the same commit gives the same bytes anywhere (for releases)" OFF)
if(ORVENNA_REPRODUCIBLE)
  # __FILE__ (Qt's assertions, its messages' context) and the debugging
  # information, whose digest is the program's build ID, name sources by
  # their full path: the clone's and the build's folders become fixed names.
  # GCC tries the map given last first, and the build may lie in the clone.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/orvenna
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/orvenna/build)
endif()
