# Unit-test binaries, declared in the folder of the code they test.
#
#   orvane_add_unittest(NAME n SOURCES s... [WIN_SOURCES s...]
#                       [LIBRARIES l...] [WIN_LIBRARIES l...]
#                       [TIMEOUT s] [LABELS l...])
#     Builds the GoogleTest binary n from SOURCES (relative to the calling
#     folder) and, in the win32 build, WIN_SOURCES; links it with the test
#     support, gtest_main, LIBRARIES and, in the win32 build, WIN_LIBRARIES;
#     and registers it as test n: natively on the host presets, under Wine
#     (orvane_add_wine_test) in the win32 build. Returns the target in the
#     caller's folder, so the caller can add what is special to it (source
#     properties, resources, dependencies).
#
# orvane_test_support is made in tests/, which comes after the code's
# folders; the link is by name and resolved when the build is generated,
# which the deferred check at the end of the top folder makes sure of.
include_guard(GLOBAL)

function(orvane_add_unittest)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT"
                        "SOURCES;WIN_SOURCES;LIBRARIES;WIN_LIBRARIES;LABELS")
  if(NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "orvane_add_unittest: NAME and SOURCES are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvane_add_unittest(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  set(sources ${arg_SOURCES})
  set(libraries orvane_test_support ${arg_LIBRARIES})
  if(WIN32)
    list(APPEND sources ${arg_WIN_SOURCES})
    list(APPEND libraries ${arg_WIN_LIBRARIES})
  endif()
  list(APPEND libraries orvane_gtest_main)

  add_executable(${arg_NAME} ${sources})
  target_link_libraries(${arg_NAME} PRIVATE ${libraries})
  _orvane_unittest_expect_targets(${libraries})

  if(WIN32)
    set(extra)
    if(arg_TIMEOUT)
      list(APPEND extra TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_LABELS)
      list(APPEND extra LABELS ${arg_LABELS})
    endif()
    orvane_add_wine_test(NAME ${arg_NAME} COMMAND ${arg_NAME} ${extra})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${arg_NAME})
    if(arg_TIMEOUT)
      set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_LABELS)
      set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}")
    endif()
  endif()
endfunction()

# Our own libraries named by a test may be made in a folder added later, so
# they are checked once every folder has been read: a misspelt name would
# otherwise reach the linker as a plain -l flag.
function(_orvane_unittest_expect_targets)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^orvane_|::")
      set_property(GLOBAL APPEND PROPERTY _ORVANE_UNITTEST_LIBRARIES ${lib})
    endif()
  endforeach()
  get_property(deferred GLOBAL PROPERTY _ORVANE_UNITTEST_CHECK_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY _ORVANE_UNITTEST_CHECK_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
                   CALL _orvane_unittest_check_targets)
  endif()
endfunction()

function(_orvane_unittest_check_targets)
  get_property(libs GLOBAL PROPERTY _ORVANE_UNITTEST_LIBRARIES)
  list(REMOVE_DUPLICATES libs)
  foreach(lib IN LISTS libs)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "A unit test links '${lib}', which no folder makes")
    endif()
  endforeach()
endfunction()
