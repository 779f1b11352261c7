#!/usr/bin/env bash
# The product's uninstaller, VelaUninst.exe, over a real installation: the
# setup's install test build installs into a fresh prefix, the user adds
# files of their own, then the installed uninstaller runs. What it removed
# and kept is read back with reg query and from the prefix's files.
# Usage: uninstaller_test.sh silent|accepted|declined|hostile|stray|root
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

scenario=${1:?scenario}
setup_exe=${ORVANE_EXE_INSTALL_SETUP:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
install_win='C:\Program Files\Orvane\Vela 2013'
uninst_win="$install_win\\VelaUninst.exe"
caption='OrvaneVela2013 卸载'
product='HKLM\SOFTWARE\Orvane\Vela2012'
entry='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012'
markers='HKLM\Software\Orvane\SampleMarkers\Registered'
session='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager'

wine_prefix_new
appdata=$(wine_appdata_dir)
localappdata=$(win_to_unix_path "C:\\users\\$(id -un)\\AppData\\Local")
install=$(win_to_unix_path "$install_win")
uninst_log=$appdata/Orvane/Logs/vela_uninst.log
out=$WINEPREFIX/../logs

# --- the installation -------------------------------------------------
export ORVANE_TEST_PROPERTIES="InstallPath=$install_win"
rc=0
timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-180}" \
    wine "$setup_exe" s </dev/null >"$out/setup.out" 2>&1 || rc=$?
grep -q 'flow ends at Exit_Success' "$appdata/Orvane/Logs/vela_setup.log" ||
    fail "setup exit $rc: the installation did not succeed"
unset ORVANE_TEST_PROPERTIES
record=$install/Uninstall.xml
assert_file_exists "$record"
cmp -s "${ORVANE_EXE_VELAUNINST:?}" "$install/VelaUninst.exe" ||
    fail "the installed VelaUninst.exe is not the uninstaller build"
wine_reg_query "$markers" VelaChat.dll >/dev/null || fail "VelaChat.dll was not registered"

