#!/usr/bin/env bash
# The payload archives list the sample product as shipped, executables packed
# with BCJ2; the sample programs leave the markers README.md promises.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../tests/wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

# "<path>|<method>" per item of archive $1, folders as "<path>/|". The
# technical listing gives the methods; the plain one marks folders (the
# archives store no attributes, so the technical one cannot tell).
list_archive() {
    local folders
    folders=$("$ORVANE_7ZZ" l "$1" | tr -d '\r' | awk '
        /^ +Date +Time +Attr/ { name = index($0, "Name") }
        /^-------------------/ { rows++; next }
        rows == 1 && substr($0, 21, 1) == "D" { print substr($0, name) }')
    "$ORVANE_7ZZ" l -slt "$1" | tr -d '\r' | awk -v folders="$folders" '
        BEGIN { n = split(folders, list, "\n"); for (i = 1; i <= n; i++) folder[list[i]] = 1 }
        /^----------/ { items = 1; next }
        !items { next }
        /^Path = / { path = substr($0, 8); if (path in folder) path = path "/" }
        /^Method = / { method = substr($0, 10) }
        /^$/ && path != "" { print path "|" method; path = ""; method = "" }
        END { if (path != "") print path "|" method }' | LC_ALL=C sort -t'|' -k1,1
}

# Checks the item paths of archive $1 against the remaining arguments, and
# that exactly the .exe and .dll items use BCJ2.
check_archive() {
    local archive=$1 listing expected path method
    shift
    listing=$(list_archive "$archive")
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    assert_eq "$expected" "$(cut -d'|' -f1 <<<"$listing")" "items of $(basename "$archive")"
    while IFS='|' read -r path method; do
        case ${path,,} in
            */) [[ -z $method ]] || fail "folder $path has a method: $method" ;;
            *.exe | *.dll) [[ $method == BCJ2\ * ]] || fail "$path is not packed with BCJ2: $method" ;;
            *) [[ $method != *BCJ2* && -n $method ]] || fail "$path: unexpected method [$method]" ;;
        esac
    done <<<"$listing"
}

echo "== payload 101"
check_archive "${ORVANE_PAYLOAD_101:?}" \
    "Application Data/" "Application Data/Orvane/" "Application Data/Orvane/Lumo/" \
    "Application Data/Orvane/Lumo/SafeBase/" "Application Data/Orvane/Lumo/SafeBase/safebase.dat" \
    "Application Data/Orvane/Lumo/Skins/" "Application Data/Orvane/Lumo/Skins/system/" \
    "Application Data/Orvane/Lumo/Skins/system/colors.ini" \
    "Application Data/Orvane/Lumo/Skins/system/skin.xml" \
    "Application Data/Orvane/Vela/" "Application Data/Orvane/Vela/Emoticons/" \
    "Application Data/Orvane/Vela/Emoticons/default.txt" \
    Common/ Common/Orvane/ Common/Orvane/VelaShared/ \
    Common/Orvane/VelaShared/VelaBrowserPlugin.dll Common/Orvane/VelaShared/VelaNoVersion.dll \
    Common/Orvane/VelaShared/VelaShared.dll Common/Orvane/VelaShared/VelaTransfer.dll \
    Files/ Files/Bin/ Files/Bin/Orvanedl.exe Files/Bin/Plugins/ Files/Bin/Vela.exe \
    Files/Bin/VelaChat.dll Files/Bin/VelaContacts.dll Files/Bin/VelaCore.dll \
    Files/Bin/VelaMedia.dll Files/Bin/VelaNet.dll Files/Bin/VelaPlatform.exe \
    Files/Bin/VelaRender.dll Files/Bin/VelaShell.dll Files/Bin/VelaUI.dll \
    Files/Bin/VelaUpdate.exe Files/Bin/VelaUtil.dll Files/Data/ Files/Data/default.ini \
    Files/Docs/ "Files/Docs/使用说明.txt" Files/LumoProtect/ Files/LumoProtect/Bin/ \
    Files/LumoProtect/Bin/LumoProtect.exe Files/VelaUninst.exe Files/VelaUninst.ico \
    Files/VelaWhatsnew.txt \
    LocalAppData/ LocalAppData/Orvane/ LocalAppData/Orvane/Vela/ LocalAppData/Orvane/Vela/Cache/ \
    LocalAppData/Orvane/Vela/settings.ini \
    SysDir/ SysDir/VelaSysInfo.txt

echo "== payload 102"
check_archive "${ORVANE_PAYLOAD_102:?}" \
    KZSSO/ KZSSO/KZSSOSetup.exe SysDir/ SysDir/Check/ SysDir/Check/RuntimeCheck.exe \
    SysDir/Check/atl2_c.dll SysDir/Check/crt_c.dll SysDir/Check/mfc2_c.dll SysDir/InstAsm.exe \
    WindowsXP-KB2412687-x86-CHS.exe msvcp100.dll msvcr100.dll

echo "== the setup carries both archives and the files document"
resources=$(i686-w64-mingw32-windres -J coff -O rc -i "${ORVANE_EXE_ORVANEVELA2013SETUP:?}" |
    grep -E '^(LANGUAGE |[0-9]+ ")')
