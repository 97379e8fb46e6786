# SPDX-License-Identifier: GPL-3.0-or-later
# orvenna_web_site(TARGET SITE [ARGUMENTS arg...]): makes a Qt for
# WebAssembly program (orvenna, and for the tests its fixed-deal twin and the
# bare window) into a site folder of static files: index.html (ours, from
# index.html.in), the program's .js and .wasm, Qt's loader, the icon, and a
# gzip copy of each file where it is smaller by a tenth or more, for a server
# that sends what is there ready compressed. ARGUMENTS are what main() gets
# after the program's name.
set(ORVENNA_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
find_program(ORVENNA_HOST_PYTHON python3 REQUIRED)
find_file(ORVENNA_QTLOADER qtloader.js PATHS ${QT6_INSTALL_PREFIX}/plugins/platforms REQUIRED NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)

function(orvenna_web_site target site)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ARGUMENTS")
  # Emscripten's module is made by a function of this name (MODULARIZE),
  # which Qt's loader calls; Qt's platform plugin uses the runtime methods
  # named (callMain is how the loader starts main()) and embind. 32 MB to
  # start from: the program needs about 20 (Qt's default is 50).
  set(entry ${target}_entry)
  target_link_options(${target} PRIVATE
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_NAME=${entry}"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16,JSEvents,specialHTMLTargets,FS,callMain"
    "SHELL:-s INITIAL_MEMORY=32MB" "SHELL:-s MAXIMUM_MEMORY=4GB"
    -lembind)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  set(arguments "")
  foreach(argument IN LISTS arg_ARGUMENTS)
    list(APPEND arguments "\"${argument}\"")
  endforeach()
  list(JOIN arguments ", " arguments)
  set(ORVENNA_WEB_APP ${target})
  set(ORVENNA_WEB_ENTRY ${entry})
  set(ORVENNA_WEB_ARGUMENTS "[${arguments}]")
  configure_file(${ORVENNA_WEB_DIR}/index.html.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.index.html @ONLY)
  add_custom_target(${target}_site ALL DEPENDS ${target}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/${target}.index.html ${site}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm
            ${ORVENNA_QTLOADER} ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/art/figure/icon/64.png ${site}/icon.png
    COMMAND ${ORVENNA_HOST_PYTHON} ${ORVENNA_WEB_DIR}/compress.py ${site}
    COMMENT "Putting the site together in ${site}" VERBATIM)

endfunction()
