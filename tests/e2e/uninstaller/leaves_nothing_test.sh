#!/usr/bin/env bash
# The shipped setup and its uninstaller on one machine, judged from outside:
# the machine (HKLM\SOFTWARE and HKCU\Software as reg export shows them,
# every file and folder of drive C:, the firewall's authorised programs) is
# snapshot before the installation; the product is installed, used and
# uninstalled; after a restart the machine must differ from the snapshot by
# exactly the uninstall chapter's "what stays" table and the user's own
# files (compare_machine.py). Wine's firewall keeps nothing, so the prefix
# gets a firewall that keeps its list (recording_firewall.cc).
#
#   wizard_interactive  installed through the wizard with launch and
#                       autostart chosen; the uninstaller started plainly,
#                       its questions answered by clicks while the client
#                       runs; its progress window seen on screen
#   wizard_silent       the same installation; "/S" while the client runs,
#                       its question answered as a deployment tool would:
#                       first cancel (nothing removed), then continue
#   stubborn            a silent installation; a client that ignores the
#                       request to close and a product file another program
#                       holds: the client is ended at the time-out, the held
#                       file goes at the restart, the entry goes at once
#   unschedulable       a silent installation; a product file another
#                       program holds while the restart's list cannot be
#                       written: the uninstall stops short (exit code 3)
#                       with its entry, key, record and uninstaller kept,
#                       and the entry's uninstaller finishes the job later
#   no_record           the record deleted: the product's own files go by
#                       the list the uninstaller carries, the user's stay
# Usage: leaves_nothing_test.sh SCENARIO SETUP_EXE
set -euo pipefail
if [[ "${ORVANE_WIZARD_OWN_DISPLAY:-}" != 1 ]]; then
    export ORVANE_WIZARD_OWN_DISPLAY=1 ORVANE_FORCE_XVFB=1
    exec bash "${ORVANE_SOURCE_DIR:?}/tests/wine/with_display.sh" bash "$0" "$@"
fi
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

