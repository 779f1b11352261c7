#!/usr/bin/env bash
# The real setup exe in fresh Wine prefixes: what it and the uninstaller
# are, what start-up does with each switch, and how it treats its log and
# folders.
# Usage: setup_exe_test.sh PATH_TO_SETUP_EXE
set -euo pipefail
# shellcheck source=../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

exe=$1
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
uninstaller_exe=${ORVANE_EXE_VELAUNINST:?}
# A silent run installs the product and ends with exit code 0 (what it
# installs is shipped_silent_test.sh's to judge). An interactive run waits
# for the user on the licence page; the test ends it there.
expected_rc=0
line_format='^\[[0-9]+:[0-9]+:[0-9]{4}/[0-9]{6}:[0-9]+:(INFO|WARNING|ERROR|ERROR_REPORT|FATAL):[^()]+\([0-9]+\)\] '

echo "== the executables"
# What the loader resolves before any code of a program runs: only DLLs
# that Windows always takes from the system folder (KnownDLLs), never one a
# file beside the program could stand in for. comctl32 comes through the
# manifest; every other DLL is loaded at run time by its full path.
allowed=" advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll \
oleaut32.dll shell32.dll shlwapi.dll user32.dll ws2_32.dll "
for program in "$exe" "$uninstaller_exe"; do
    headers=$(i686-w64-mingw32-objdump -f -p "$program")
    grep -q 'file format pei-i386' <<<"$headers" || fail "$program: not a PE32 i386 image"
    grep -Eq '^Magic\s+010b\s' <<<"$headers" || fail "$program: not a PE32 image"
    grep -Eq '^Subsystem\s+0+2\s' <<<"$headers" || fail "$program: not a Windows GUI program"
    imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
    [[ -n $imports ]] || fail "$program: no imports found"
    for dll in $imports; do
        [[ $allowed == *" $dll "* ]] ||
            fail "$program imports $dll, which Windows may take from the program's folder"
    done
    echo "$(basename "$program") imports: $(echo "$imports" | tr '\n' ' ')"
done

wine_prefix_new
appdata=$(wine_appdata_dir)

# The windows scale themselves by the screen's DPI, which the system reports
# only to a program its manifest declares aware (a program that is not gets
# 96 DPI and is stretched as a bitmap). Wine 8 ignores the declaration, so
# it is read as Windows reads it: the manifest's activation context.
echo "== both programs with windows declare DPI awareness"
dpi_settings='http://schemas.microsoft.com/SMI/2005/WindowsSettings'
for program in "$exe" "${ORVANE_EXE_VELAUNINST:?}"; do
    wine "$helper_exe" window-setting "Z:${program//\//\\}" "$dpi_settings" dpiAware \
        </dev/null >"$WINEPREFIX/setting.txt" 2>/dev/null ||
        fail "the manifest of $program does not declare dpiAware"
    assert_eq true "$(tr -d '\r' <"$WINEPREFIX/setting.txt")" "dpiAware of $(basename "$program")"
done
log=$appdata/Orvane/Logs/vela_setup.log
flow_file=$appdata/Orvane/Vela/STemp/tasks.xml

run_setup() {
    local rc=0
    wine_run_exe "$exe" "$@" || rc=$?
    if [[ $rc != "$expected_rc" ]]; then
        echo "--- standard error of setup $*:" >&2
        tail -n 20 "$WINE_LAST_STDERR" >&2
    fi
    assert_eq "$expected_rc" "$rc" "exit code of setup $*"
}

# Starts the setup without "s", waits until its licence page shows (a new
# "wizard page 0 shown" line), then ends every process of the prefix.
run_interactive() {
    local shown_before=0
    [[ ! -f $log ]] || shown_before=$(grep -c 'wizard page 0 shown$' "$log" || true)
    ( wine "$exe" "$@" >/dev/null 2>&1 ) & local setup_pid=$!
    local shown=$shown_before
    for _ in $(seq 600); do
        [[ ! -f $log ]] || shown=$(grep -c 'wizard page 0 shown$' "$log" || true)
        (( shown > shown_before )) && break
        sleep 0.1
    done
    wineserver -k
    wait "$setup_pid" || true
    (( shown > shown_before )) || fail "the licence page of setup $* did not show"
}

