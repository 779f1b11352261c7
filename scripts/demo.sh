#!/usr/bin/env bash
# Installs what is needed, builds the setup and runs it in a fresh Wine
# prefix, silently ("s") and interactively, then shows what it did: its log
# lines, the folders it made and the flow file it wrote.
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
    echo "--- flow file written (STemp\\tasks.xml), first lines:"
    head -n 8 "$appdata/Orvane/Vela/STemp/tasks.xml"
    show_run
    echo "--- flow file now (resource 4000), first lines:"
    head -n 8 "$appdata/Orvane/Vela/STemp/tasks.xml"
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
