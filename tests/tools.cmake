# SPDX-License-Identifier: GPL-3.0-or-later
# What each kind of test needs that a machine may lack, and the one way every
# test is registered: the Linux build's tiers (tests/CMakeLists.txt: unit,
# e2e, desktop), the Windows tests under Wine (tests/windows) and the web
# tests in Chromium (tests/web).
# Tests run tools, headers and a face that ./dev installs. Where one is
# missing (after `./dev play`, say), the tests that need it are registered
# but disabled, and the configure step says which and why. ./dev test,
# ./dev windows and packaging/web/build set ORVENNA_REQUIRE_TEST_TOOLS (as a
# cache or environment variable), so that there a missing one stops the
# configure step instead.
option(ORVENNA_REQUIRE_TEST_TOOLS
       "Stop at configure time when a tool, header or face that some tests need is missing" OFF)
if("$ENV{ORVENNA_REQUIRE_TEST_TOOLS}")
  set(ORVENNA_REQUIRE_TEST_TOOLS ON)
endif()
set(ORVENNA_PYTHON /usr/bin/python3) # Debian's: it has python3-xlib and python3-pil

# Records what the tests that need set lack (ARGN, words a reader knows the
# package by; nothing: all is there). Once every test is registered, the
# configure step names the tests disabled for it and what they lack, or
# stops there with ORVENNA_REQUIRE_TEST_TOOLS.
function(orvenna_tests_lack set)
  set_property(GLOBAL PROPERTY ORVENNA_LACK_${set} "${ARGN}")
  get_property(deferred GLOBAL PROPERTY ORVENNA_SAYS_${set})
  if(ARGN AND NOT deferred)
    set_property(GLOBAL PROPERTY ORVENNA_SAYS_${set} TRUE)
    # A deferred call's arguments are read when it runs, in the top-level
    # directory: the set's name and whether to stop are written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL orvenna_say_lacking [[${set}]] [[${ORVENNA_REQUIRE_TEST_TOOLS}]])")
  endif()
endfunction()

# Sets out to what the tests that need any of the sets lack.
function(orvenna_lacking out)
  set(lacking "")
  foreach(set IN LISTS ARGN)
    get_property(lack GLOBAL PROPERTY ORVENNA_LACK_${set})
    list(APPEND lacking ${lack})
  endforeach()
  set(${out} "${lacking}" PARENT_SCOPE)
endfunction()

# Run once every test is registered: names the tests that set's lack
# disabled, and what it is; where required, stops the configure step there.
function(orvenna_say_lacking set required)
  get_property(lack GLOBAL PROPERTY ORVENNA_LACK_${set})
  get_property(suites GLOBAL PROPERTY ORVENNA_SUITES_${set})
  if(NOT suites)
    return()
  endif()
  list(JOIN lack ", " said)
  list(JOIN suites ", " who)
  if(required)
    message(FATAL_ERROR "${who}: missing ${said}")
  endif()
  message(STATUS "${who}: disabled, missing ${said}; ./dev installs what is missing")
endfunction()

# Records, as set, what of PROGRAMS and Python MODULES cannot be found.
function(orvenna_tier_tools set)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROGRAMS;MODULES")
  set(missing "")
  foreach(program IN LISTS arg_PROGRAMS)
    string(MAKE_C_IDENTIFIER "ORVENNA_TOOL_${program}" var)
    find_program(${var} ${program} PATHS /usr/libexec /usr/lib/at-spi2-core)
    if(NOT ${var})
      list(APPEND missing ${program})
    endif()
  endforeach()
  foreach(module IN LISTS arg_MODULES)
    execute_process(COMMAND ${ORVENNA_PYTHON} -c "import ${module}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
      list(APPEND missing "python3 module ${module}")
    endif()
  endforeach()
  orvenna_tests_lack(${set} ${missing})
endfunction()

# The one way every test is registered:
#
#   orvenna_tier_test(tier name [TOOLS set...] [SUITE words] [LABELS more...]
#                     [TIMEOUT s] [ENVIRONMENT var=value...] COMMAND command...)
#
# test name, labelled tier (and LABELS), disabled while the tests of any set
# (by default the tier's own) lack something (orvenna_tests_lack,
# orvenna_tier_tools); the configure step then names it as SUITE (by
# default "The SET tests"). Its environment gets ORVENNA_LSAN_OPTIONS
# where the tests define them (Linux), which the scripts hand on to the
# program under the sanitizers.
function(orvenna_tier_test tier name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT;SUITE" "TOOLS;LABELS;ENVIRONMENT;COMMAND")
  if(NOT arg_TOOLS)
    set(arg_TOOLS ${tier})
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set(labels ${tier} ${arg_LABELS})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  if(arg_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(ORVENNA_LSAN_OPTIONS)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${ORVENNA_LSAN_OPTIONS}")
  endif()
  foreach(set IN LISTS arg_TOOLS)
    orvenna_lacking(lack ${set})
    if(lack)
      set_tests_properties(${name} PROPERTIES DISABLED TRUE)
      set(suite "${arg_SUITE}")
      if(NOT suite)
        set(suite "The ${set} tests")
      endif()
      get_property(suites GLOBAL PROPERTY ORVENNA_SUITES_${set})
      if(NOT suite IN_LIST suites)
        set_property(GLOBAL APPEND PROPERTY ORVENNA_SUITES_${set} "${suite}")
      endif()
    endif()
  endforeach()
endfunction()
