# ctest helpers for Windows test programs run under Wine.
#
#   orvane_add_wine_test(NAME n COMMAND target [args...]
#                        [LABELS l...] [TIMEOUT s] [ENVIRONMENT VAR=v...]
#                        [WORKING_DIRECTORY dir])
#     Runs an executable target through tests/wine/wine_run.sh (the
#     cross-compiling emulator), each run in a fresh Wine prefix.
#
#   orvane_add_wine_script_test(NAME n SCRIPT path [ARGS a...]
#                               [EXES target...] [LABELS l...] [TIMEOUT s]
#                               [ENVIRONMENT VAR=v...] [WORKING_DIRECTORY dir])
#     Runs a bash script that sources tests/wine/lib.sh. It gets
#     ORVANE_BUILD_DIR, ORVANE_SOURCE_DIR, ORVANE_WINE_LIB (path of lib.sh)
#     and, per EXES target, ORVANE_EXE_<TARGET> = its built file.
#
#   orvane_add_wine_harness_tests()
#     Registers the harness's own self-test.
#
# All tests get the label "wine", a default TIMEOUT of
# ORVANE_WINE_TEST_TIMEOUT seconds, and require the "orvane_wine_template"
# fixture, which builds the shared template prefix once before them. They
# also get ORVANE_WINE_DESKTOP_PROBE, the harness's program that tells
# whether the session's desktop is up (wine_desktop_up in lib.sh).
include_guard(GLOBAL)

get_filename_component(ORVANE_WINE_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/wine" ABSOLUTE)
set(ORVANE_WINE_TEST_TIMEOUT 300 CACHE STRING "Default timeout in seconds of a Wine test")

# The template fixture: the first Wine test of a run would otherwise spend
# its timeout waiting for the ~15 s template build.
function(_orvane_wine_template_fixture)
  get_property(done GLOBAL PROPERTY _ORVANE_WINE_TEMPLATE_TEST)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY _ORVANE_WINE_TEMPLATE_TEST TRUE)
  add_test(NAME orvane_wine_template COMMAND bash "${ORVANE_WINE_DIR}/make_template.sh")
  set_tests_properties(orvane_wine_template PROPERTIES
    FIXTURES_SETUP orvane_wine_template
    LABELS wine
    TIMEOUT 300)
endfunction()

# The desktop probe, built once with the first Wine test.
function(_orvane_wine_desktop_probe)
  if(TARGET wine_desktop_probe)
    return()
  endif()
  add_executable(wine_desktop_probe "${ORVANE_WINE_DIR}/desktop_probe.cc")
  target_link_libraries(wine_desktop_probe PRIVATE user32)
endfunction()

# Wine tests only make sense for a Windows target built on a non-Windows host.
function(_orvane_wine_applicable name out)
  if(WIN32 AND NOT CMAKE_HOST_WIN32)
    set(${out} TRUE PARENT_SCOPE)
  else()
    message(STATUS "Wine test ${name} not added: not a Windows build on a Unix host")
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Properties shared by both kinds of test. wine_run.sh stops the program
# itself a little before ctest's timeout, so that the prefix and its
# wineserver are still cleaned up.
function(_orvane_wine_test_properties name timeout labels env workdir)
  if(NOT timeout)
    set(timeout ${ORVANE_WINE_TEST_TIMEOUT})
  endif()
  math(EXPR inner "${timeout} - 15")
  if(inner LESS 5)
    set(inner 5)
  endif()
  set(labels wine ${labels})
  _orvane_wine_desktop_probe()
  set(env "ORVANE_WINE_TIMEOUT=${inner}"
      "ORVANE_WINE_DESKTOP_PROBE=$<TARGET_FILE:wine_desktop_probe>" ${env})
  list(REMOVE_DUPLICATES labels)
  # ctest starts the costliest tests first. A fresh clone has no timings of
  # an earlier run, so the timeout stands in for a test's length: the long
  # end-to-end walks start at once instead of last, beside an idle slot.
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    COST ${timeout}
    FIXTURES_REQUIRED orvane_wine_template
    ENVIRONMENT "${env}")
  if(workdir)
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY "${workdir}")
  endif()
endfunction()

function(orvane_add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT;WORKING_DIRECTORY"
                        "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "orvane_add_wine_test: NAME and COMMAND are required")
  endif()
  _orvane_wine_applicable(${arg_NAME} ok)
  if(NOT ok)
    return()
  endif()
  list(POP_FRONT arg_COMMAND target)
  # CMake applies the emulator only when COMMAND names an executable target.
  if(NOT TARGET ${target})
    message(FATAL_ERROR "orvane_add_wine_test(${arg_NAME}): COMMAND must start with an executable target, got '${target}'")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    message(FATAL_ERROR "orvane_add_wine_test(${arg_NAME}): '${target}' is a ${type}, not an executable")
  endif()
  # The target property is copied from CMAKE_CROSSCOMPILING_EMULATOR only
  # when the target is created, so a target made before the variable was set
  # would silently run without Wine; set it here in every case.
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      set(emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    else()
      set(emulator "${ORVANE_WINE_DIR}/wine_run.sh")
    endif()
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${emulator}")
  endif()
  _orvane_wine_template_fixture()
  add_test(NAME ${arg_NAME} COMMAND ${target} ${arg_COMMAND})
  _orvane_wine_test_properties(${arg_NAME} "${arg_TIMEOUT}" "${arg_LABELS}"
                               "${arg_ENVIRONMENT}" "${arg_WORKING_DIRECTORY}")
endfunction()

function(orvane_add_wine_script_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;TIMEOUT;WORKING_DIRECTORY"
                        "ARGS;EXES;LABELS;ENVIRONMENT")
  if(NOT arg_NAME OR NOT arg_SCRIPT)
    message(FATAL_ERROR "orvane_add_wine_script_test: NAME and SCRIPT are required")
  endif()
  _orvane_wine_applicable(${arg_NAME} ok)
  if(NOT ok)
    return()
  endif()
  get_filename_component(script "${arg_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "orvane_add_wine_script_test(${arg_NAME}): no script ${script}")
  endif()
  set(env
    "ORVANE_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "ORVANE_WINE_LIB=${ORVANE_WINE_DIR}/lib.sh")
  foreach(exe IN LISTS arg_EXES)
    if(NOT TARGET ${exe})
      message(FATAL_ERROR "orvane_add_wine_script_test(${arg_NAME}): EXES names no target '${exe}'")
    endif()
    string(MAKE_C_IDENTIFIER "${exe}" var)
    string(TOUPPER "${var}" var)
    list(APPEND env "ORVANE_EXE_${var}=$<TARGET_FILE:${exe}>")
  endforeach()
  list(APPEND env ${arg_ENVIRONMENT})
  _orvane_wine_template_fixture()
  add_test(NAME ${arg_NAME} COMMAND bash "${script}" ${arg_ARGS})
  _orvane_wine_test_properties(${arg_NAME} "${arg_TIMEOUT}" "${arg_LABELS}"
                               "${env}" "${arg_WORKING_DIRECTORY}")
endfunction()

function(orvane_add_wine_harness_tests)
  orvane_add_wine_script_test(NAME wine_harness_selftest
    SCRIPT "${ORVANE_WINE_DIR}/selftest.sh"
    TIMEOUT 120)
endfunction()
