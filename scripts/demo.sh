#!/usr/bin/env bash
# Installs what is needed, builds the setup and runs it in a fresh Wine
# prefix, silently ("s"), then shows what it did: its log lines (which flow
# document it wrote and loaded, the checks it passed and where the run
# ended) and the folders it made. With a display of your own (DISPLAY set)
# it then shows the wizard too; close it to go on.
# The shipped flows go on with steps that are not built yet (the removal of
# a previous version, the completion steps), so it then runs the
# installation steps that are: the same setup with a flow that starts at the
# temp folders extracts the product's files and runs the installation
# actions silently, and the demo shows where the files went, what it wrote
# to the registry, its shortcuts and the uninstall record.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target OrvaneVela2013Setup install_setup

export ORVANE_WINE_TEMPLATE_DIR="$PWD/build/win32"
# shellcheck source=../tests/wine/lib.sh
source tests/wine/lib.sh
exe=$PWD/build/win32/setup/OrvaneVela2013Setup.exe
install_exe=$PWD/build/win32/tests/install_setup.exe
user_display=${DISPLAY:-}

show_run() {
    local rc=0
    echo
    echo "=== OrvaneVela2013Setup.exe $*"
    ORVANE_WINE_TIMEOUT=600 wine_run_exe "$exe" "$@" || rc=$?
    echo "exit code: $rc"
}

run_demo() {
    wine_prefix_new
    local appdata
    appdata=$(wine_appdata_dir)
    show_run /s
    [[ -z $user_display ]] || show_run
    echo
    echo "--- folders created below the roaming AppData folder:"
    (cd "$appdata" && find Orvane -maxdepth 3 | sort)
    echo
    echo "--- log file Orvane\\Logs\\vela_setup.log:"
    cat "$appdata/Orvane/Logs/vela_setup.log"

    local install='C:\Program Files\Orvane\Vela2013' rc=0 lines
    lines=$(wc -l <"$appdata/Orvane/Logs/vela_setup.log")
    echo
    echo "=== install_setup.exe s (InstallPath=$install): extraction and installation actions"
    ORVANE_TEST_PROPERTIES="InstallPath=$install" wine_run_exe "$install_exe" s || rc=$?
    echo "exit code: $rc"
    echo "--- its log lines:"
    tail -n +"$((lines + 1))" "$appdata/Orvane/Logs/vela_setup.log"
    echo
    echo "--- the install folder:"
    (cd "$(win_to_unix_path "$install")" && find . | sort)
    echo
    echo "--- the product key and the uninstall entry, read back with reg query:"
    wine reg query 'HKLM\SOFTWARE\Orvane\Vela2012' 2>/dev/null | tr -d '\r' || true
    wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012' 2>/dev/null |
        tr -d '\r' || true
    echo
    echo "--- shortcuts on the desktop and in the start menu:"
    (cd "$WINEPREFIX/drive_c" && find users ProgramData -iname '*.lnk' 2>/dev/null | sort) || true
    echo
    echo "--- the uninstall record (Uninstall.xml):"
    cat "$(win_to_unix_path "$install")/Uninstall.xml"
}

if [[ -z $user_display ]]; then
    export -f run_demo show_run
    export exe install_exe user_display
    bash tests/wine/with_display.sh bash -c 'source tests/wine/lib.sh; run_demo'
else
    run_demo
fi
