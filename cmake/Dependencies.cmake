# Third-party libraries: Debian packages on the host, and the win32 builds
# that scripts/deps.sh makes from Debian source packages.

if(WIN32)
  # ORVANE_DEPS_PREFIX comes from the toolchain file.
  if(NOT EXISTS ${ORVANE_DEPS_PREFIX}/lib/libtinyxml2.a)
    message(FATAL_ERROR "win32 dependencies missing in ${ORVANE_DEPS_PREFIX}; "
                        "run scripts/deps.sh first")
  endif()

  add_library(orvane_tinyxml2 STATIC IMPORTED GLOBAL)
  set_target_properties(orvane_tinyxml2 PROPERTIES
    IMPORTED_LOCATION ${ORVANE_DEPS_PREFIX}/lib/libtinyxml2.a
    INTERFACE_INCLUDE_DIRECTORIES ${ORVANE_DEPS_PREFIX}/include)

  add_library(orvane_gtest STATIC IMPORTED GLOBAL)
  set_target_properties(orvane_gtest PROPERTIES
    IMPORTED_LOCATION ${ORVANE_DEPS_PREFIX}/lib/libgtest.a
    INTERFACE_INCLUDE_DIRECTORIES ${ORVANE_DEPS_PREFIX}/include)
  add_library(orvane_gtest_main STATIC IMPORTED GLOBAL)
  set_target_properties(orvane_gtest_main PROPERTIES
    IMPORTED_LOCATION ${ORVANE_DEPS_PREFIX}/lib/libgtest_main.a
    INTERFACE_LINK_LIBRARIES orvane_gtest)

  # 7-Zip's 7z reader: target Orvane::7zextract.
  find_package(Orvane7zExtract CONFIG REQUIRED
               PATHS ${ORVANE_DEPS_PREFIX} NO_DEFAULT_PATH)
else()
  find_package(tinyxml2 REQUIRED)
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
  add_library(orvane_tinyxml2 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(orvane_tinyxml2 INTERFACE tinyxml2::tinyxml2)
  add_library(orvane_gtest INTERFACE IMPORTED GLOBAL)
  target_link_libraries(orvane_gtest INTERFACE GTest::gtest Threads::Threads)
  add_library(orvane_gtest_main INTERFACE IMPORTED GLOBAL)
  target_link_libraries(orvane_gtest_main INTERFACE GTest::gtest_main orvane_gtest)
endif()
