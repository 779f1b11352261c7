#!/usr/bin/env bash
# Installs what is needed, builds the setup and runs it in a fresh Wine
# prefix, silently ("s") and interactively, then shows what it did: its log
# lines (which flow document it wrote and loaded, and where the run ended)
# and the folders it made. The flow file itself is deleted once loaded.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target OrvaneVela2013Setup

export ORVANE_WINE_TEMPLATE_DIR="$PWD/build/win32"
# shellcheck source=../tests/wine/lib.sh
source tests/wine/lib.sh
exe=$PWD/build/win32/setup/OrvaneVela2013Setup.exe

show_run() {
    local rc=0
    echo
    echo "=== OrvaneVela2013Setup.exe $*"
    wine_run_exe "$exe" "$@" || rc=$?
    echo "exit code: $rc"
}

run_demo() {
    wine_prefix_new
    local appdata
    appdata=$(wine_appdata_dir)
    show_run /s
    show_run
    echo
    echo "--- folders created below the roaming AppData folder:"
    (cd "$appdata" && find Orvane | sort)
    echo
    echo "--- log file Orvane\\Logs\\vela_setup.log:"
    cat "$appdata/Orvane/Logs/vela_setup.log"
}

if [[ -z ${DISPLAY:-} ]]; then
    export -f run_demo show_run
    bash tests/wine/with_display.sh bash -c 'source tests/wine/lib.sh; exe='"$exe"'; run_demo'
else
    run_demo
fi
