#!/usr/bin/env bash
# The shipped setup's wizard walked with real mouse and keyboard input
# (xdotool) under an Xvfb of its own: the licence, a folder whose name has
# Chinese characters and spaces, the installation, the completed page with
# launch and autostart chosen, and the client really started; the same
# setup over it while the client runs and a file is held open, answering
# "no" to the restart question; then a run
# cancelled on the folder page and one on the licence page. Screenshots go to
# $ORVANE_BUILD_DIR/shipped_screenshots/.
# Usage: shipped_wizard_test.sh SETUP_EXE
set -euo pipefail
if [[ "${ORVANE_WIZARD_OWN_DISPLAY:-}" != 1 ]]; then
    export ORVANE_WIZARD_OWN_DISPLAY=1 ORVANE_FORCE_XVFB=1
    exec bash "${ORVANE_SOURCE_DIR:?}/tests/wine/with_display.sh" bash "$0" "$@"
fi
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

setup_exe=${1:?setup exe}
probe=${ORVANE_EXE_WIZARD_PROBE:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
install_win='C:\Program Files\奥凡 软件\Vela 2013'
product='HKLM\SOFTWARE\Orvane\Vela2012'
shots=${ORVANE_BUILD_DIR:?}/shipped_screenshots
dpi=96
log_file=""
setup_pid=""
# shellcheck source=../wizard/wizard_lib.sh
source "$ORVANE_SOURCE_DIR/tests/e2e/wizard/wizard_lib.sh"
rm -rf "$shots"
mkdir -p "$shots"

trap 'report_listener_stop; wine_prefix_drop' EXIT

start_setup() {
    wine_prefix_new
    # The wizard's windows need the session's desktop: up first.
    wine_desktop_up || fail "the session's desktop did not start"
    work=$(dirname "$WINEPREFIX")/logs
    reports=$work/reports.jsonl
    log_file="$(wine_appdata_dir)/Orvane/Logs/vela_setup.log"
    report_listener_start "$work"
    launch_setup
}

# The setup once more in the same prefix.
launch_setup() {
    wine "$setup_exe" </dev/null >"$work/setup.out" 2>&1 &
    setup_pid=$!
}

# Waits up to |seconds| for |count| (default 1) log lines matching |pattern|.
wait_log_long() {
    local pattern=$1 seconds=$2 count=${3:-1}
    for _ in $(seq "$((seconds * 10))"); do
        local seen
        seen=$(grep -c -- "$pattern" "$log_file" 2>/dev/null) || true
        (( ${seen:-0} >= count )) && return 0
        kill -0 "$setup_pid" 2>/dev/null || break
        sleep 0.1
    done
    cut -c1-300 "$log_file" 2>/dev/null | tail -n 30 >&2
    fail "no log line '$pattern' within $seconds s"
}

wait_setup_exit() {
    for _ in $(seq 300); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$setup_pid" 2>/dev/null && fail "the setup did not end"
    local rc=0
    wait "$setup_pid" || rc=$?
    assert_eq 0 "$rc" "exit code of the setup"
}

report_field() {
    python3 - "$reports" "$1" <<'PY'
import json, sys
report = json.loads(open(sys.argv[1], encoding="utf-8").readlines()[-1])
print(report["fields"][sys.argv[2]])
PY
}

echo "== install through the wizard"
start_setup
wait_log_long 'wizard page 0 shown' 120
wait_window "$(scale 540)" "$(scale 400)"
shot license "$(scale 540)" "$(scale 400)"
click_check_box "$IDC_AGREEMENT" 1
click_control "$IDC_NEXT"
wait_log 'wizard page 1 shown'
wait_window "$(scale 540)" "$(scale 400)"
type_text "$IDC_INSTALL_PATH" "$install_win"
assert_eq "$install_win" "$(LC_ALL=C.UTF-8 probe text "$IDC_INSTALL_PATH")" \
    "the folder typed into the folder page"
shot directory "$(scale 540)" "$(scale 400)"
click_control "$IDC_INSTALL"
wait_log 'wizard page 2 shown'
sleep 1
shot progress "$(scale 540)" "$(scale 400)"
wait_log_long 'wizard page 3 shown' 240
wait_window "$(scale 540)" "$(scale 400)"
shot completed "$(scale 540)" "$(scale 400)"
# Launch and autostart stay chosen; the what's-new text is left unopened.
[[ $(probe checked "$IDC_RUN_NOW") == 1 ]] || click_check_box "$IDC_RUN_NOW" 1
[[ $(probe checked "$IDC_AUTO_START") == 1 ]] || click_check_box "$IDC_AUTO_START" 1
click_check_box "$IDC_NEW_FEATURES" 0
click_control "$IDC_FINISH"
wait_setup_exit
grep -q '\] flow ends at Exit_NotNeedReboot$' "$log_file" || fail "the flow did not reach its exit"
install=$(win_to_unix_path "$install_win")
assert_file_exists "$install/Bin/Vela.exe"
assert_eq "$install_win" "$(wine_reg_query_text "$product" Install)" "the product key's Install value"
assert_reg_eq "$product" nRunExe 0x1
assert_reg_eq "$product" nStartRunExe 0x1
assert_eq "\"$install_win\\Bin\\Vela.exe\" /background" \
    "$(wine_reg_query_text 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Vela)" \
    "the autostart value"
markers=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers
for _ in $(seq 100); do [[ -s $markers/Vela.exe.log ]] && break; sleep 0.1; done
[[ -s $markers/Vela.exe.log ]] || fail "the client was not started"
assert_eq 1 "$(report_field result_category)" "result category of the wizard's installation"
assert_eq 1 "$(report_field auto_start_checked)" "the report's autostart box"
assert_eq 0 "$(report_field folder_browsed)" "the report's folder browser (the folder was typed)"
echo "--- what the wizard's installation left:"
echo "$(find "$install" -type f | wc -l) files in $install_win"
echo "product key: Install = $(wine_reg_query_text "$product" Install)," \
     "nRunExe = $(wine_reg_query "$product" nRunExe), nStartRunExe = $(wine_reg_query "$product" nStartRunExe)"
echo "autostart: $(wine_reg_query_text 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Vela)"
echo "the client's start: $(head -n 1 "$markers/Vela.exe.log")"

echo "== once more over it, with a file held open: continue past the running client, no restart"
ready=$WINEPREFIX/drive_c/held.ready
wine "$helper_exe" hold "$install_win\\VelaWhatsnew.txt" 'C:\held.ready' </dev/null >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do [[ -f $ready ]] && break; sleep 0.1; done
[[ -f $ready ]] || fail "the file was not held"
lines_before=$(wc -l <"$log_file")
launch_setup
# The client started by the first run is still up: the setup asks first.
wait_window 355 150
click_control "$IDC_CONTINUE"
wait_log_long 'wizard page 0 shown' 120 2
wait_window "$(scale 540)" "$(scale 400)"
click_check_box "$IDC_AGREEMENT" 1
click_control "$IDC_NEXT"
wait_log 'wizard page 1 shown' 2
wait_window "$(scale 540)" "$(scale 400)"
typed=$(probe text "$IDC_INSTALL_PATH")
assert_eq "$install_win" "$typed" "the folder page offers the installed folder"
click_control "$IDC_INSTALL"
wait_log_long 'wizard page 3 shown' 240 2
wait_window "$(scale 540)" "$(scale 400)"
click_control "$IDC_FINISH"
wait_window "$(scale 340)" "$(scale 150)"
shot restart_question "$(scale 340)" "$(scale 150)"
click_control "$IDNO"
wait_setup_exit
rm -f "$ready"
wait "$holder" || fail "the file was not held until the run ended (the holder gave up)"
tail -n "+$((lines_before + 1))" "$log_file" | grep -q '\] flow ends at Exit_NotNeedReboot$' ||
    fail "the run did not end without a restart"
assert_eq 2 "$(report_field reboot_decision)" "reboot decision after no"
[[ $(wine_reg_query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' \
     PendingFileRenameOperations) == *VelaWhatsnew* ]] || {
    echo "--- the second run's log about the held file:" >&2
    tail -n "+$((lines_before + 1))" "$log_file" | grep -a 'VelaWhatsnew' | cut -c1-300 >&2 || true
    fail "the held file is not scheduled"
}
report_listener_stop
wine_prefix_drop

echo "== cancel on the folder page, yes"
start_setup
wait_log_long 'wizard page 0 shown' 120
wait_window "$(scale 540)" "$(scale 400)"
click_check_box "$IDC_AGREEMENT" 1
click_control "$IDC_NEXT"
wait_log 'wizard page 1 shown'
wait_window "$(scale 540)" "$(scale 400)"
click_control "$IDCANCEL"
wait_window "$(scale 340)" "$(scale 150)"
click_control "$IDYES"
wait_setup_exit
grep -q '\] flow ends at Exit$' "$log_file" || fail "the cancelled run did not reach its exit"
assert_eq 2 "$(report_field result_category)" "result category of a run cancelled on the folder page"
assert_eq 5 "$(report_field result_detail)" "result detail of a run cancelled on the folder page"
report_listener_stop
wine_prefix_drop

echo "== cancel on the licence page, yes"
start_setup
wait_log_long 'wizard page 0 shown' 120
wait_window "$(scale 540)" "$(scale 400)"
click_control "$IDCANCEL"
wait_window "$(scale 340)" "$(scale 150)"
shot cancel_question "$(scale 340)" "$(scale 150)"
click_control "$IDYES"
wait_setup_exit
grep -q '\] flow ends at Exit$' "$log_file" || fail "the cancelled run did not reach its exit"
assert_eq 2 "$(report_field result_category)" "result category of a cancelled run"
assert_eq 3 "$(report_field result_detail)" "result detail of a run cancelled on the licence page"
[[ ! -e $(win_to_unix_path 'C:\Program Files\Orvane\Vela') ]] || fail "a cancelled run installed files"
report_listener_stop
echo "shipped wizard: ok (screenshots in $shots)"
