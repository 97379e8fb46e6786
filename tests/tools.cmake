# SPDX-License-Identifier: GPL-3.0-or-later
# How a tier of tests finds the tools it runs, and the one way its tests are
# registered, for the Linux tiers (tests/CMakeLists.txt) and the Windows
# tests under Wine (tests/windows).
# The e2e, desktop and Windows tiers run tools that ./dev installs. Where one
# is missing (after `./dev play`, say), that tier's tests are registered but
# disabled, and the configure step says why. ./dev test and ./dev windows
# set ORVENNA_REQUIRE_TEST_TOOLS (as a cache or environment variable), so a
# tool they forgot to install fails loudly instead.
option(ORVENNA_REQUIRE_TEST_TOOLS "Stop at configure time when a tool of the e2e, desktop or Windows tests is missing" OFF)
if("$ENV{ORVENNA_REQUIRE_TEST_TOOLS}")
  set(ORVENNA_REQUIRE_TEST_TOOLS ON)
endif()
set(ORVENNA_PYTHON /usr/bin/python3) # Debian's: it has python3-xlib and python3-pil

# Sets ${tier}_MISSING to what of PROGRAMS and Python MODULES cannot be found.
function(orvenna_tier_tools tier)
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
  if(missing)
    list(JOIN missing ", " said)
    if(ORVENNA_REQUIRE_TEST_TOOLS)
      message(FATAL_ERROR "The ${tier} tests need ${said}")
    endif()
    message(STATUS "The ${tier} tests are disabled: missing ${said} (./dev installs them)")
  endif()
  set(${tier}_MISSING "${missing}" PARENT_SCOPE)
endfunction()

# The one way the e2e, desktop and Windows tests are registered:
#
#   orvenna_tier_test(tier name [TOOLS set] [LABELS more...] [TIMEOUT s]
#                     [ENVIRONMENT var=value...] COMMAND command...)
#
# test name, labelled tier (and LABELS), disabled while the tools of set (by
# default the tier's own, both found by orvenna_tier_tools) are missing. Its
# environment gets ORVENNA_LSAN_OPTIONS where the tests define them (Linux),
# which the scripts hand on to the program under the sanitizers.
function(orvenna_tier_test tier name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TOOLS;TIMEOUT" "LABELS;ENVIRONMENT;COMMAND")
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
  if(${arg_TOOLS}_MISSING)
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
endfunction()
