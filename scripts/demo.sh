#!/usr/bin/env bash
# Installs what is needed, builds the setup and runs it in a fresh Wine
# prefix, silently ("s") and interactively, then shows what it did: its log
# lines (which flow document it wrote and loaded, and where the run ended)
# and the folders it made. The flow file itself is deleted once loaded.
# The shipped flows begin with checks that are not built yet, so it then
# runs the installation steps that are: the same setup with a flow that
# starts at the temp folders installs the product's files silently, and
# the demo shows where they went and the uninstall record.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target OrvaneVela2013Setup payload_setup

export ORVANE_WINE_TEMPLATE_DIR="$PWD/build/win32"
# shellcheck source=../tests/wine/lib.sh
source tests/wine/lib.sh
exe=$PWD/build/win32/setup/OrvaneVela2013Setup.exe
payload_exe=$PWD/build/win32/tests/payload_setup.exe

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

    local install='C:\Program Files\Orvane\Vela2013' rc=0 lines
    lines=$(wc -l <"$appdata/Orvane/Logs/vela_setup.log")
    echo
    echo "=== payload_setup.exe s (InstallPath=$install)"
    ORVANE_TEST_PROPERTIES="InstallPath=$install" wine_run_exe "$payload_exe" s || rc=$?
    echo "exit code: $rc"
    echo "--- its log lines:"
    tail -n +"$((lines + 1))" "$appdata/Orvane/Logs/vela_setup.log"
    echo
    echo "--- the install folder:"
    (cd "$(win_to_unix_path "$install")" && find . | sort)
    echo
    echo "--- the uninstall record (Uninstall.xml):"
    cat "$(win_to_unix_path "$install")/Uninstall.xml"
}

if [[ -z ${DISPLAY:-} ]]; then
    export -f run_demo show_run
    bash tests/wine/with_display.sh bash -c 'source tests/wine/lib.sh; exe='"$exe"'; payload_exe='"$payload_exe"'; run_demo'
else
    run_demo
fi
