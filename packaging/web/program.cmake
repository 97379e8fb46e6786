# SPDX-License-Identifier: GPL-3.0-or-later
# orvenna_web_site(TARGET SITE [NOTICES file]): links a program of the
# browser's front end (orvenna, and for the tests its fixed-deal twin) and
# puts it into a site folder of static files: index.html (ours, from
# index.html.in), the program's .js and .wasm, a pack of the pictures and
# the lines' ink for each zoom (art/<k>x.pack, of which the page fetches the
# one it draws at),
# the icons, the app's manifest, the service worker that keeps the site for
# offline play (its version the files' hash), and a brotli and a gzip copy
# of each file where they are smaller.
set(ORVENNA_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
find_program(ORVENNA_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The packs, once for every site (this file is included by each folder
# that makes one).
if(NOT TARGET orvenna_art_packs)
set(ORVENNA_WEB_PACKS "")
foreach(zoom IN LISTS ORVENNA_ZOOMS)
  set(pngs "")
  set(entries "")
  foreach(entry IN LISTS ORVENNA_ART_EMBEDDED)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 1 entry_zoom)
    if(entry_zoom EQUAL zoom)
      list(GET parts 0 set)
      list(GET parts 2 png)
      list(APPEND pngs ${png})
      list(APPEND entries "${set}=${png}")
    endif()
  endforeach()
  set(pack ${PROJECT_BINARY_DIR}/art-packs/${zoom}x.pack)
  set(texts ${PROJECT_SOURCE_DIR}/src/trick/Texts.h)
  set(ink ${PROJECT_SOURCE_DIR}/src/trick/PrerenderedInk.h)
  add_custom_command(OUTPUT ${pack}
    COMMAND ${ORVENNA_HOST_PYTHON} ${ORVENNA_WEB_DIR}/pack_art.py ${pack} ${zoom} ${texts} ${ink} ${entries}
    DEPENDS ${pngs} ${texts} ${ink} ${ORVENNA_WEB_DIR}/pack_art.py
    COMMENT "Packing the pictures and the lines' ink of zoom ${zoom}" VERBATIM)
  list(APPEND ORVENNA_WEB_PACKS ${pack})
endforeach()
add_custom_target(orvenna_art_packs DEPENDS ${ORVENNA_WEB_PACKS})
set_property(GLOBAL PROPERTY ORVENNA_WEB_PACKS ${ORVENNA_WEB_PACKS})
endif()

function(orvenna_web_site target site)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NOTICES" "")
  # A module made by a function of the page's (MODULARIZE), for the web
  # alone, with no file system; the page's calls (orvenna_*) and the memory
  # the page puts the pictures in.
  set(exported _main _malloc _free _orvenna_start _orvenna_zoom _orvenna_press _orvenna_tick _orvenna_paint)
  list(JOIN exported "," exported)
  target_link_options(${target} PRIVATE
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_NAME=orvennaModule" "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s FILESYSTEM=0" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s MALLOC=emmalloc" "SHELL:-s INITIAL_MEMORY=16MB"
    "SHELL:-s EXPORTED_FUNCTIONS=${exported}"
    -O2)
  target_compile_options(${target} PRIVATE -O2)
  set_target_properties(${target} PROPERTIES SUFFIX .js OUTPUT_NAME ${target})
  set(notices_copy "")
  set(notices_file "")
  if(arg_NOTICES)
    set(notices_copy COMMAND ${CMAKE_COMMAND} -E copy ${arg_NOTICES} ${site}/notices.txt)
    set(notices_file ${arg_NOTICES})
  endif()
  get_property(pack_files GLOBAL PROPERTY ORVENNA_WEB_PACKS)
  set(packs "")
  foreach(pack IN LISTS pack_files)
    list(APPEND packs COMMAND ${CMAKE_COMMAND} -E copy ${pack} ${site}/art/)
  endforeach()
  set(ORVENNA_WEB_APP ${target})
  configure_file(${ORVENNA_WEB_DIR}/index.html.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.index.html @ONLY)
  add_custom_target(${target}_site ALL DEPENDS ${target} ${notices_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/art
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/${target}.index.html ${site}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm ${site}
    ${packs}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/art/figure/icon/32.png ${site}/icon.png
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/art/figure/icon/256.png ${site}/icon-256.png
    COMMAND ${CMAKE_COMMAND} -E copy ${ORVENNA_WEB_DIR}/manifest.webmanifest ${site}/manifest.webmanifest
    ${notices_copy}
    COMMAND ${ORVENNA_HOST_PYTHON} ${ORVENNA_WEB_DIR}/service_worker.py ${ORVENNA_WEB_DIR}/sw.js.in ${site}
    COMMAND ${ORVENNA_HOST_PYTHON} ${ORVENNA_WEB_DIR}/compress.py ${site}
    COMMENT "Putting the site together in ${site}" VERBATIM)
  add_dependencies(${target}_site orvenna_art_packs)
endfunction()