# Each resource with the language block it stands in.
msi_resources=$(awk '/^LANGUAGE /{lang=$0; next} /"MSI"$/{print lang " " $0}' <<<"$resources")
assert_eq $'LANGUAGE 4, 2 101 "MSI"\nLANGUAGE 4, 2 102 "MSI"' "$msi_resources" \
    "MSI resources and their languages (Chinese Simplified is 4, 2)"
grep -qx '4001 "XML"' <<<"$resources" || fail "no XML 4001 in the setup"

echo "== version resources"
# The value follows its key in the UTF-16 strings of the version block.
version_string() {
    strings -el "$1" | grep -A1 -x "$2" | sed -n 2p
}
assert_eq Orvane "$(version_string "$ORVANE_EXE_SAMPLE_VELA" CompanyName)" "maker of Vela.exe"
assert_eq Vela.exe "$(version_string "$ORVANE_EXE_SAMPLE_VELA" OriginalFilename)" "Vela.exe's name"
assert_eq 1.0.0.0 "$(version_string "$ORVANE_EXE_SAMPLE_VELA_SHARED_V1" FileVersion)" \
    "version of the oldest shared library"
[[ -z $(version_string "$ORVANE_EXE_SAMPLE_VELA_NO_VERSION" CompanyName) ]] ||
    fail "VelaNoVersion.dll has version information"

wine_prefix_new
markers=$(win_to_unix_path 'C:\ProgramData')/OrvaneMarkers
registered='HKLM\Software\Orvane\SampleMarkers\Registered'
work=$(win_to_unix_path 'C:\Program Files')/Orvane\ Sample
mkdir -p "$work"
cp "$ORVANE_EXE_SAMPLE_VELA" "$ORVANE_EXE_SAMPLE_VELA_CHAT" "$ORVANE_EXE_SAMPLE_VELA_PLATFORM" \
    "$ORVANE_EXE_SAMPLE_LUMO_PROTECT" "$ORVANE_EXE_SAMPLE_KZSSO_SETUP" "$work/"
win_dir='C:\Program Files\Orvane Sample'

echo "== a COM module registers and unregisters through regsvr32"
wine_run_exe regsvr32 /s "$win_dir\\VelaChat.dll" || fail "regsvr32 failed ($WINE_LAST_RC)"
assert_reg_eq "$registered" VelaChat.dll "$win_dir\\VelaChat.dll"
wine_run_exe regsvr32 /s /u "$win_dir\\VelaChat.dll" || fail "regsvr32 /u failed ($WINE_LAST_RC)"
! wine_reg_query "$registered" VelaChat.dll >/dev/null || fail "the marker outlived /u"

echo "== the EXE server honours /RegServer and /UnregServer"
wine_run_exe "$win_dir\\VelaPlatform.exe" /RegServer || fail "/RegServer failed"
assert_reg_eq "$registered" VelaPlatform.exe "$win_dir\\VelaPlatform.exe"
wine_run_exe "$win_dir\\VelaPlatform.exe" -unregserver || fail "/UnregServer failed"
! wine_reg_query "$registered" VelaPlatform.exe >/dev/null || fail "the marker outlived /UnregServer"

echo "== the protection service records /fp"
protection='HKLM\Software\Orvane\SampleMarkers\Protection'
wine_run_exe "$win_dir\\LumoProtect.exe" /fp enable || fail "/fp enable failed"
assert_reg_eq "$protection" fp enable
wine_run_exe "$win_dir\\LumoProtect.exe" /fp disable || fail "/fp disable failed"
assert_reg_eq "$protection" fp disable
rc=0
wine_run_exe "$win_dir\\LumoProtect.exe" /fp sideways || rc=$?
assert_eq 2 "$rc" "exit code for an unknown /fp word"
assert_reg_eq "$protection" fp disable

echo "== a companion installer records its command line"
wine_run_exe "$win_dir\\KZSSOSetup.exe" "-DIR=C:\\Program Files\\Vela\\Bin" || fail "KZSSOSetup.exe failed"
wine_run_exe "$win_dir\\KZSSOSetup.exe" /quiet || fail "KZSSOSetup.exe failed"
assert_eq 2 "$(wc -l <"$markers/KZSSOSetup.exe.log")" "lines in the marker file"
tail -n 1 "$markers/KZSSOSetup.exe.log" | grep -q 'KZSSOSetup.exe" */quiet$' ||
    fail "no /quiet line in $(cat "$markers/KZSSOSetup.exe.log")"
grep -qF -- '-DIR=C:\Program Files\Vela\Bin' "$markers/KZSSOSetup.exe.log" ||
    fail "the -DIR argument was not recorded"

echo "== the client ends on WM_ENDSESSION"
( wine "$win_dir\\Vela.exe" >/dev/null 2>&1 ) & client=$!
for _ in $(seq 100); do
    [[ -s $markers/Vela.exe.log ]] && break
    sleep 0.1
done
sleep 1  # the window comes right after the first marker line
wine_run_exe wineboot --end-session || true
for _ in $(seq 100); do
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
done
! kill -0 "$client" 2>/dev/null || fail "Vela.exe is still running"
rc=0
wait "$client" || rc=$?
assert_eq 0 "$rc" "exit code of Vela.exe"
assert_file_contains "$markers/Vela.exe.log" "[WM_ENDSESSION]"

echo "sample_product_test: all checks passed"