check_every_line() {
    local bad
    bad=$(grep -Evc "$line_format" "$1" || true)
    assert_eq 0 "$bad" "log lines not in the log line format in $1"
}

echo "== silent run"
run_setup /s
assert_file_exists "$log"
check_every_line "$log"
assert_eq 1 "$(grep -c ':INFO:[^]]*\] install mode: silent$' "$log")" "install mode lines"
assert_eq 1 "$(grep -c '] flow .*tasks.xml loaded: 51 runtime objects, start InitUploadInstallResult$' "$log")" \
    "the silent flow (resource 4004) was not loaded"
[[ ! -e $flow_file ]] || fail "the flow file was not deleted after loading"
grep -q 'setup signature verified$' "$log" || fail "the signature check did not pass"
grep -q '\] flow ends at Exit_NotNeedReboot$' "$log" || fail "the run did not reach its exit"
grep -q '] install mode: silent' "$WINE_LAST_STDERR" || fail "log lines are not mirrored to standard error"

echo "== log lines reach the debugger output"
WINEDEBUG=warn+debugstr run_setup /s
grep -q 'OutputDebugStringA "\[[0-9:/]*:INFO:setup_main_runner.cc([0-9]*)\] install mode: silent' \
    "$WINE_LAST_STDERR" || fail "no log line in the debugger output"

echo "== interactive run appends to the same log"
before=$(wc -l <"$log")
head_before=$(head -n "$before" "$log" | sha1sum)
run_interactive
assert_eq 1 "$(grep -c 'loaded: 77 runtime objects' "$log")" "the interactive flow (resource 4000) was not loaded"
after=$(wc -l <"$log")
(( after > before )) || fail "the second run did not append"
assert_eq "$head_before" "$(head -n "$before" "$log" | sha1sum)" "earlier log lines changed"
assert_eq 2 "$(grep -c 'install mode: silent' "$log")" "a normal run logged a mode line"

echo "== unknown switches are ignored"
run_interactive /bogus --x=1 -NI
assert_eq 2 "$(grep -c 'loaded: 77 runtime objects' "$log")" "unknown switches changed the flow"

echo "== plain files where the folders must be"
rm -rf "$appdata/Orvane"
mkdir -p "$appdata/Orvane/Vela"
echo plain >"$appdata/Orvane/Logs"
echo plain >"$appdata/Orvane/Vela/STemp"
run_setup /s
[[ -d $appdata/Orvane/Logs && -d $appdata/Orvane/Vela/STemp ]] || fail "files were not replaced by folders"
assert_file_contains "$log" "install mode: silent"

echo "== a log that cannot be opened leaves the setup running"
rm -rf "$appdata/Orvane/Logs"
mkdir -p "$log"  # a folder where the log file must be
run_setup /s
grep -q ':WARNING:.*cannot open log file' "$WINE_LAST_STDERR" || fail "no warning about the log file"
grep -q '] install mode: silent' "$WINE_LAST_STDERR" || fail "logging stopped without the file"
grep -q 'loaded: 51 runtime objects' "$WINE_LAST_STDERR" || fail "the run did not go on"
rmdir "$log"

echo "== two setups logging at once"
cp "$helper_exe" "$WINEPREFIX/drive_c/e2e_helper.exe"
rc1=0 rc2=0
runs_before=0 refused_before=0
[[ ! -f $log ]] || runs_before=$(grep -c 'flow ends at \|; the flow does not run$' "$log" || true)
[[ ! -f $log ]] || refused_before=$(grep -c 'another setup is running$' "$log" || true)
# Whichever comes second finds the first one's lock and says so in a box,
# which the helper answers; a second that starts after the first has ended
# runs the checks like it.
( LC_ALL=C.UTF-8 wine 'C:\e2e_helper.exe' dismiss 'OrvaneVela2013 安装向导' 60 \
    >"$WINEPREFIX/box.txt" 2>/dev/null ) & dismisser=$!
