# SPDX-License-Identifier: GPL-3.0-or-later
# orvenna_windows_program(TARGET): what makes a Windows build of the program
# (orvenna.exe, and its fixed-deal twin for the tests) what Windows users
# get: the GUI subsystem (no console), the icon, version information and
# manifest of orvenna.rc, and a static link, so that nothing but Windows'
# own DLLs is needed beside it. CMake enables the resource compiler by
# itself for Windows.
set(ORVENNA_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
# The icon in the sizes Windows shows in its lists, menus and task bar, put
# together from the art's committed pictures of the icon at those sizes.
set(ORVENNA_WINDOWS_ICON_SIZES 16 20 24 32 40 48 64 128 256)
set(ORVENNA_ICO ${PROJECT_BINARY_DIR}/packaging/windows/orvenna.ico)
set(ORVENNA_ICON_PNGS "")
foreach(size IN LISTS ORVENNA_WINDOWS_ICON_SIZES)
  if(NOT size IN_LIST ORVENNA_ICON_SIZES)
    message(FATAL_ERROR "art/CMakeLists.txt makes no icon of ${size} pixels")
  endif()
  list(APPEND ORVENNA_ICON_PNGS ${PROJECT_SOURCE_DIR}/art/figure/icon/${size}.png)
endforeach()
# Debian's own, which has PIL, before any other on the PATH.
find_program(ORVENNA_HOST_PYTHON python3 HINTS /usr/bin REQUIRED)
if(NOT TARGET orvenna_icon)
  add_custom_command(OUTPUT ${ORVENNA_ICO}
    COMMAND ${ORVENNA_HOST_PYTHON} ${ORVENNA_WINDOWS_DIR}/make-icon ${ORVENNA_ICO} ${ORVENNA_ICON_PNGS}
    DEPENDS ${ORVENNA_WINDOWS_DIR}/make-icon ${ORVENNA_ICON_PNGS}
    COMMENT "Putting the icon's sizes together in orvenna.ico" VERBATIM)
  add_custom_target(orvenna_icon DEPENDS ${ORVENNA_ICO})
endif()
# What users download, made by packaging/windows/CMakeLists.txt: named here
# alone. The zip's folder is ORVENNA_WINDOWS_NAME; downloads.txt in the build
# folder lists both for the scripts that report and gather them
# (packaging/windows/build, packaging/release).
set(ORVENNA_WINDOWS_NAME Orvenna-${PROJECT_VERSION})
set(ORVENNA_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/${ORVENNA_WINDOWS_NAME}-windows-x64.zip)
set(ORVENNA_WINDOWS_MSI ${PROJECT_BINARY_DIR}/${ORVENNA_WINDOWS_NAME}-x64.msi)

function(orvenna_windows_program target)
  set(out ${PROJECT_BINARY_DIR}/packaging/windows)
  set(ORVENNA_MANIFEST ${out}/orvenna.exe.manifest)
  configure_file(${ORVENNA_WINDOWS_DIR}/orvenna.exe.manifest.in ${ORVENNA_MANIFEST} @ONLY)
  configure_file(${ORVENNA_WINDOWS_DIR}/orvenna.rc.in ${out}/orvenna.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/orvenna.rc)
  # windres reads the icon and the manifest; CMake does not see that by itself.
  set_source_files_properties(${out}/orvenna.rc TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${ORVENNA_ICO};${ORVENNA_MANIFEST}")
  add_dependencies(${target} orvenna_icon)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  # Static (mingw-w64's runtime, libstdc++ and libgcc inside), stripped,
  # and what nothing calls left out (the toolchain compiles for that).
  target_link_options(${target} PRIVATE -static -s -Wl,--gc-sections)
endfunction()
