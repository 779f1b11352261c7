#!/usr/bin/env bash
# Installs everything the build and the tests need, and builds the win32
# (i686 mingw-w64, posix threads, static) third-party libraries from Debian
# source packages into $DEPS/i686. Safe to run again: packages already there
# skip apt entirely, and each component rebuilds only when its source version
# or its recipe changed (stamp files under $DEPS/stamps).
#
# Usage: scripts/deps.sh [--rebuild] [--smoke]
#   --rebuild  ignore stamps, rebuild every component
#   --smoke    run the Wine smoke checks even if nothing changed
# Environment: ORVANE_DEPS_DIR (default ~/.cache/orvane-setup-deps),
#              ORVANE_DEPS_JOBS (default: number of cores).
# Last line printed: DEPS=<path>
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$SCRIPT_DIR/.." && pwd)
HELPERS="$SCRIPT_DIR/deps"
# The 7-Zip glue and its build recipe live with the archive code.
GLUE_DIR="$REPO_DIR/7z/glue"
TOOLCHAIN_FILE="$REPO_DIR/cmake/toolchain-mingw-i686.cmake"

DEPS=${ORVANE_DEPS_DIR:-$HOME/.cache/orvane-setup-deps}
PREFIX="$DEPS/i686"
JOBS=${ORVANE_DEPS_JOBS:-$(nproc)}

TRIPLET=i686-w64-mingw32
CC_W32="$TRIPLET-gcc-posix"
CXX_W32="$TRIPLET-g++-posix"

FORCE_REBUILD=0
FORCE_SMOKE=0
for arg in "$@"; do
  case "$arg" in
    --rebuild) FORCE_REBUILD=1 ;;
    --smoke) FORCE_SMOKE=1 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "deps.sh: unknown argument: $arg" >&2; exit 2 ;;
  esac
done

APT_PACKAGES=(
  # native build of the portable core and its tests
  g++ make cmake ninja-build pkg-config graphviz
  libtinyxml2-dev libgtest-dev libgmock-dev
  # the fuzz preset: clang with libFuzzer and the sanitizer runtimes
  clang
  # win32 cross toolchain
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  binutils-mingw-w64-i686 mingw-w64-i686-dev
  # apt-get source needs dpkg-source and xz
  dpkg-dev xz-utils
  # GoogleTest sources for the win32 build (/usr/src/googletest)
  googletest
  # running and looking at the win32 program
  wine wine32:i386 xvfb xauth xdotool imagemagick fonts-noto-cjk
  # drawing the skin at build time
  python3-pil
  # archives, signing
  7zip osslsigncode openssl
  # the install benchmark's own loopback, for its report listener
  iproute2
)

SUMMARY=()
note() { SUMMARY+=("$*"); }
log() { printf '[deps] %s\n' "$*" >&2; }
die() { printf '[deps] ERROR: %s\n' "$*" >&2; exit 1; }

mkdir -p "$DEPS" "$PREFIX/include" "$PREFIX/lib" "$PREFIX/bin" "$DEPS/stamps" "$DEPS/logs" "$DEPS/src" "$DEPS/build"

# Another checkout or engineer may run this at the same time on one machine.
exec 9>"$DEPS/.lock"
flock 9

# Runs a build step with its output in a log; shows the log's tail on failure.
run_logged() {
  local logfile=$1; shift
  if ! "$@" >>"$logfile" 2>&1; then
    echo "---- last lines of $logfile ----" >&2
    tail -n 40 "$logfile" >&2
    die "failed: $*"
  fi
}

# ---------------------------------------------------------------- packages

APT_UPDATED=0
apt_update_once() {
  if [ "$APT_UPDATED" -eq 0 ]; then
    log "apt-get update"
    run_logged "$DEPS/logs/apt.log" apt-get -o DPkg::Lock::Timeout=600 update
    APT_UPDATED=1
  fi
}

DEB_SRC_FILE=/etc/apt/sources.list.d/orvane-deb-src.sources
ensure_deb_src() {
  [ -f "$DEB_SRC_FILE" ] && return 0
  # Debian 12 images ship only "Types: deb"; apt-get source needs the
  # matching deb-src indexes, same mirrors and key.
  cat >"$DEB_SRC_FILE" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  note "added $DEB_SRC_FILE"
  return 1
}

