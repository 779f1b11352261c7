#!/usr/bin/env bash
# The extraction of the product's files by the setup itself (the payload
# test build: the silent flow from the temp folders to the extraction),
# each scenario in a fresh Wine prefix.
# Usage: payload_setup_test.sh SCENARIO
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

scenario=${1:?scenario}
setup_exe=${ORVANE_EXE_PAYLOAD_SETUP:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
staged=${ORVANE_BUILD_DIR:?}/sample_product/payload101
caption='OrvaneVela2013 安装向导'
as_user=()  # the setup runs as this script's user unless a scenario says
install_win='C:\Program Files\Orvane\Vela2013'

new_prefix() {
    wine_prefix_new
    appdata=$(wine_appdata_dir)
    log=$appdata/Orvane/Logs/vela_setup.log
    stemp=$appdata/Orvane/Vela/STemp
    common="$WINEPREFIX/drive_c/Program Files/Common Files"
    install=$(win_to_unix_path "$install_win")
    export ORVANE_TEST_PROPERTIES="InstallPath=$install_win"
}

# From here on the setup runs as the user "nobody",
# in the same prefix made over to that user.
unprivileged_user() {
    local run_dir uid=65534
    run_dir=$(dirname "$WINEPREFIX")
    cp "$setup_exe" "$WINEPREFIX/drive_c/payload_setup.exe"
    setup_exe='C:\payload_setup.exe'
    chown -R "$uid:$uid" "$run_dir"
    chmod 755 "$run_dir"
    as_user=(setpriv --reuid=$uid --regid=$uid --clear-groups
             env HOME="$run_dir" USER=nobody LOGNAME=nobody)
    appdata=$WINEPREFIX/drive_c/users/nobody/AppData/Roaming
    log=$appdata/Orvane/Logs/vela_setup.log
    stemp=$appdata/Orvane/Vela/STemp
}

# Runs the setup silently; the expected result of ExtractFiles is $1.
run_setup() {
    local expected=$1 rc=0 before=0
    [[ ! -f $log ]] || before=$(wc -l <"$log")
    timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-120}" "${as_user[@]}" \
        wine "$setup_exe" s </dev/null >"$WINEPREFIX/../logs/setup.out" 2>&1 || rc=$?
    run_log=$(tail -n +"$((before + 1))" "$log" 2>/dev/null || true)
    if [[ $rc != 0 ]] || ! grep -q "flow ends at Exit_$expected" <<<"$run_log"; then
        echo "--- log of this run:" >&2
        cut -c1-300 <<<"$run_log" >&2
        fail "setup exit $rc, expected the flow to end at Exit_$expected"
    fi
}

# Runs the setup while the helper answers its message box; the box's text
# ends up in $box_text.
run_setup_answering_box() {
    local box_out=$WINEPREFIX/../logs/box.txt
    # The session (server and services) is started first, so that the two
    # programs below never both try to start it.
    (wineserver -p && wine cmd /c exit) </dev/null >/dev/null 2>&1
    # The caption reaches the helper through a UTF-8 command line.
    LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 60 >"$box_out" 2>/dev/null &
    local dismisser=$!
    run_setup "$1"
    wait "$dismisser" || fail "no message box titled $caption appeared"
    box_text=$(tr -d '\r' <"$box_out")
}

# Keeps a file open without sharing until release_file is called.
hold_file() {
    local ready=$WINEPREFIX/drive_c/held.ready
    wine "$helper_exe" hold "$1" 'C:\held.ready' >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 100); do [[ -f $ready ]] && return 0; sleep 0.1; done
    fail "could not hold $1"
}
release_file() {
    rm -f "$WINEPREFIX/drive_c/held.ready"
    wait "$holder" || fail "the holder failed"
}

same_as_payload() {  # unix path, payload item
    cmp -s "$1" "$staged/$2" || fail "$1 is not the payload's $2"
}

record_has() { grep -qF "path=\"$1\"" "$install/Uninstall.xml"; }

pending_operations() {
    wine reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' || true
}

# Carries out the pending reboot-time operations the way a restart does.
restart_prefix() {
    wineboot -k </dev/null >/dev/null 2>&1 || true
    wineboot -r </dev/null >/dev/null 2>&1 || true
}

