#!/usr/bin/env bash
# DLL planting. Copies of a library that leaves a marker wherever it is
# loaded (planted_dll.cc) lie beside the shipped setup in a downloads
# folder, named like each library the setup and the uninstaller load at run
# time (and some that those load), with Wine told to prefer them to its own
# (otherwise Wine loads its built-in DLLs first). The setup installs
# silently, started from that folder; then the same copies lie beside the
# installed uninstaller, which is answered "no" once (its skinned question)
# and then removes the product silently. No planted copy may be loaded.
# Two runs without a system library on the way: the setup without the
# trust service refuses to run, the uninstaller without GDI+ asks with the
# system's message box; each logs the library it could not load.
#
# What Wine does that Windows does not, and how the test allows for it:
# - Wine has no KnownDLLs, so the libraries a program imports would be
#   taken from its folder; those are the system's own, which Windows always
#   takes from the system folder (setup_exe_test.sh holds the import tables
#   to them), and are not planted.
# - Wine's built-in libraries take their own imports along the program's
#   search path before any code of the program runs (Wine's user32 imports
#   version.dll). So the marker says which kind of load it was: "static"
#   (with the program's imports) counts against a program only for a name
#   in its own import table; "dynamic" (at run time) always counts.
# - Wine resolves a built-in library's delay-loaded imports without the
#   search restriction (its GDI+ delay-loads windowscodecs.dll when the
#   skin decodes an image, its comctl32 uxtheme.dll when the system's
#   message box shows), so those two are not planted.
# Usage: planted_dll_test.sh SETUP_EXE
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