( wine "$exe" /s >/dev/null 2>&1 ) & p1=$!
( wine "$exe" /s >/dev/null 2>&1 ) & p2=$!
wait "$p1" || rc1=$?
wait "$p2" || rc2=$?
kill "$dismisser" 2>/dev/null || true
wait "$dismisser" 2>/dev/null || true
assert_eq "$expected_rc $expected_rc" "$rc1 $rc2" "exit codes of concurrent runs"
check_every_line "$log"
# Both runs share STemp\tasks.xml, so one may find the other's flow file
# already loaded and deleted; either way each logs how its flow ends.
assert_eq "$((runs_before + 2))" "$(grep -c 'flow ends at \|; the flow does not run$' "$log")" \
    "runs logged in the shared file"
if (( $(grep -c 'another setup is running$' "$log") > refused_before )); then
    assert_file_contains "$WINEPREFIX/box.txt" "OrvaneVela安装程序已经在运行。"
fi

echo "== a tampered copy of the setup refuses to run"
tampered=$WINEPREFIX/drive_c/tampered_setup.exe
cp "$exe" "$tampered"
flip_middle_byte "$tampered"
lines_before=$(wc -l <"$log")
( LC_ALL=C.UTF-8 wine 'C:\e2e_helper.exe' dismiss '错误' 60 >"$WINEPREFIX/box.txt" 2>/dev/null ) &
dismisser=$!
rc=0
wine_run_exe 'C:\tampered_setup.exe' /s || rc=$?
wait "$dismisser" || fail "the tampered copy showed no error box"
assert_eq 0 "$rc" "exit code of the tampered copy"
assert_eq '安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。' \
    "$(tr -d '\r' <"$WINEPREFIX/box.txt")" "the tampered copy's message"
run_lines=$(tail -n "+$((lines_before + 1))" "$log")
grep -q 'flow ends at Exit_FailedToCheckTrusted$' <<<"$run_lines" ||
    fail "the tampered copy did not end at Exit_FailedToCheckTrusted"
! grep -q 'CheckRunningMutex\|components extracted' <<<"$run_lines" ||
    fail "the tampered copy went on past its signature check"

echo "== through the wizard, the tampered copy closes its first window before its box"
lines_before=$(wc -l <"$log")
( wine 'C:\tampered_setup.exe' >/dev/null 2>&1 ) & setup_pid=$!
wine 'C:\e2e_helper.exe' find '错误' 60 >/dev/null 2>&1 ||
    fail "the tampered copy showed no error box through the wizard"
# The box is up and waits for its answer: the run's first window must be
# gone by now.
if wine 'C:\e2e_helper.exe' find 'OrvaneVela2013 安装向导' 2 >/dev/null 2>&1; then
    fail "the first window is still on screen beside the altered-package box"
fi
LC_ALL=C.UTF-8 wine 'C:\e2e_helper.exe' dismiss '错误' 10 >"$WINEPREFIX/box.txt" 2>/dev/null ||
    fail "the box could not be answered"
wait "$setup_pid" || true
# The skinned box: its caption is one of its labels, and its message is
# broken into lines.
[[ $(tr -d '\r\n' <"$WINEPREFIX/box.txt") == *安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。* ]] ||
    fail "the tampered copy's message through the wizard: $(cat "$WINEPREFIX/box.txt")"
run_lines=$(tail -n "+$((lines_before + 1))" "$log")
grep -q 'flow ends at Exit_FailedToCheckTrusted$' <<<"$run_lines" ||
    fail "the tampered copy did not end at Exit_FailedToCheckTrusted through the wizard"
! grep -q 'previous installation in\|installed version\|components extracted' <<<"$run_lines" ||
    fail "the tampered copy went on past its signature check through the wizard"

echo "setup_exe_test: all checks passed"