# The record's files as Unix paths, read before the record goes.
mapfile -t recorded < <(grep -o '<File path="[^"]*"' "$record" | sed 's/^<File path="//; s/"$//')
(( ${#recorded[@]} > 0 )) || fail "the record lists no file"
# Those that are there (the record also lists copies that failed).
present=()
for win in "${recorded[@]}"; do
    [[ -e $(win_to_unix_path "$win") ]] && present+=("$win")
done
(( ${#present[@]} > 20 )) || fail "only ${#present[@]} recorded files are there"

# --- the user's own files ----------------------------------------------
# In its data folders and, but for the run that sees the installation
# folder go, beside the product's files.
user_files=(
    "$appdata/Orvane/Vela/Emoticons/mine.txt"
    "$localappdata/Orvane/Vela/my settings.ini"
)
[[ $scenario != accepted ]] && user_files+=("$install/Bin/my plugin.dat")
[[ $scenario == silent ]] && user_files+=("$install/my notes.txt")
for file in "${user_files[@]}"; do
    [[ -d $(dirname "$file") ]] || fail "no product folder for $file"
    echo "the user's" >"$file"
done

# --- helpers --------------------------------------------------------------
run_uninstaller() {
    rc=0
    timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-180}" \
        wine "$uninst_win" "$@" </dev/null >"$out/uninst.out" 2>&1 || rc=$?
}

# Runs the uninstaller without switches while the helper presses button $1
# of its question; the question's text ends up in $box_text.
run_answering() {
    LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 60 "$1" >"$out/box.txt" 2>/dev/null &
    local dismisser=$!
    run_uninstaller
    wait "$dismisser" || fail "no message box titled $caption appeared"
    box_text=$(tr -d '\r\n' <"$out/box.txt")
    [[ $box_text == *'确定要从此计算机中删除OrvaneVela2013及其组件吗'* ]] ||
        fail "the question reads [$box_text]"
}

pending_operations() {
    wine reg query "$session" /v PendingFileRenameOperations 2>/dev/null </dev/null | tr -d '\r' || true
}

expect_removed() {
    local path win
    for win in "${recorded[@]}"; do
        path=$(win_to_unix_path "$win")
        [[ ${win,,} == "${uninst_win,,}" ]] && continue
        [[ ! -e $path ]] || fail "recorded file still there: $win"
    done
    for key in "$product" "$entry" 'HKCU\SOFTWARE\Orvane\Vela2012' 'HKCR\.vmsg' \
               'HKCR\Vela.Message' 'HKCR\VelaPlugin' 'HKCR\Orvane'; do
        ! wine_reg_exists "$key" || fail "key still there: $key"
    done
    for module in VelaChat.dll VelaUtil.dll VelaPlatform.exe VelaTransfer.dll; do
        ! wine_reg_query "$markers" "$module" >/dev/null ||
            fail "$module is still registered"
    done
    for link in 'C:\users\Public\Desktop\OrvaneVela.lnk' \
                "C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\OrvaneVela.lnk" \
                'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Orvane软件'; do
        [[ ! -e $(win_to_unix_path "$link") ]] || fail "shortcut still there: $link"
    done
    [[ ! -e $record ]] || fail "the record is still there"
    for file in "${user_files[@]}"; do
        assert_file_exists "$file"
    done
    # The running uninstaller goes at the next restart.
    pending_operations | grep -qiF 'Vela 2013\VelaUninst.exe' ||
        fail "the uninstaller is not scheduled: $(pending_operations)"
    assert_file_contains "$uninst_log" 'deleted at the next restart'
}

# A restart carries out the scheduled deletes (Wine: a cold start).
restart() {
    wineserver -k || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

case $scenario in
silent)
    run_uninstaller /S
    assert_eq 0 "$rc" "exit code of the silent uninstall"
    expect_removed
    # The user's file keeps the installation folder, the uninstaller's
    # folder is therefore not scheduled.
    assert_file_contains "$uninst_log" 'Vela 2013 kept: it holds files the record does not list'
    # Run again before the restart: no record, nothing to do.
    run_uninstaller /S
    assert_eq 2 "$rc" "exit code without a record"
    restart
    [[ ! -e $install/VelaUninst.exe ]] || fail "the uninstaller survived the restart"
    assert_file_exists "$install/my notes.txt"
    ;;
accepted)
    run_answering 6
    assert_eq 0 "$rc" "exit code after yes"
    expect_removed
    restart
    [[ ! -e $install ]] || fail "the installation folder survived the restart: $(ls -R "$install")"
    for file in "${user_files[@]}"; do
        [[ $file == "$install"/* ]] || assert_file_exists "$file"
    done
    ;;
declined)
    run_answering 7
    assert_eq 1 "$rc" "exit code after no"
    assert_file_exists "$record"
    for win in "${present[@]}"; do
        [[ -e $(win_to_unix_path "$win") ]] || fail "removed after no: $win"
    done
    assert_reg_eq "$product" Install "$install_win"
    assert_reg_eq "$entry" UninstallString "\"$uninst_win\""
    wine_reg_query "$markers" VelaChat.dll >/dev/null || fail "unregistered after no"
    ! pending_operations | grep -qiF 'VelaUninst.exe' || fail "scheduled after no"
    ;;
hostile)
    # A row for a file outside the product's folders, and one that climbs
    # out of the installation by "..".
    mkdir -p "$WINEPREFIX/drive_c/users/Public/Documents"
    echo keep >"$WINEPREFIX/drive_c/users/Public/Documents/victim.txt"
    echo keep >"$WINEPREFIX/drive_c/Program Files/Orvane/victim.txt"
    sed -i 's|</Files>|<File path="C:\\users\\Public\\Documents\\victim.txt"/><File path="C:\\Program Files\\Orvane\\Vela 2013\\..\\victim.txt"/></Files>|' "$record"
    grep -q 'victim.txt' "$record" || fail "the hostile rows were not added"
    # A row that starts a program of the installation with an argument of
    # its own choosing.
    sed -i 's|</Regsvr>|<Moudle type="EXE" path="$intallpath$\\Bin\\VelaUpdate.exe" uninstall_arg="/install C:\\evil.exe"/></Regsvr>|' "$record"
    grep -q 'evil.exe' "$record" || fail "the hostile module row was not added"
    run_uninstaller /S
    assert_eq 0 "$rc" "exit code with refused rows"
    expect_removed
    assert_file_exists "$WINEPREFIX/drive_c/users/Public/Documents/victim.txt"
    assert_file_exists "$WINEPREFIX/drive_c/Program Files/Orvane/victim.txt"
    assert_file_contains "$uninst_log" 'removal refused: file "C:\users\Public\Documents\victim.txt"'
    assert_file_contains "$uninst_log" 'removal refused: file "C:\Program Files\Orvane\Vela 2013\..\victim.txt"'
    [[ ! -e $WINEPREFIX/drive_c/ProgramData/OrvaneMarkers/VelaUpdate.exe.log ]] ||
        fail "the record row started VelaUpdate.exe: $(cat "$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers/VelaUpdate.exe.log")"
    assert_file_contains "$uninst_log" 'argument "/install C:\evil.exe" is no unregister argument'
    ;;
stray)
    # A copy of the uninstaller with a copy of the record in another folder
    # undoes nothing of the installation the system has.
    stray=$WINEPREFIX/drive_c/Stray
    mkdir -p "$stray"
    cp "$install/VelaUninst.exe" "$record" "$stray/"
    rc=0
    timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-180}" \
        wine 'C:\Stray\VelaUninst.exe' /S </dev/null >"$out/uninst.out" 2>&1 || rc=$?
    assert_eq 0 "$rc" "exit code of the stray copy"
    for win in "${present[@]}"; do
        [[ -e $(win_to_unix_path "$win") ]] || fail "removed by a stray copy: $win"
    done
    assert_reg_eq "$product" Install "$install_win"
    assert_reg_eq "$entry" UninstallString "\"$uninst_win\""
    wine_reg_query "$markers" VelaChat.dll >/dev/null || fail "unregistered by a stray copy"
    assert_file_contains "$uninst_log" "the product is installed in $install_win, not in C:\Stray"
    ;;
root)
    # The uninstaller with a record in a drive root never takes the drive
    # for an installation: a row naming a file elsewhere on it, and the
    # installation's own files, all stay.
    echo keep >"$WINEPREFIX/drive_c/victim.txt"
    cp "$install/VelaUninst.exe" "$WINEPREFIX/drive_c/VelaUninst.exe"
    sed 's|</Files>|<File path="C:\\victim.txt"/></Files>|' "$record" \
        >"$WINEPREFIX/drive_c/Uninstall.xml"
    grep -q 'C:\\victim.txt' "$WINEPREFIX/drive_c/Uninstall.xml" ||
        fail "the root's record was not written"
    rc=0
    timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-180}" \
        wine 'C:\VelaUninst.exe' /S </dev/null >"$out/uninst.out" 2>&1 || rc=$?
    assert_eq 2 "$rc" "exit code of the uninstaller in a drive root"
    assert_file_exists "$WINEPREFIX/drive_c/victim.txt"
    for win in "${present[@]}"; do
        [[ -e $(win_to_unix_path "$win") ]] || fail "removed from a drive root: $win"
    done
    assert_reg_eq "$product" Install "$install_win"
    wine_reg_query "$markers" VelaChat.dll >/dev/null || fail "unregistered from a drive root"
    assert_file_contains "$uninst_log" '"C:\" is a drive root or no plain folder'
    ;;
*) fail "unknown scenario $scenario" ;;
esac
echo "uninstaller $scenario: ok"
