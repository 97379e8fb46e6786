# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` before the program is installed: removes, under
# the prefix being installed to, each file of orvenna_old_layout (paths
# relative to the prefix) that an install of the first release left there.
foreach(old IN LISTS orvenna_old_layout)
  set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${old}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing the first release's: ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
