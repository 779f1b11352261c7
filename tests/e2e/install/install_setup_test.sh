#!/usr/bin/env bash
# The setup itself from the temp folders through the extraction and the
# installation actions (the install test build), in a fresh Wine prefix:
# afterwards the product is registered, its COM objects can be created and
# its shortcuts resolve, each read back by another program than the setup.
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

setup_exe=${ORVANE_EXE_INSTALL_SETUP:?}
probe_exe=${ORVANE_EXE_INSTALL_PROBE:?}
install_win='C:\Program Files\Orvane\Vela 2013'

wine_prefix_new
appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
install=$(win_to_unix_path "$install_win")
export ORVANE_TEST_PROPERTIES="InstallPath=$install_win"

rc=0
timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-180}" \
    wine "$setup_exe" s </dev/null >"$WINEPREFIX/../logs/setup.out" 2>&1 || rc=$?
if [[ $rc != 0 ]] || ! grep -q 'flow ends at Exit_Success' "$log"; then
    cut -c1-300 "$log" >&2 || true
    fail "setup exit $rc, expected the flow to end at Exit_Success"
fi

# The registry: what the previous-version check reads, a file type, both
# protocols and the uninstall entry.
product='HKLM\SOFTWARE\Orvane\Vela2012'
assert_reg_eq "$product" Install "$install_win"
assert_reg_eq "$product" version 52.32.0.7246.0
assert_reg_eq "$product" GantrySetup2012 0x1
assert_reg_eq 'HKCR\.vmsg' '' Vela.Message
assert_reg_eq 'HKCR\Vela.Message\shell\open\command' '' "\"$install_win\\Bin\\Vela.exe\" \"%1\""
assert_reg_eq 'HKCR\Orvane' 'URL Protocol' "$install_win\\Bin\\Vela.exe"
assert_reg_eq 'HKCR\VelaPlugin' 'URL Protocol' "$install_win\\Plugin\\VelaLink.exe"
uninstall='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012'
assert_reg_eq "$uninstall" UninstallString "\"$install_win\\VelaUninst.exe\""
# The unpacked size of the product's files, in KiB.
size=$(find "${ORVANE_BUILD_DIR:?}/sample_product/payload101" -type f -printf '%s\n' |
       awk '{ s += $1 } END { print s }')
estimated=$(wine_reg_query "$uninstall" EstimatedSize) || fail "no EstimatedSize"
assert_eq "$((size / 1024))" "$((estimated))" "EstimatedSize in KiB"

# COM: the EXE server and the DLLs serve their objects.
common='C:\Program Files\Common Files\Orvane\VelaShared'
for server in "$install_win\\Bin\\VelaPlatform.exe" "$install_win\\Bin\\VelaChat.dll" \
              "$install_win\\Bin\\VelaUtil.dll" "$common\\VelaTransfer.dll"; do
    wine_run_exe "$probe_exe" com "$server" || fail "$server: $(cat "$WINE_LAST_STDOUT")"
    assert_eq "$server" "$(tr -d '\r' <"$WINE_LAST_STDOUT")" "object of $server"
done

# Shortcuts resolve to the client.
desktop='C:\users\Public\Desktop\OrvaneVela.lnk'
menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Orvane软件\Vela2013'
for link in "$desktop" "$menu\\OrvaneVela.lnk" \
            "C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\OrvaneVela.lnk"; do
    wine_run_exe "$probe_exe" link "$link" || fail "$link: $(cat "$WINE_LAST_STDOUT")"
    assert_eq "$install_win\\Bin\\Vela.exe" "$(tr -d '\r' <"$WINE_LAST_STDOUT")" "target of $link"
done

# The record holds both sections, the protection service's row first.
record=$install/Uninstall.xml
assert_file_exists "$record"
grep -q '<Registry>' "$record" || fail "no Registry section in the record"
grep -A1 '<Regsvr>' "$record" | grep -q 'LumoProtect.exe' ||
    fail "the Regsvr section does not start with the protection service"

# Companions: the single sign-on installer and the download helper were
# started; the XP update was not, on Windows 7.
markers=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers
for _ in $(seq 100); do
    [[ -f $markers/KZSSOSetup.exe.log && -f $markers/Orvanedl.exe.log ]] && break
    sleep 0.1
done
# The folder as it stands, blanks and all: the installer reads its raw
# command line.
sso_line=$(tail -n 1 "$markers/KZSSOSetup.exe.log")
[[ $sso_line == *"\" -DIR=$install_win\\Bin" ]] ||
    fail "the single sign-on installer's command line reads [$sso_line]"
assert_file_contains "$markers/Orvanedl.exe.log" '" /install'
grep -q 'KB2412687 is for Windows XP SP3 only' "$log" || fail "the XP update was not declined"
echo "install setup: ok"
