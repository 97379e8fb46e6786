# SPDX-License-Identifier: GPL-3.0-or-later
# Reads NEWS.md, the one place where each release's date and what it brought
# are written, and sets for packaging/CMakeLists.txt:
#   ORVENNA_RELEASE_DATE      yyyy-mm-dd of the release project(VERSION) names
#   ORVENNA_METAINFO_RELEASES the AppStream <release> elements, newest first
#   ORVENNA_DEB_CHANGELOG     Debian's changelog, one entry a release; the
#                             newest carries ORVENNA_DEB_VERSION and
#                             ORVENNA_DEB_DISTRIBUTION, the older ones <version>
# A version without a dated heading stops the configure step: a version
# number changed without saying what it brings is a release nobody can read.

# Debian's changelog dates an entry in RFC 5322's form: "Tue, 15 Dec 2026".
function(orvenna_rfc_date iso out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${iso}")
  set(y ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_1})
  set(dd ${CMAKE_MATCH_3})
  math(EXPR m "${CMAKE_MATCH_2} + 0")
  math(EXPR d "${CMAKE_MATCH_3} + 0")
  # Sakamoto's weekday rule, 0 for a Sunday.
  set(shift 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${m} - 1")
  list(GET shift ${i} t)
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR wd "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${t} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${wd} day)
  list(GET months ${i} month)
  set(${out} "${day}, ${dd} ${month} ${year}" PARENT_SCOPE)
endfunction()

function(orvenna_read_news news)
  file(READ ${news} text)
  string(FIND "${text}" "[" open)
  string(FIND "${text}" "]" close)
  string(FIND "${text}" "\;" semicolon)
  if(NOT open EQUAL -1 OR NOT close EQUAL -1 OR NOT semicolon EQUAL -1)
    message(FATAL_ERROR "${news}: semicolons and square brackets stop CMake reading it as a list of lines: leave them out")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(versions "")
  set(current "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
      set(current ${CMAKE_MATCH_1})
      list(APPEND versions ${current})
      set(date_${current} ${CMAKE_MATCH_2})
      set(items_${current} "")
    elseif(line MATCHES "^#")
      # Another heading (what is not released yet) ends the release before it.
      set(current "")
    elseif(current AND line MATCHES "^- (.*)$")
      list(APPEND items_${current} "${CMAKE_MATCH_1}")
    elseif(current AND line MATCHES "^  +([^ ].*)$")
      # An item's next line: one item is one list entry, its lines kept apart
      # by a newline for Debian's changelog.
      list(POP_BACK items_${current} item)
      list(APPEND items_${current} "${item}\n${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT PROJECT_VERSION IN_LIST versions)
    message(FATAL_ERROR "NEWS.md has no heading '## ${PROJECT_VERSION} (yyyy-mm-dd)' for the version "
                        "project() sets: say there what the release brings, and when")
  endif()

  set(releases "")
  set(changelog "")
  foreach(version IN LISTS versions)
    set(date ${date_${version}})
    set(ul "")
    set(entries "")
    foreach(item IN LISTS items_${version})
      string(REPLACE "&" "&amp;" li "${item}")
      string(REPLACE "<" "&lt;" li "${li}")
      string(REPLACE ">" "&gt;" li "${li}")
      string(REPLACE "\n" " " li "${li}")
      string(APPEND ul "          <li>${li}</li>\n")
      string(REPLACE "\n" "\n    " entry "${item}")
      string(APPEND entries "  * ${entry}\n")
    endforeach()
    string(APPEND releases "    <release version=\"${version}\" date=\"${date}\">\n"
                           "      <description>\n        <ul>\n${ul}        </ul>\n      </description>\n"
                           "    </release>\n")
    if(version STREQUAL PROJECT_VERSION)
      set(deb_version ${ORVENNA_DEB_VERSION})
      set(distribution ${ORVENNA_DEB_DISTRIBUTION})
    else()
      set(deb_version ${version})
      set(distribution unstable)
    endif()
    orvenna_rfc_date(${date} rfc_date)
    # Noon UTC: the release is dated by its day alone.
    string(APPEND changelog "orvenna (${deb_version}) ${distribution}; urgency=medium\n\n${entries}\n"
                            " -- ${CPACK_PACKAGE_CONTACT}  ${rfc_date} 12:00:00 +0000\n\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" releases "${releases}")
  string(STRIP "${changelog}" changelog)
  set(ORVENNA_RELEASE_DATE ${date_${PROJECT_VERSION}} PARENT_SCOPE)
  set(ORVENNA_METAINFO_RELEASES "${releases}" PARENT_SCOPE)
  set(ORVENNA_DEB_CHANGELOG "${changelog}\n" PARENT_SCOPE)
endfunction()
