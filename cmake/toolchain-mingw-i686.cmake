# Cross toolchain: 32-bit Windows via Debian's mingw-w64, posix thread model
# (std::thread and friends need it; the win32 variant lacks them in GCC 12).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ORVANE_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${ORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${ORVANE_MINGW_TRIPLET}-windres)
set(CMAKE_AR           ${ORVANE_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${ORVANE_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Win32 libraries built by scripts/deps.sh; same default location as there.
if(DEFINED ENV{ORVANE_DEPS_DIR} AND NOT "$ENV{ORVANE_DEPS_DIR}" STREQUAL "")
  set(_orvane_deps "$ENV{ORVANE_DEPS_DIR}")
else()
  set(_orvane_deps "$ENV{HOME}/.cache/orvane-setup-deps")
endif()
set(ORVANE_DEPS_PREFIX "${_orvane_deps}/i686" CACHE PATH "win32 dependency prefix from scripts/deps.sh")
unset(_orvane_deps)

# Headers, libraries and package configs come only from the mingw sysroot and
# the deps prefix, never from the host's /usr (a host libtinyxml2 or gtest
# would link-fail or, worse, half-work). Programs still come from the host.
# With the prefix listed here as a root, CMAKE_PREFIX_PATH entries pointing
# into it are used as they are rather than re-rooted.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_TRIPLET} ${ORVANE_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