ensure_packages() {
  local missing=() p status
  for p in "${APT_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
  done
  local need_update=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    note "added dpkg architecture i386"
    need_update=1
  fi
  ensure_deb_src || need_update=1
  if [ "${#missing[@]}" -eq 0 ] && [ "$need_update" -eq 0 ]; then
    note "packages: all ${#APT_PACKAGES[@]} installed"
    return
  fi
  apt_update_once
  if [ "${#missing[@]}" -gt 0 ]; then
    log "apt-get install ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive run_logged "$DEPS/logs/apt.log" \
      apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
    note "packages: installed ${missing[*]}"
  fi
}

# ------------------------------------------------------------------ stamps

# Versions of the cross toolchain; part of every recipe hash so a compiler
# upgrade rebuilds the libraries.
toolchain_id() {
  dpkg-query -W -f='${Package}=${Version}\n' \
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
}

src_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# recipe_hash <function>... [-- <file>...]: hash of the build functions'
# bodies, the helper files they use and the toolchain versions.
recipe_hash() {
  {
    while [ $# -gt 0 ] && [ "$1" != -- ]; do declare -f "$1"; shift; done
    [ $# -gt 0 ] && shift
    local f
    for f in "$@"; do echo "== ${f##*/}"; cat "$f"; done
    toolchain_id
  } | sha256sum | cut -d' ' -f1
}

# stamp_ok <component> <expected stamp text> <installed file>...: the files
# are checked too, so a half-emptied prefix is rebuilt.
stamp_ok() {
  local stamp="$DEPS/stamps/$1.stamp" text=$2 f
  shift 2
  [ "$FORCE_REBUILD" -eq 0 ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$text" ] || return 1
  for f in "$@"; do [ -e "$PREFIX/$f" ] || return 1; done
}

write_stamp() { printf '%s' "$2" >"$DEPS/stamps/$1.stamp"; }

# Fetches and unpacks (patches applied) a Debian source package at exactly
# the version of the installed binary package; prints the source tree path.
fetch_source() {
  local srcpkg=$1 version=$2
  local upstream=${version#*:}
  upstream=${upstream%-*}
  local dir="$DEPS/src/${srcpkg}_${version}"
  local tree="$dir/$srcpkg-$upstream"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ -z "$(apt-cache showsrc --only-source "$srcpkg" 2>/dev/null)" ]; then
      APT_UPDATED=0
      apt_update_once
    fi
    log "apt-get source $srcpkg=$version"
    (cd "$dir" && run_logged "$DEPS/logs/src-$srcpkg.log" apt-get source --only-source "$srcpkg=$version")
    [ -d "$tree" ] || die "apt-get source $srcpkg: expected $tree"
    touch "$dir/.complete"
    # Older fetched versions are of no further use.
    find "$DEPS/src" -mindepth 1 -maxdepth 1 -name "${srcpkg}_*" ! -path "$dir" -exec rm -rf {} +
  fi
  printf '%s\n' "$tree"
}

# -------------------------------------------------------------- components

build_tinyxml2() {
  local src=$1 b="$DEPS/build/tinyxml2" logf="$DEPS/logs/tinyxml2.log"
  rm -rf "$b"; mkdir -p "$b"
  : >"$logf"
  run_logged "$logf" "$CXX_W32" -O2 -DNDEBUG -Wall -c "$src/tinyxml2.cpp" -o "$b/tinyxml2.o"
  run_logged "$logf" "$TRIPLET-ar" rcs "$b/libtinyxml2.a" "$b/tinyxml2.o"
  install -m 644 "$b/libtinyxml2.a" "$PREFIX/lib/"
  install -m 644 "$src/tinyxml2.h" "$PREFIX/include/"
  mkdir -p "$PREFIX/share/licenses/tinyxml2"
  cp "$src/debian/copyright" "$PREFIX/share/licenses/tinyxml2/"
}

build_googletest() {
  local src=/usr/src/googletest b="$DEPS/build/googletest" logf="$DEPS/logs/googletest.log"
  rm -rf "$b"; mkdir -p "$b"
  : >"$logf"
  # Win32 threading primitives instead of winpthreads: the gtest build then
  # needs no extra link library and is still thread-safe on Windows.
  run_logged "$logf" cmake -S "$src" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -Dgtest_disable_pthreads=ON
  run_logged "$logf" cmake --build "$b" -j "$JOBS"
  rm -rf "$PREFIX/include/gtest" "$PREFIX/include/gmock" "$PREFIX/lib/cmake/GTest" \
    "$PREFIX"/lib/libgtest*.a "$PREFIX"/lib/libgmock*.a
  run_logged "$logf" cmake --install "$b"
  mkdir -p "$PREFIX/share/licenses/googletest"
  cp /usr/share/doc/googletest/copyright "$PREFIX/share/licenses/googletest/"
}

build_7zextract() {
  local src=$1 b="$DEPS/build/7zextract" logf="$DEPS/logs/7zextract.log"
  rm -rf "$b"; mkdir -p "$b"
  : >"$logf"
  run_logged "$logf" make -j "$JOBS" -f "$GLUE_DIR/7zextract.mk" \
    SRC="$src" OUT="$b" LIST="$GLUE_DIR/7zextract.list" GLUE="$GLUE_DIR/Orvane7z.cpp" \
    CC="$CC_W32" CXX="$CXX_W32" LD="$TRIPLET-ld" AR="$TRIPLET-ar"
  install -m 644 "$b/lib7zextract.a" "$PREFIX/lib/"
  install -m 644 "$GLUE_DIR/Orvane7z.h" "$PREFIX/include/"

  # Headers: exactly those the library's own sources pulled in (from the
  # compiler's dependency files), kept in the source tree layout so their
  # relative includes resolve.
  local realsrc
  realsrc=$(realpath "$src")
  rm -rf "$PREFIX/include/7zip"
  find "$b/obj" -name '*.d' -exec cat {} + | sed 's/[[:space:]\\]\+/\n/g' | grep '\.h$' | sort -u |
    xargs realpath -e --relative-to="$realsrc" | grep -v '^\.\./' | sort -u >"$b/headers.txt"
  [ -s "$b/headers.txt" ] || die "7zextract: no headers found"
  mkdir -p "$PREFIX/include/7zip"
  (cd "$realsrc" && xargs -a "$b/headers.txt" cp --parents -t "$PREFIX/include/7zip/")

  mkdir -p "$PREFIX/share/licenses/7zip"
  cp "$src/DOC/License.txt" "$src/debian/copyright" "$PREFIX/share/licenses/7zip/"

  mkdir -p "$PREFIX/lib/cmake/Orvane7zExtract"
  cat >"$PREFIX/lib/cmake/Orvane7zExtract/Orvane7zExtractConfig.cmake" <<'EOF'
# Imported target for lib7zextract.a (7-Zip 7z reader, extraction only).
# Link Orvane::7zextract and create the handler with Orvane7zCreateHandler()
# from <Orvane7z.h>; see ../../../README.
get_filename_component(_orvane7z_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET Orvane::7zextract)
  add_library(Orvane::7zextract STATIC IMPORTED)
  set_target_properties(Orvane::7zextract PROPERTIES
    IMPORTED_LOCATION "${_orvane7z_prefix}/lib/lib7zextract.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_orvane7z_prefix}/include"
    INTERFACE_LINK_LIBRARIES "oleaut32;uuid")
endif()
unset(_orvane7z_prefix)
EOF
}

build_7zr() {
  local src=$1 b="$DEPS/build/7zr" logf="$DEPS/logs/7zr.log"
  rm -rf "$b"; mkdir -p "$b/o"
  : >"$logf"
  # Upstream's gcc makefile: IS_MINGW selects the Windows objects and -static,
  # MSYSTEM makes it use Unix rm/mkdir; warnings stay on but are not fatal.
  run_logged "$logf" make -j "$JOBS" -C "$src/CPP/7zip/Bundles/Alone7z" -f makefile.gcc \
    IS_MINGW=1 MSYSTEM=1 MY_ARCH= O="$b/o" \
    CC="$CC_W32" CXX="$CXX_W32" RC="$TRIPLET-windres" \
    CFLAGS_WARN_WALL="-Wall -Wextra"
  "$TRIPLET-strip" -o "$b/7zr.exe" "$b/o/7zr.exe"
  install -m 755 "$b/7zr.exe" "$PREFIX/bin/7zr.exe"
}

write_readme() {
  # Rewritten only when its text changed, so an up-to-date run touches nothing.
  cat >"$PREFIX/README.new" <<'EOF'
Win32 (i686 mingw-w64, posix threads, -O2, static) dependencies, built by
scripts/deps.sh from Debian packages. Toolchain: cmake/toolchain-mingw-i686.cmake.

Compile with -I<this dir>/include, link with -L<this dir>/lib and -static.

tinyxml2     include/tinyxml2.h, lib/libtinyxml2.a         -> -ltinyxml2
GoogleTest   include/gtest, include/gmock, lib/libgtest*.a, lib/libgmock*.a,
             lib/cmake/GTest (find_package(GTest CONFIG): GTest::gtest,
             GTest::gtest_main, GTest::gmock, GTest::gmock_main)
                                                   -> -lgmock_main -lgmock -lgtest
7zr.exe      bin/7zr.exe (7-Zip's reduced console tool, same source)

lib7zextract (7-Zip's 7z reader: LZMA, LZMA2, BCJ, BCJ2 and Copy decoders,
multi-threaded coder mixer; no encoders, no AES)
  #include <Orvane7z.h>               // pulls in 7zip/CPP/7zip/Archive/IArchive.h
  #include <7zip/CPP/Common/MyCom.h>  // CMyComPtr, CMyUnknownImp, Z7_IFACES_IMP_UNK_n
  #include <7zip/CPP/Windows/PropVariant.h>
  CMyComPtr<IInArchive> arc;
  HRESULT hr = Orvane7zCreateHandler(&arc);   // then Open / GetProperty / Extract
  Orvane7zRegisteredCodecCount() == 5 once the decoders are linked in.

  Link:  -l7zextract -loleaut32 -luuid     (plus -static for the exe)
  CMake: find_package(Orvane7zExtract CONFIG) -> target Orvane::7zextract

  No --whole-archive is needed: the archive holds one relocatable object
  (ld -r of all 7-Zip objects and the glue), so referencing
  Orvane7zCreateHandler brings in the decoders' static registration objects
  too. Linked as separate archive members they would be dropped (0 decoders
  registered, "unsupported method" at extraction time).
  The interface GUIDs (IID_IInArchive, ...) are defined in the library; do
  not define them again. Headers under include/7zip are only those the
  library itself uses; anything else from 7-Zip is not in the library.
EOF
  if cmp -s "$PREFIX/README.new" "$PREFIX/README"; then
    rm -f "$PREFIX/README.new"
  else
    mv "$PREFIX/README.new" "$PREFIX/README"
  fi
}

# ------------------------------------------------------------------- smoke

SMOKE_DIR=""
WINE_PREFIX_DIR=""
cleanup_smoke() {
  if [ -n "$WINE_PREFIX_DIR" ] && [ -d "$WINE_PREFIX_DIR" ]; then
    WINEPREFIX="$WINE_PREFIX_DIR" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINE_PREFIX_DIR"
  fi
  [ -n "$SMOKE_DIR" ] && rm -rf "$SMOKE_DIR"
  WINE_PREFIX_DIR=""
  SMOKE_DIR=""
}
trap cleanup_smoke EXIT

smoke_fail() {
  local f
  for f in "$SMOKE_DIR"/*.out "$SMOKE_DIR"/*.err; do
    [ -s "$f" ] && { echo "---- $f" >&2; tail -n 30 "$f" >&2; }
  done
  die "smoke check failed: $*"
}

run_smoke() {
  SMOKE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-deps-smoke.XXXXXX")
  local s="$SMOKE_DIR"

  # Compiled the way the setup compiles its own code (C++23, Unicode, lean
  # <windows.h>), so header incompatibilities show here and not later.
  local cxxflags=(-std=c++23 -O2 -Wall -Wextra -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX)
  "$CXX_W32" "${cxxflags[@]}" -I"$PREFIX/include" "$GLUE_DIR/smoke7z.cpp" -o "$s/smoke7z.exe" \
    -static -L"$PREFIX/lib" -l7zextract -loleaut32 -luuid >"$s/build7z.err" 2>&1 ||
    smoke_fail "linking lib7zextract"
  "$CXX_W32" "${cxxflags[@]}" -I"$PREFIX/include" "$HELPERS/smoke_gtest.cpp" -o "$s/smoke_gtest.exe" \
    -static -L"$PREFIX/lib" -lgmock_main -lgmock -lgtest -ltinyxml2 >"$s/buildgtest.err" 2>&1 ||
    smoke_fail "linking gtest"

  # Only Windows system DLLs may be imported: the exes must be self-contained.
  local exe dll
  for exe in "$s/smoke7z.exe" "$s/smoke_gtest.exe" "$PREFIX/bin/7zr.exe"; do
    for dll in $("$TRIPLET-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
      case "${dll,,}" in
        libstdc++*|libgcc*|libwinpthread*) smoke_fail "$exe imports $dll" ;;
      esac
    done
  done

  # Archive: x86 exes through BCJ2 and BCJ, text through LZMA2 (several
  # chunks) and LZMA, one file in a subdirectory, each in its own block.
  mkdir -p "$s/in/docs" "$s/out" "$s/out7zr"
  cp "$PREFIX/bin/7zr.exe" "$s/in/tool.exe"
  cp "$s/smoke_gtest.exe" "$s/in/other.exe"
  seq 1 300000 >"$s/in/docs/numbers.txt"
  echo "small text" >"$s/in/docs/small.txt"
  (
    cd "$s/in"
    7zz a -bso0 -bsp0 -mf=BCJ2 ../t.7z tool.exe &&
      7zz a -bso0 -bsp0 -mf=BCJ ../t.7z other.exe &&
      7zz a -bso0 -bsp0 -m0=LZMA2:c=256k -mmt=2 ../t.7z docs/numbers.txt &&
      7zz a -bso0 -bsp0 -m0=LZMA ../t.7z docs/small.txt
  ) >"$s/7zz.out" 2>&1 || smoke_fail "7zz a"

  WINE_PREFIX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-deps-wine.XXXXXX")
  (
    export WINEPREFIX="$WINE_PREFIX_DIR" WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    cd "$s"
    wine smoke7z.exe t.7z out >smoke7z.out 2>smoke7z.err || exit 11
    wine "$PREFIX/bin/7zr.exe" x -y -oout7zr t.7z >7zr.out 2>7zr.err || exit 12
    wine smoke_gtest.exe >gtest.out 2>gtest.err || exit 13
  ) || case $? in
    11) smoke_fail "smoke7z.exe" ;;
    12) smoke_fail "7zr.exe x" ;;
    *) smoke_fail "smoke_gtest.exe" ;;
  esac

  item_ok() { # item_ok <path as listed> <size> <method prefix>
    NAME=$1 SIZE=$2 METHOD=$3 awk -F'\t' '$1 == "item" && $2 == ENVIRON["NAME"] &&
      $3 == ENVIRON["SIZE"] && index($4, ENVIRON["METHOD"]) == 1 { found = 1 }
      END { exit !found }' "$s/smoke7z.out" || smoke_fail "smoke7z.exe: no item $1 / $2 / $3*"
  }
  item_ok 'tool.exe' "$(stat -c %s "$s/in/tool.exe")" 'BCJ2 '
  item_ok 'other.exe' "$(stat -c %s "$s/in/other.exe")" 'BCJ '
  item_ok 'docs\numbers.txt' "$(stat -c %s "$s/in/docs/numbers.txt")" 'LZMA2:'
  item_ok 'docs\small.txt' "$(stat -c %s "$s/in/docs/small.txt")" 'LZMA:'
  awk -F'\t' '$1 == "extracted" && $2 == 4 && $4 == 0 { ok = 1 } END { exit !ok }' "$s/smoke7z.out" ||
    smoke_fail "smoke7z.exe extracted count"
  diff -r "$s/in" "$s/out" >"$s/diff7z.err" 2>&1 || smoke_fail "files extracted by lib7zextract differ"
  diff -r "$s/in" "$s/out7zr" >"$s/diff7zr.err" 2>&1 || smoke_fail "files extracted by 7zr.exe differ"
  grep -q '^\[  PASSED  \] 5 tests\.' "$s/gtest.out" || smoke_fail "gtest did not pass 5 tests"

  cleanup_smoke
}

# -------------------------------------------------------------------- main

T0=$(date +%s)
ensure_packages

V_TINYXML2=$(src_version libtinyxml2-dev)
V_7ZIP=$(src_version 7zip)
V_GTEST=$(dpkg-query -W -f='${Version}' googletest)

ST_TINYXML2="tinyxml2 $V_TINYXML2 $(recipe_hash build_tinyxml2)"
ST_GTEST="googletest $V_GTEST $(recipe_hash build_googletest -- "$TOOLCHAIN_FILE")"
ST_7ZEXTRACT="7zextract $V_7ZIP $(recipe_hash build_7zextract -- \
  "$GLUE_DIR/7zextract.mk" "$GLUE_DIR/7zextract.list" "$GLUE_DIR/Orvane7z.cpp" "$GLUE_DIR/Orvane7z.h")"
ST_7ZR="7zr $V_7ZIP $(recipe_hash build_7zr)"

if stamp_ok tinyxml2 "$ST_TINYXML2" lib/libtinyxml2.a include/tinyxml2.h; then
  note "tinyxml2 $V_TINYXML2: up to date"
else
  log "building tinyxml2 $V_TINYXML2"
  t=$(date +%s)
  src=$(fetch_source tinyxml2 "$V_TINYXML2")
  build_tinyxml2 "$src"
  write_stamp tinyxml2 "$ST_TINYXML2"
  note "tinyxml2 $V_TINYXML2: built ($(( $(date +%s) - t ))s)"
fi

if stamp_ok googletest "$ST_GTEST" include/gtest/gtest.h include/gmock/gmock.h \
  lib/libgtest.a lib/libgtest_main.a lib/libgmock.a lib/libgmock_main.a; then
  note "googletest $V_GTEST: up to date"
else
  log "building googletest $V_GTEST"
  t=$(date +%s)
  build_googletest
  write_stamp googletest "$ST_GTEST"
  note "googletest $V_GTEST: built ($(( $(date +%s) - t ))s)"
fi

SRC_7ZIP=""
if stamp_ok 7zextract "$ST_7ZEXTRACT" lib/lib7zextract.a include/Orvane7z.h \
  include/7zip/CPP/7zip/Archive/IArchive.h include/7zip/C/7zTypes.h; then
  note "lib7zextract ($V_7ZIP): up to date"
else
  log "building lib7zextract $V_7ZIP"
  t=$(date +%s)
  SRC_7ZIP=$(fetch_source 7zip "$V_7ZIP")
  build_7zextract "$SRC_7ZIP"
  write_stamp 7zextract "$ST_7ZEXTRACT"
  note "lib7zextract ($V_7ZIP): built ($(( $(date +%s) - t ))s)"
fi

if stamp_ok 7zr "$ST_7ZR" bin/7zr.exe; then
  note "7zr.exe ($V_7ZIP): up to date"
else
  log "building 7zr.exe $V_7ZIP"
  t=$(date +%s)
  [ -n "$SRC_7ZIP" ] || SRC_7ZIP=$(fetch_source 7zip "$V_7ZIP")
  build_7zr "$SRC_7ZIP"
  write_stamp 7zr "$ST_7ZR"
  note "7zr.exe ($V_7ZIP): built ($(( $(date +%s) - t ))s)"
fi

write_readme

# The smoke checks run when any component or smoke source changed since the
# last passing run (or after a failed one), not on every call.
ST_SMOKE="$(cat "$DEPS"/stamps/{tinyxml2,googletest,7zextract,7zr}.stamp | sha256sum | cut -d' ' -f1) \
$(cat "$GLUE_DIR/smoke7z.cpp" "$HELPERS/smoke_gtest.cpp" | sha256sum | cut -d' ' -f1) $(declare -f run_smoke | sha256sum | cut -d' ' -f1)"
if [ "$FORCE_SMOKE" -eq 0 ] && [ -f "$DEPS/stamps/smoke.stamp" ] && [ "$(cat "$DEPS/stamps/smoke.stamp")" = "$ST_SMOKE" ]; then
  note "smoke checks: passed earlier for these builds"
else
  rm -f "$DEPS/stamps/smoke.stamp"
  log "smoke checks under Wine"
  t=$(date +%s)
  run_smoke
  printf '%s' "$ST_SMOKE" >"$DEPS/stamps/smoke.stamp"
  note "smoke checks: passed ($(( $(date +%s) - t ))s): lib7zextract and 7zr.exe extract BCJ2/BCJ/LZMA2/LZMA, gtest+gmock+tinyxml2 run"
fi

echo "== deps summary ($(( $(date +%s) - T0 ))s) =="
for line in "${SUMMARY[@]}"; do echo "  $line"; done
echo "DEPS=$DEPS"