scenario=${1:?scenario}
setup_exe=${2:?setup exe}
probe=${ORVANE_EXE_WIZARD_PROBE:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
firewall_dll=${ORVANE_EXE_RECORDING_FIREWALL:?}
compare=$ORVANE_SOURCE_DIR/tests/e2e/uninstaller/compare_machine.py
chapter=$ORVANE_SOURCE_DIR/docs/upgrade_and_uninstall.md
product='HKLM\SOFTWARE\Orvane\Vela2012'
entry='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012'
session='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager'
setup_caption='OrvaneVela2013 安装向导'
uninst_caption='OrvaneVela2013 卸载'
shots=${ORVANE_BUILD_DIR:?}/uninstaller_screenshots
dpi=96
log_file=""
setup_pid=""
# shellcheck source=../wizard/wizard_lib.sh
source "$ORVANE_SOURCE_DIR/tests/e2e/wizard/wizard_lib.sh"
IDC_PROGRESS_BAR=$(resource_id IDC_PROGRESS_BAR)
IDC_TEXT=$(resource_id IDC_TEXT)
mkdir -p "$shots"

wine_prefix_new
work=$(dirname "$WINEPREFIX")/logs
appdata=$(wine_appdata_dir)
log_file=$appdata/Orvane/Logs/vela_setup.log
uninst_log=$appdata/Orvane/Logs/vela_uninst.log
markers=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers

# --- the machine ----------------------------------------------------------
# The recording firewall in place of Wine's, its list empty.
install_firewall() {
    local dll='C:\OrvaneTest\recording_firewall.dll' clsid
    mkdir -p "$WINEPREFIX/drive_c/OrvaneTest" "$WINEPREFIX/drive_c/ProgramData/OrvaneFirewall"
    cp "$firewall_dll" "$(win_to_unix_path "$dll")"
    : >"$WINEPREFIX/drive_c/ProgramData/OrvaneFirewall/authorized.txt"
    for clsid in '{304CE942-6E39-40D8-943A-B913C40C9CD4}' '{EC9846B3-2762-4A6B-A214-6ACB603462D2}'; do
        wine reg add "HKLM\\SOFTWARE\\Classes\\CLSID\\$clsid\\InprocServer32" /ve /d "$dll" /f \
            </dev/null >/dev/null 2>&1 || fail "firewall class $clsid not registered"
        wine reg add "HKLM\\SOFTWARE\\Classes\\CLSID\\$clsid\\InprocServer32" /v ThreadingModel \
            /d Both /f </dev/null >/dev/null 2>&1
    done
}

firewall_list() { tr -d '\r' <"$WINEPREFIX/drive_c/ProgramData/OrvaneFirewall/authorized.txt"; }

# Snapshot |name| into $work/|name|/.
snapshot() {
    local dir=$work/$1 hive
    mkdir -p "$dir"
    for hive in HKLM HKCU; do
        local key='HKLM\SOFTWARE'
        [[ $hive == HKCU ]] && key='HKCU\Software'
        wine reg export "$key" 'C:\snapshot.reg' /y </dev/null >/dev/null 2>&1 ||
            fail "reg export $key failed"
        iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/snapshot.reg" | tr -d '\r' \
            >"$dir/${hive,,}.reg"
        rm -f "$WINEPREFIX/drive_c/snapshot.reg"
    done
    (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -printf '%y %P\n') |
        sed -e 's/^d /folder C:\//; s/^f /file C:\//; s/^l /link C:\//' | tr '/' '\\' \
        >"$dir/drive.txt"
    firewall_list >"$dir/firewall.txt"
}

# A restart: what waits for it is carried out (WINE-NOTES item 2).
restart() {
    wineboot -k </dev/null >/dev/null 2>&1 || true
    wineboot -r </dev/null >/dev/null 2>&1 || true
    wineserver -w
}

# The difference between before and after must be the chapter's table and
# the user's files; what the test itself brings is left out: the sample
# product's markers, and the keys Wine's certificate and trust services
# make on their first use (the setup checks its own signature), which a
# Windows system has from the start.
expect_nothing_left() {
    local args=() file
    for file in "${user_files[@]}"; do args+=(--user-file "$file"); done
    if ! python3 "$compare" "$work/before" "$work/after" --chapter "$chapter" \
        --place "APPDATA=C:\\users\\$(id -un)\\AppData\\Roaming" \
        --place 'COMMONFILES=C:\Program Files\Common Files' \
        "${args[@]}" \
        --ignore 'folder C:\ProgramData\OrvaneMarkers' --ignore 'file C:\ProgramData\OrvaneMarkers\' \
        --ignore 'key HKEY_LOCAL_MACHINE\SOFTWARE\Orvane\SampleMarkers' \
        --ignore 'value HKEY_LOCAL_MACHINE\SOFTWARE\Orvane\SampleMarkers' \
        --ignore 'key HKEY_LOCAL_MACHINE\SOFTWARE\Orvane' \
        --ignore 'key HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\SystemCertificates' \
        --ignore 'key HKEY_CURRENT_USER\Software\Microsoft\SystemCertificates' \
        --ignore 'key HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Wintrust' \
        --ignore 'value HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Wintrust' \
        >"$work/compare.txt"; then
        cat "$work/compare.txt" >&2
        fail "the machine after the uninstall is not the machine before it and the documented rest"
    fi
    # The maker's key only while it holds the sample product's markers.
    if wine_reg_exists 'HKLM\SOFTWARE\Orvane'; then
        local keys
        keys=$(wine reg query 'HKLM\SOFTWARE\Orvane' </dev/null 2>/dev/null | tr -d '\r' |
               grep -i '^HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\' || true)
        [[ -z $keys || ${keys,,} == 'hkey_local_machine\software\orvane\samplemarkers' ]] ||
            fail "the maker's key holds more than the sample markers: $keys"
    fi
}

pending_operations() {
    wine reg query "$session" /v PendingFileRenameOperations </dev/null 2>/dev/null | tr -d '\r' || true
}

# --- the installation -------------------------------------------------------
install_win='C:\Program Files\Orvane\Vela'

wait_setup_exit() {
    for _ in $(seq 600); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$setup_pid" 2>/dev/null && fail "the setup did not end"
    local rc=0
    wait "$setup_pid" || rc=$?
    assert_eq 0 "$rc" "exit code of the setup"
}

# Waits up to |seconds| for a log line matching |pattern|.
wait_log_long() {
    local pattern=$1 seconds=$2
    for _ in $(seq "$((seconds * 10))"); do
        grep -q -- "$pattern" "$log_file" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no log line '$pattern' within $seconds s"
}

# Through the wizard with real clicks, into the default folder, launch and
# autostart chosen (the client then runs).
install_with_wizard() {
    wine "$setup_exe" </dev/null >"$work/setup.out" 2>&1 &
    setup_pid=$!
    wait_log_long 'wizard page 0 shown' 120
    wait_window "$(scale 540)" "$(scale 400)"
    click_check_box "$IDC_AGREEMENT" 1
    click_control "$IDC_NEXT"
    wait_log 'wizard page 1 shown'
    wait_window "$(scale 540)" "$(scale 400)"
    assert_eq "$install_win" "$(LC_ALL=C.UTF-8 probe text "$IDC_INSTALL_PATH")" "the offered folder"
    click_control "$IDC_INSTALL"
    wait_log_long 'wizard page 3 shown' 300
    wait_window "$(scale 540)" "$(scale 400)"
    [[ $(probe checked "$IDC_RUN_NOW") == 1 ]] || click_check_box "$IDC_RUN_NOW" 1
    [[ $(probe checked "$IDC_AUTO_START") == 1 ]] || click_check_box "$IDC_AUTO_START" 1
    click_check_box "$IDC_NEW_FEATURES" 0
    click_control "$IDC_FINISH"
    wait_setup_exit
    for _ in $(seq 100); do [[ -s $markers/Vela.exe.log ]] && break; sleep 0.1; done
    [[ -s $markers/Vela.exe.log ]] || fail "the client was not started"
    assert_eq "\"$install_win\\Bin\\Vela.exe\" /background" \
        "$(wine_reg_query_text 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Vela)" \
        "the autostart value"
}

install_silently() {
    local rc=0
    timeout --kill-after=5 300 wine "$setup_exe" /s </dev/null >"$work/setup.out" 2>&1 || rc=$?
    assert_eq 0 "$rc" "exit code of the silent setup"
    grep -q '\] flow ends at Exit_' "$log_file" || fail "the silent setup did not end its flow"
}

client_pattern='Vela\\Bin\\Vela\.exe'
client_running() { wine_process_running "$client_pattern"; }
client_still_running() { ! wine_process_gone "$client_pattern"; }

# What the installation put where the test can see it: the firewall's list
# and the keys above the product's own that a fresh machine lacked.
check_installed() {
    install=$(win_to_unix_path "$install_win")
    assert_file_exists "$install/Uninstall.xml"
    local list
    list=$(firewall_list)
    for program in 'Bin\Vela.exe' 'Bin\VelaUpdate.exe' 'LumoProtect\Bin\LumoProtect.exe'; do
        grep -qiF "$install_win\\$program"$'\t' <<<"$list" ||
            fail "the firewall does not list $program: $list"
    done
    grep -q '<Created>' "$install/Uninstall.xml" || fail "the record has no Created section"
    ! grep -qE '<Dir path="C:\\users\\[^\\]+\\AppData\\(Roaming|Local)"/>' "$install/Uninstall.xml" ||
        fail "the record lists a folder the setup did not make"
    ! grep -q 'removal refused' "$log_file" || fail "the setup refused a row"
}

# The user's own files beside the product's and in its data folders.
add_user_files() {
    user_files=(
        "$install_win\\my notes.txt"
        "$install_win\\Bin\\my plugin.dat"
        "C:\\users\\$(id -un)\\AppData\\Roaming\\Orvane\\Vela\\Emoticons\\mine.txt"
        "C:\\users\\$(id -un)\\AppData\\Local\\Orvane\\Vela\\my settings.ini"
    )
    local file path
    for file in "${user_files[@]}"; do
        path=$(win_to_unix_path "$file")
        [[ -d $(dirname "$path") ]] || fail "no product folder for $file"
        echo "the user's" >"$path"
    done
}

run_uninstaller_silently() {
    uninst_rc=0
    timeout --kill-after=5 300 wine "$install_win\\VelaUninst.exe" /S \
        </dev/null >"$work/uninst.out" 2>&1 || uninst_rc=$?
}

# Answers the running client's question with |button| as a deployment
# tool would, while a silent uninstall runs; the question's text lands in
# $work/client_question.txt.
answer_client_question() {
    LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$uninst_caption" 120 "$1" \
        >"$work/client_question.txt" 2>/dev/null &
    dismisser=$!
}

expect_uninstalled() {
    assert_eq 0 "$uninst_rc" "exit code of the uninstaller"
    client_still_running && fail "the client still runs after the uninstall"
    ! wine_reg_exists "$entry" || fail "the uninstall entry is still there"
    ! wine_reg_exists "$product" || fail "the product key is still there"
    [[ -z $(firewall_list) ]] || fail "firewall exceptions left: $(firewall_list)"
    ! wine_reg_query 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Vela >/dev/null ||
        fail "the autostart value is still there"
    # The record and the removal's scope agree: no row of the product's own
    # is refused.
    ! grep -q 'removal refused' "$uninst_log" ||
        fail "the uninstaller refused rows of the product's own: $(grep 'removal refused' "$uninst_log")"
}

# A silent uninstall shows no progress window.
expect_no_progress_window() {
    ! grep -q 'progress window' "$uninst_log" ||
        fail "the silent uninstall showed its progress: $(grep 'progress window' "$uninst_log")"
}

# --- the scenarios -----------------------------------------------------------
install_firewall
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
snapshot before

case $scenario in
wizard_interactive)
    install_with_wizard
    check_installed
    add_user_files
    lines_before=$(wc -l <"$log_file")
    wine "$install_win\\VelaUninst.exe" </dev/null >"$work/uninst.out" 2>&1 &
    uninst_pid=$!
    export ORVANE_PROBE_TITLE=$uninst_caption
    wait_window "$(scale 340)" "$(scale 150)"
    shot uninstall_question "$(scale 340)" "$(scale 150)"
    click_control "$IDYES"
    # The client the wizard started runs: the setup's question, worded for
    # the uninstall.
    for _ in $(seq 100); do probe rect "$IDC_CONTINUE" >/dev/null && break; sleep 0.1; done
    probe rect "$IDC_CONTINUE" >/dev/null || fail "no question about the running client"
    window=$(probe window)
    read -r window_x window_y _ _ <<<"$window"
    shot client_question "$(cut -d' ' -f3 <<<"$window")" "$(cut -d' ' -f4 <<<"$window")"
    click_control "$IDC_CONTINUE"
    # The progress window: the bar and, under it, what is being removed.
    seen=""
    for _ in $(seq 300); do
        if probe rect "$IDC_PROGRESS_BAR" >/dev/null; then
            seen=$(LC_ALL=C.UTF-8 probe text "$IDC_TEXT" || true)
            [[ $seen == *'\'* ]] && break
        fi
        kill -0 "$uninst_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ $seen == *'\'* ]] || fail "no progress window named what it removed"
    window=$(probe window) && read -r window_x window_y _ _ <<<"$window" &&
        shot progress "$(cut -d' ' -f3 <<<"$window")" "$(cut -d' ' -f4 <<<"$window")"
    echo "the progress window showed: $seen"
    for _ in $(seq 600); do kill -0 "$uninst_pid" 2>/dev/null || break; sleep 0.1; done
    uninst_rc=0
    wait "$uninst_pid" || uninst_rc=$?
    unset ORVANE_PROBE_TITLE
    grep -q '\[WM_ENDSESSION\]' "$markers/Vela.exe.log" || fail "the client was not asked to close"
    assert_file_contains "$uninst_log" 'progress window closed'
    expect_uninstalled
    ;;
wizard_silent)
    install_with_wizard
    check_installed
    add_user_files
    # Cancel keeps the client running and removes nothing.
    answer_client_question "$IDCANCEL"
    run_uninstaller_silently
    wait "$dismisser" || fail "the running client was not asked about"
    assert_eq 1 "$uninst_rc" "exit code after the client question's cancel"
    client_running || fail "the client was closed after cancel"
    wine_reg_exists "$entry" || fail "the uninstall entry went after cancel"
    wine_reg_exists "$product" || fail "the product key went after cancel"
    assert_file_exists "$install/Uninstall.xml"
    assert_file_exists "$install/Bin/Vela.exe"
    [[ -n $(firewall_list) ]] || fail "the firewall exceptions went after cancel"
    answer_client_question "$IDC_CONTINUE"
    run_uninstaller_silently
    wait "$dismisser" || fail "the running client was not asked about"
    [[ $(tr -d '\r\n' <"$work/client_question.txt") == *'检测到Vela正在运行，点击「继续」将退出Vela并卸载，点击「取消」退出卸载。'* ]] ||
        fail "the running client's question reads [$(cat "$work/client_question.txt")]"
    grep -q '\[WM_ENDSESSION\]' "$markers/Vela.exe.log" || fail "the client was not asked to close"
    expect_uninstalled
    expect_no_progress_window
    ;;
stubborn)
    install_silently
    check_installed
    add_user_files
    wine_start_client "$install_win" /ignore-endsession
    held_win="$install_win\\VelaWhatsnew.txt"
    wine "$helper_exe" hold "$held_win" 'C:\held.ready' </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do [[ -f $WINEPREFIX/drive_c/held.ready ]] && break; sleep 0.1; done
    [[ -f $WINEPREFIX/drive_c/held.ready ]] || fail "the file was not held"
    answer_client_question "$IDC_CONTINUE"
    run_uninstaller_silently
    wait "$dismisser" || fail "the running client was not asked about"
    grep -q 'WM_ENDSESSION ignored' "$markers/Vela.exe.log" || fail "the client was not asked"
    expect_uninstalled
    assert_file_contains "$uninst_log" "$held_win cannot be deleted now"
    pending_operations | grep -qiF "$held_win" ||
        fail "the held file is not scheduled: $(pending_operations)"
    [[ -e $(win_to_unix_path "$held_win") ]] || fail "the held file went although held"
    held_unix=$(win_to_unix_path "$held_win")
    # The holder lets go when its signal file goes, as a restart would make
    # it (Wine's restart drops a scheduled delete of a file still open).
    rm -f "$WINEPREFIX/drive_c/held.ready"
    ;;
unschedulable)
    install_silently
    check_installed
    add_user_files
    held_win="$install_win\\VelaWhatsnew.txt"
    wine "$helper_exe" hold "$held_win" 'C:\held.ready' </dev/null >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 100); do [[ -f $WINEPREFIX/drive_c/held.ready ]] && break; sleep 0.1; done
    [[ -f $WINEPREFIX/drive_c/held.ready ]] || fail "the file was not held"
    wine "$helper_exe" restart-list locked </dev/null >/dev/null 2>&1 ||
        fail "the restart's list was not locked"
    run_uninstaller_silently
    assert_eq 3 "$uninst_rc" "exit code with a file neither removed nor scheduled"
    assert_file_contains "$uninst_log" 'scheduling it for the next restart failed'
    wine_reg_exists "$entry" || fail "the uninstall entry went although a file stays"
    wine_reg_exists "$product" || fail "the product key went although a file stays"
    assert_file_exists "$install/Uninstall.xml"
    assert_file_exists "$install/VelaUninst.exe"
    assert_file_exists "$(win_to_unix_path "$held_win")"
    # Once the file is free, the entry's uninstaller removes the rest.
    wine "$helper_exe" restart-list open </dev/null >/dev/null 2>&1 ||
        fail "the restart's list was not opened again"
    rm -f "$WINEPREFIX/drive_c/held.ready"
    wait "$holder" || fail "the holder failed"
    uninstall_string=$(wine_reg_query_text "$entry" UninstallString)
    [[ ${uninstall_string,,} == *"${install_win,,}\\velauninst.exe"* ]] ||
        fail "the entry names another uninstaller: $uninstall_string"
    run_uninstaller_silently
    expect_uninstalled
    [[ ! -e $(win_to_unix_path "$held_win") ]] || fail "the freed file stays"
    ;;
no_record)
    install_silently
    check_installed
    add_user_files
    rm -f "$install/Uninstall.xml"
    run_uninstaller_silently
    expect_uninstalled
    expect_no_progress_window
    assert_file_contains "$uninst_log" 'no uninstall record: removing the product'"'"'s own'
    ;;
*) fail "unknown scenario $scenario" ;;
esac

restart
if [[ $scenario == stubborn ]]; then
    [[ ! -e $held_unix ]] || fail "the held file survived the restart"
fi
if [[ $scenario == no_record ]]; then
    # Without the record, what the setup put outside the installation folder
    # is not known: only the installation folder's own files are checked.
    for file in "${user_files[@]}"; do
        assert_file_exists "$(win_to_unix_path "$file")"
    done
    [[ -z $(find "$install" -type f ! -name 'my *' ! -name 'mine.txt' 2>/dev/null) ]] ||
        fail "product files left in the installation folder: $(find "$install" -type f)"
else
    snapshot after
    expect_nothing_left
fi
echo "leaves nothing behind ($scenario): ok"
