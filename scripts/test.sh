#!/usr/bin/env bash
# Installs what is needed, builds every preset and runs every test:
# the portable core natively (plain, ASan+UBSan, TSan), a brief run of each
# fuzz target, then the setup and its Windows tests under Wine inside a
# virtual display.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# ctest, and on failure the end of each failed test's output once more.
run_ctest() {
    local build_dir=$1
    shift
    "$@" && return 0
    bash scripts/failed_test_tails.sh "$build_dir"
    return 1
}

bash scripts/deps.sh

for preset in host host-asan host-tsan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    run_ctest "build/$preset" ctest --preset "$preset"
done

# Each fuzz target briefly over its seeds (docs/fuzzing.md).
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
run_ctest build/fuzz ctest --preset fuzz

echo "== win32"
cmake --preset win32 >/dev/null
cmake --build --preset win32
# One template Wine prefix per build folder; every test copies it.
export ORVANE_WINE_TEMPLATE_DIR="$PWD/build/win32"
run_ctest build/win32 bash tests/wine/with_display.sh ctest --preset win32