case $scenario in
fresh)
    # Every top-level folder lands where the files document maps it; the
    # record lists what was installed, minus the permanent files, and its
    # backup is the same.
    new_prefix
    run_setup Success
    grep -Eq $'extraction outcome 1 failing code 0\r?$' <<<"$run_log" ||
        fail "the report does not record the success"
    same_as_payload "$install/Bin/Vela.exe" 'Files/Bin/Vela.exe'
    same_as_payload "$install/Docs/使用说明.txt" 'Files/Docs/使用说明.txt'
    same_as_payload "$appdata/Orvane/Lumo/Skins/system/skin.xml" \
        'Application Data/Orvane/Lumo/Skins/system/skin.xml'
    same_as_payload "$(dirname "$appdata")/Local/Orvane/Vela/settings.ini" \
        'LocalAppData/Orvane/Vela/settings.ini'
    same_as_payload "$common/Orvane/VelaShared/VelaShared.dll" \
        'Common/Orvane/VelaShared/VelaShared.dll'
    same_as_payload "$stemp/KZLumo2052~0/VelaSysInfo.txt" 'SysDir/VelaSysInfo.txt'
    assert_file_exists "$stemp/KZLumo2052~0/KZSSO/KZSSOSetup.exe"
    [[ -d $install/Bin/Plugins ]] || fail "empty folder Bin/Plugins not created"

    record_has "$install_win\\Bin\\Vela.exe" || fail "Vela.exe not in the record"
    record_has "$install_win\\Bin\\Plugins" || fail "Bin\\Plugins not in the record"
    record_has 'C:\users\root\AppData\Roaming\Orvane\Lumo\SafeBase\safebase.dat' ||
        fail "safebase.dat not in the record"
    ! grep -q 'Skins\\system\\skin.xml' "$install/Uninstall.xml" ||
        fail "a permanent file is in the record"
    ! grep -q 'Common Files' "$install/Uninstall.xml" ||
        fail "Common Files (permanent) is in the record"
    cmp -s "$install/Uninstall.xml" "$stemp/Uninstall/52.32.0.7246.0/Uninstall.xml" ||
        fail "the record's backup differs from the record"
    grep -q 'components extracted to ' <<<"$run_log" || fail "no component line"
    grep -q 'extract files succeeded$' <<<"$run_log" || fail "no success line"
    ;;

in_use)
    # A running program is moved aside and replaced now; a file another
    # program holds without sharing is written beside it and replaces it at
    # the next restart.
    new_prefix
    run_setup Success
    echo old >"$install/Bin/VelaCore.dll"
    wine "$install/Bin/Vela.exe" /background >/dev/null 2>&1 &
    client=$!
    hold_file "$install_win\\Bin\\VelaCore.dll"
    run_setup Success
    same_as_payload "$install/Bin/Vela.exe" 'Files/Bin/Vela.exe'
    grep -q 'some files are replaced at the next restart' <<<"$run_log" ||
        fail "NeedRestart was not reported"
    grep -q 'open temp output file:.*VelaCore_1.dll succeeded' <<<"$run_log" ||
        fail "VelaCore.dll was not written beside the held file"
    pending_operations | grep -q 'VelaCore_1.dll' || fail "no pending replacement"
    assert_eq old "$(cat "$install/Bin/VelaCore.dll")" "held file before the restart"
    release_file
    kill "$client" 2>/dev/null || true
    restart_prefix
    same_as_payload "$install/Bin/VelaCore.dll" 'Files/Bin/VelaCore.dll'
    [[ ! -e $install/Bin/VelaCore_1.dll ]] || fail "the file beside is left over"
    ;;

read_only)
    # A file the user may not write is repaired and replaced. Run as an
    # ordinary user: Wine run as root writes a read-only file regardless,
    # so only then does the setup meet the denial it meets on Windows.
    new_prefix
    unprivileged_user
    run_setup Success
    echo old >"$install/Data/default.ini"
    chmod a-w "$install/Data/default.ini"
    run_setup Success
    grep -q 'open file succeeded after adjust right.' <<<"$run_log" ||
        fail "the file's rights were not repaired"
    same_as_payload "$install/Data/default.ini" 'Files/Data/default.ini'
    ;;

directory_in_the_way)
    new_prefix
    mkdir -p "$install/Bin/Vela.exe/inside"
    run_setup_answering_box Failed
    expected="安装目录下存在$install_win\\Bin\\Vela.exe文件夹，$install_win\\Bin\\Vela.exe文件创建失败，安装程序无法正常进行。请尝试选择新的安装目录。"
    assert_eq "$expected" "$box_text" "the message box text"
    grep -q 'ErrorType: 2' <<<"$run_log" || fail "error type 2 not logged"
    ;;

ignore_error)
    # A file below the IgnoreError path that cannot be written is skipped
    # and left out of the record; the installation still succeeds.
    new_prefix
    run_setup Success
    echo old >"$appdata/Orvane/Lumo/SafeBase/safebase.dat"
    hold_file "$(winepath -w "$appdata/Orvane/Lumo/SafeBase/safebase.dat")"
    rm -f "$install/Uninstall.xml"
    run_setup Success
    release_file
    grep -q 'safebase.dat can ignore.' <<<"$run_log" || fail "no skip line"
    assert_eq old "$(cat "$appdata/Orvane/Lumo/SafeBase/safebase.dat")" "skipped file"
    ! grep -q 'safebase.dat' "$install/Uninstall.xml" ||
        fail "a skipped file is in the record"
    record_has "$install_win\\Bin\\Vela.exe" || fail "the record lost other files"
    ;;

