# SPDX-License-Identifier: GPL-3.0-or-later
# orvenna_windows_program(TARGET): what makes a Windows build of the program
# (orvenna.exe, and its fixed-deal twin for the tests) what Windows users
# get: the GUI subsystem (no console), the icon, version information and
# manifest of orvenna.rc, and a static link, so that nothing but Windows'
# own DLLs is needed beside it. CMake enables the resource compiler by
# itself for Windows.
set(ORVENNA_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
# What users download, made by packaging/windows/CMakeLists.txt.
set(ORVENNA_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/Orvenna-${PROJECT_VERSION}-windows-x64.zip)
set(ORVENNA_WINDOWS_MSI ${PROJECT_BINARY_DIR}/Orvenna-${PROJECT_VERSION}-x64.msi)

function(orvenna_windows_program target)
  set(out ${PROJECT_BINARY_DIR}/packaging/windows)
  set(ORVENNA_ICO ${ORVENNA_WINDOWS_DIR}/orvenna.ico)
  set(ORVENNA_MANIFEST ${out}/orvenna.exe.manifest)
  configure_file(${ORVENNA_WINDOWS_DIR}/orvenna.exe.manifest.in ${ORVENNA_MANIFEST} @ONLY)
  configure_file(${ORVENNA_WINDOWS_DIR}/orvenna.rc.in ${out}/orvenna.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/orvenna.rc)
  # windres reads the icon and the manifest; CMake does not see that by itself.
  set_source_files_properties(${out}/orvenna.rc TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${ORVENNA_ICO};${ORVENNA_MANIFEST}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  # Qt is compiled a function to a section: what the program never calls
  # is left out.
  target_link_options(${target} PRIVATE -static -s -Wl,--gc-sections)
endfunction()