setup_exe=${1:?setup exe}
planted_dll=${ORVANE_EXE_PLANTED_DLL:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
install_win='C:\Program Files\Orvane\Vela'
product='HKLM\SOFTWARE\Orvane\Vela2012'
caption='OrvaneVela2013 卸载'
# What the programs load by name at run time: the libraries of the skin,
# the file versions, the signature check, the process search and the
# machine identity, and what those load in turn.
planted=(version wintrust crypt32 netapi32 psapi gdiplus iphlpapi
         comctl32 comdlg32 secur32 mswsock msasn1 hnetcfg)

wine_prefix_new
work=$(dirname "$WINEPREFIX")/logs
appdata=$(wine_appdata_dir)
setup_log=$appdata/Orvane/Logs/vela_setup.log
uninst_log=$appdata/Orvane/Logs/vela_uninst.log
downloads_win='C:\Downloads'
downloads=$(win_to_unix_path "$downloads_win")
install=$(win_to_unix_path "$install_win")

trap 'report_listener_stop; wine_prefix_drop' EXIT
report_listener_start "$work"
# The prefix's services start now, before the overrides below, from here.
wine_reg_exists "$product" && fail "the product is installed in a fresh prefix"

# Runs wine_run_exe with the Unix folder $1 as the current folder.
run_in() {
    local folder=$1 rc=0
    shift
    pushd "$folder" >/dev/null
    wine_run_exe "$@" || rc=$?
    popd >/dev/null
    return "$rc"
}

# Plants a copy of each name in folder $1, but for the names after it.
plant() {
    local folder=$1 name
    shift
    for name in "${planted[@]}"; do
        [[ " $* " == *" $name "* ]] || cp "$planted_dll" "$folder/$name.dll"
    done
}

# Answers the first window titled $1 with button $2 (from outside the
# planted folders) while a program runs; sets $dismisser.
answer_box() {
    ( LC_ALL=C.UTF-8 wine 'C:\e2e_helper.exe' dismiss "$1" 60 "$2" >"$work/box.txt" 2>/dev/null ) &
    dismisser=$!
}

imports_of() {
    i686-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'
}

# Fails for every marker in folder $1 that counts against the program $2:
# a load at run time, or a load with its imports of a name it imports.
# The markers go once judged, so each run is judged on its own.
judge_markers() {
    local folder=$1 program=$2 imports marker name kind path bad=""
    imports=" $(imports_of "$program" | tr '\n' ' ') "
    for marker in "$folder"/*.loaded; do
        [[ -f $marker ]] || continue
        name=$(basename "$marker" .loaded | tr 'A-Z' 'a-z')
        while read -r kind path; do
            if [[ $kind == dynamic || $imports == *" $name "* ]]; then
                bad+=" $name ($kind, $path)"
            else
                echo "note: $name loaded by Wine's built-in libraries with the imports of $path"
            fi
        done < <(tr -d '\r' <"$marker")
        rm -f "$marker"
    done
    [[ -z $bad ]] || fail "planted copies loaded:$bad"
}

# Wine's load orders: the planted copies preferred to Wine's own, and
# the library $1 (if any) unavailable instead. A program that calls into a
# copy ends at once instead of waiting in Wine's debugger.
base_overrides=$WINEDLLOVERRIDES
planted_overrides() {
    local names=() name
    for name in "${planted[@]}"; do [[ $name == "${1:-}" ]] || names+=("$name"); done
    echo "$base_overrides;winedbg.exe=d;$(IFS=,; echo "${names[*]}")=n,b${1:+;$1=d}"
}
WINEDLLOVERRIDES=$(planted_overrides)
export WINEDLLOVERRIDES

echo "== each planted copy is what a bare name finds from its folder"
mkdir -p "$downloads"
plant "$downloads"
cp "$helper_exe" "$downloads/e2e_helper.exe"
for name in "${planted[@]}"; do
    rc=0
    run_in "$downloads" "$downloads_win\\e2e_helper.exe" load "$name.dll" || rc=$?
    assert_eq 0 "$rc" "exit code of loading $name.dll by its name"
    grep -qi 'e2e_helper.exe' "$downloads/$name.dll.loaded" 2>/dev/null ||
        fail "the planted $name.dll was not loaded by its name: $(cat "$WINE_LAST_STDOUT")"
done
rm -f "$downloads"/*.loaded "$downloads/e2e_helper.exe"

cp "$setup_exe" "$downloads/OrvaneVela2013Setup.exe"
cp "$helper_exe" "$WINEPREFIX/drive_c/e2e_helper.exe"

echo "== the setup installs from the folder with the planted copies"
rc=0
run_in "$downloads" "$downloads_win\\OrvaneVela2013Setup.exe" /s || rc=$?
judge_markers "$downloads" "$setup_exe"
assert_eq 0 "$rc" "exit code of the setup"
grep -q '\] DLL search: the system folder only$' "$setup_log" ||
    fail "the setup did not restrict its DLL search"
grep -q '\] setup signature verified$' "$setup_log" || fail "the signature check did not pass"
grep -q '\] flow ends at Exit_NotNeedReboot$' "$setup_log" || fail "the installation did not succeed"
assert_reg_eq "$product" Install "$install_win"
assert_file_exists "$install/VelaUninst.exe"

echo "== without the trust service the setup refuses to run"
answer_box '错误' 1
lines_before=$(wc -l <"$setup_log")
rc=0
WINEDLLOVERRIDES=$(planted_overrides wintrust) \
    run_in "$downloads" "$downloads_win\\OrvaneVela2013Setup.exe" /s || rc=$?
judge_markers "$downloads" "$setup_exe"
wait "$dismisser" || fail "the setup showed no error box"
assert_file_contains "$work/box.txt" '安装包可能被非法改动导致安装失败'
assert_eq 0 "$rc" "exit code of the refused run"
run_log=$(tail -n "+$((lines_before + 1))" "$setup_log")
grep -q '\] load C:\\windows\\system32\\wintrust.dll failed, ErrorID = [1-9]' <<<"$run_log" ||
    fail "the missing trust service was not logged"
grep -q '\] flow ends at Exit_FailedToCheckTrusted$' <<<"$run_log" ||
    fail "the setup went on without its signature check"

echo "== the uninstaller's skinned question (answered no) beside the planted copies"
# Not version.dll: Wine's own user32 took that copy with the imports and
# calls it while a window shows.
plant "$install" version
uninst_win="$install_win\\VelaUninst.exe"
answer_box "$caption" 7
rc=0
run_in "$install" "$uninst_win" || rc=$?
judge_markers "$install" "$install/VelaUninst.exe"
wait "$dismisser" || fail "the uninstaller's question did not appear"
assert_eq 1 "$rc" "exit code after no"
# The skin's images were decoded through GDI+.
grep -Eq '\] skin loaded: [1-9][0-9]* images' "$uninst_log" ||
    fail "the uninstaller's skin did not load"

echo "== without GDI+ the uninstaller asks with the system's box"
answer_box "$caption" 7
rc=0
WINEDLLOVERRIDES=$(planted_overrides gdiplus) run_in "$install" "$uninst_win" || rc=$?
judge_markers "$install" "$install/VelaUninst.exe"
wait "$dismisser" || fail "the uninstaller asked nothing without GDI+"
assert_eq 1 "$rc" "exit code after no"
grep -q '\] load C:\\windows\\system32\\gdiplus.dll failed, ErrorID = [1-9]' "$uninst_log" ||
    fail "the missing GDI+ was not logged"
grep -q "\] skin not loaded: the system's message box asks$" "$uninst_log" ||
    fail "the uninstaller did not fall back to the system's box"

echo "== the uninstaller removes the product silently beside the planted copies"
plant "$install"
rc=0
run_in "$install" "$uninst_win" /S || rc=$?
judge_markers "$install" "$install/VelaUninst.exe"
assert_eq 0 "$rc" "exit code of the silent removal"
assert_eq 3 "$(grep -c '\] DLL search: the system folder only$' "$uninst_log")" \
    "runs of the uninstaller that restricted their DLL search"
grep -q '\] uninstall finished$' "$uninst_log" || fail "the removal did not finish"
wine_reg_exists "$product" && fail "the product key is still there"
echo "planted DLLs: none loaded"