version_rule)
    # Common Files DLLs are replaced only by a higher version (none = 0.0.0.0).
    new_prefix
    shared="$common/Orvane/VelaShared"
    mkdir -p "$shared"
    cp "${ORVANE_EXE_SAMPLE_VELA_SHARED_V3:?}" "$shared/VelaShared.dll"
    echo 'no version here' >"$shared/VelaNoVersion.dll"
    run_setup Success
    cmp -s "$ORVANE_EXE_SAMPLE_VELA_SHARED_V3" "$shared/VelaShared.dll" ||
        fail "a newer VelaShared.dll was replaced by an older one"
    assert_eq 'no version here' "$(cat "$shared/VelaNoVersion.dll")" \
        "an unversioned file replaced by an unversioned one"
    [[ -z $(find "$shared" -name '*_[0-9]*') ]] || fail "compare copies left over"

    cp "${ORVANE_EXE_SAMPLE_VELA_SHARED_V1:?}" "$shared/VelaShared.dll"
    run_setup Success
    same_as_payload "$shared/VelaShared.dll" 'Common/Orvane/VelaShared/VelaShared.dll'
    ;;

pending_operations)
    # Reboot-time operations of other programs survive; those of an earlier
    # run below the install path are dropped, so they cannot delete the new
    # files at the next restart.
    new_prefix
    run_setup Success
    mkdir -p "$WINEPREFIX/drive_c/Other"
    echo keep >"$WINEPREFIX/drive_c/Other/a.tmp"
    wine "$helper_exe" schedule 'C:\Other\a.tmp' >/dev/null 2>&1
    wine "$helper_exe" schedule "$install_win\\Bin\\Vela.exe" >/dev/null 2>&1
    # Another program's, in a sibling folder whose name begins with ours.
    wine "$helper_exe" schedule "${install_win}Beta\\b.tmp" >/dev/null 2>&1
    pending_operations | grep -q 'Vela2013\\Bin\\Vela.exe' || fail "setup of the case"
    run_setup Success
    ops=$(pending_operations)
    grep -q 'Other\\a.tmp' <<<"$ops" || fail "another program's operation was lost"
    grep -q 'Vela2013Beta\\b.tmp' <<<"$ops" ||
      fail "an operation in a sibling folder was lost"
    ! grep -q 'Vela2013\\' <<<"$ops" || fail "a stale operation below the install path survived"
    restart_prefix
    [[ ! -e $WINEPREFIX/drive_c/Other/a.tmp ]] || fail "the other program's delete did not run"
    same_as_payload "$install/Bin/Vela.exe" 'Files/Bin/Vela.exe'
    ;;

corrupted_archive)
    # A damaged payload fails the extraction with the general text.
    new_prefix
    corrupt_exe=$WINEPREFIX/../payload_setup_corrupt.exe
    python3 - "$setup_exe" "${ORVANE_PAYLOAD_101:?}" "$corrupt_exe" <<'EOF'
import sys
exe = bytearray(open(sys.argv[1], 'rb').read())
archive = open(sys.argv[2], 'rb').read()
at = exe.find(archive)
assert at >= 0, 'payload 101 not found in the setup'
exe[at + len(archive) // 3] ^= 0xFF  # inside the packed streams
open(sys.argv[3], 'wb').write(exe)
EOF
    setup_exe=$corrupt_exe
    run_setup_answering_box Failed
    assert_eq '提取安装文件失败。' "$box_text" "the message box text"
    grep -Eq '(CRCError|DataError) file:' <<<"$run_log" || fail "the damaged item is not logged"
    grep -q 'extract files fail error code:' <<<"$run_log" || fail "no failure line"
    # The report gets outcome 2 and the failing result, ERROR_CRC's HRESULT.
    grep -q 'extraction outcome 2 failing code 80070017' <<<"$run_log" ||
        fail "the report does not record the failure"
    ;;

disk_full)
    # A drive too small for the payload fails the extraction; the text and
    # the log name the file that could not be written.
    new_prefix
    small=$(mktemp -d)
    if ! mount_error=$(mount -t tmpfs -o size=96k tmpfs "$small" 2>&1); then
        rmdir "$small"
        # Root can mount one (as in CI), so there a failure is a failure;
        # elsewhere the case is skipped, saying why.
        [[ $(id -u) != 0 ]] ||
            fail "cannot mount a small tmpfs as root: $mount_error"
        echo "SKIP: mounting a small tmpfs needs root (running as $(id -un)): $mount_error"
        exit 77
    fi
    trap 'umount "$small"; rmdir "$small"; wine_prefix_drop' EXIT
    ln -s "$small" "$WINEPREFIX/dosdevices/s:"
    export ORVANE_TEST_PROPERTIES='InstallPath=S:\Vela'
    run_setup_answering_box Failed
    grep -q 'S:\\Vela' <<<"$box_text" || fail "the text does not name the file: $box_text"
    grep -q 'ErrorType: ' <<<"$run_log" || fail "no error type logged"
    grep -q 'File: S:\\Vela' <<<"$run_log" || fail "the log does not name the file"
    ;;

*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "ok: $scenario"
