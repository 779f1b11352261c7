#!/usr/bin/env bash
# Installs what is needed, builds the setup and shows its main job in fresh
# Wine prefixes:
#  1. the shipped setup run silently ("/s"): its exit code, the first and
#     last lines it logged, the install folder, the product key, uninstall
#     entry and autostart value read back with `reg query`, the shortcuts,
#     the uninstall record's size, the temp folders it removed and the
#     install report a local listener received and decoded;
#  2. the same setup through its wizard, walked with real clicks and key
#     presses on a virtual display (licence, a folder named with Chinese
#     characters and spaces, install, launch and autostart on the completed
#     page): screenshots of each page go to build/win32/shipped_screenshots/,
#     and what the run left is printed;
#  3. with a display of your own (DISPLAY set), the wizard once more on it
#     for you to click through.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target OrvaneVela2013Setup wizard_probe e2e_helper

export ORVANE_WINE_TEMPLATE_DIR="$PWD/build/win32"
export ORVANE_SOURCE_DIR=$PWD ORVANE_BUILD_DIR=$PWD/build/win32
export ORVANE_WINE_LIB=$PWD/tests/wine/lib.sh
export ORVANE_EXE_WIZARD_PROBE=$PWD/build/win32/tests/wizard_probe.exe
export ORVANE_EXE_E2E_HELPER=$PWD/build/win32/tests/e2e_helper.exe
exe=$PWD/build/win32/setup/runner/OrvaneVela2013Setup.exe
user_display=${DISPLAY:-}

silent_demo() {
    # shellcheck source=../tests/wine/lib.sh
    source tests/wine/lib.sh
    wine_prefix_new
    local work appdata install_win='C:\Program Files\Orvane\Vela' listener=
    work=$(dirname "$WINEPREFIX")/logs
    appdata=$(wine_appdata_dir)
    # The statistics server of this build is 127.0.0.1:443; binding that
    # port needs root.
    if [[ $(id -u) == 0 ]]; then
        report_listener_start "$work"
        listener=$REPORT_LISTENER_PID
    fi
    echo
    echo "=== OrvaneVela2013Setup.exe /s"
    local rc=0
    ORVANE_WINE_TIMEOUT=600 wine_run_exe "$exe" /s || rc=$?
    echo "exit code: $rc"
    local log=$appdata/Orvane/Logs/vela_setup.log
    echo "--- first and last lines of its log (Orvane\\Logs\\vela_setup.log, $(wc -l <"$log") lines):"
    head -n 3 "$log"
    echo "..."
    tail -n 4 "$log"
    echo
    echo "--- the install folder ($install_win):"
    (cd "$(win_to_unix_path "$install_win")" && find . -maxdepth 2 | sort)
    echo
    echo "--- the product key and the uninstall entry, read back with reg query:"
    wine reg query 'HKLM\SOFTWARE\Orvane\Vela2012' 2>/dev/null | tr -d '\r' || true
    wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012' 2>/dev/null |
        tr -d '\r' || true
    echo
    echo "--- shortcuts on the desktop and in the start menu:"
    (cd "$WINEPREFIX/drive_c" && find users ProgramData -iname '*.lnk' 2>/dev/null | sort) || true
    echo
    echo "--- the uninstall record: $(grep -c '<File ' "$(win_to_unix_path "$install_win")/Uninstall.xml") files," \
         "$(grep -c '<Key ' "$(win_to_unix_path "$install_win")/Uninstall.xml") registry keys," \
         "$(grep -c '<Moudle ' "$(win_to_unix_path "$install_win")/Uninstall.xml") modules"
    echo "--- the setup's temp folder after the run (the component folders are gone):"
    (cd "$appdata/Orvane/Vela/STemp" && find . -maxdepth 1 | sort)
    if [[ -n $listener ]]; then
        echo
        echo "--- the install report the listener received:"
        python3 - "$work/reports.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    fields = json.loads(line).get("fields", {})
    print({k: fields.get(k) for k in ("setup_version", "install_mode", "result_category",
                                      "result_detail", "install_seconds", "reboot_decision")})
PY
        report_listener_stop
    fi
    wine_prefix_drop
}

silent_demo

echo
echo "=== the wizard, walked on a virtual display"
bash tests/e2e/shipped/shipped_wizard_test.sh "$exe"

if [[ -n $user_display ]]; then
    echo
    echo "=== the wizard on your display (close it or finish it to end the demo)"
    # shellcheck source=../tests/wine/lib.sh
    source tests/wine/lib.sh
    wine_prefix_new
    ORVANE_WINE_TIMEOUT=0 wine_run_exe "$exe" || true
    wine_prefix_drop
fi
