# SPDX-License-Identifier: GPL-3.0-or-later
# How a tier of tests finds the tools it runs, for the Linux tiers
# (tests/CMakeLists.txt) and the Windows tests under Wine (tests/windows).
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

# Registers a test of tier; disabled while the tier's tools are missing.
function(orvenna_tier_test tier name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${tier})
  if(${tier}_MISSING)
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
endfunction()
