#!/usr/bin/env bash
# The shipped silent flow's checks run by the setup itself (checks_setup.exe:
# the silent flow started at its signature check), each case in a fresh
# Wine prefix: the signed setup gets past every check and installs; the
# unsigned image and a signed copy with
# one byte changed are refused with the altered-package text and take the
# exit Exit_FailedToCheckTrusted; a previous installation's folder that
# cannot be used (a drive that does not exist, a full drive, a folder an
# ordinary user may not write) is refused with its text, and the run ends
# through the failure report (which names the refusal's reason) and the temp
# clean-up at the exit Exit.
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

signed_exe=${ORVANE_EXE_CHECKS_SETUP:?}
unsigned_exe=${signed_exe%.exe}.unsigned.exe
helper_exe=${ORVANE_EXE_E2E_HELPER:?}

as_user=()  # the setup runs as this script's user unless a case says

new_prefix() {
    wine_prefix_new
    log=$(wine_appdata_dir)/Orvane/Logs/vela_setup.log
    as_user=()
    start_session
}

# The session (server and services) is started first, so that two
# programs started at once never both try to start it.
start_session() {
    ("${as_user[@]}" wineserver -p && "${as_user[@]}" wine cmd /c exit) \
        </dev/null >/dev/null 2>&1 || true
}

# From here on the prefix belongs to, and the setup runs as, the user
# "nobody": only then does Wine refuse writes the way Windows does.
unprivileged_user() {
    local run_dir uid=65534
    run_dir=$(dirname "$WINEPREFIX")
    cp "$signed_exe" "$WINEPREFIX/drive_c/checks_setup.exe"
    cp "$helper_exe" "$WINEPREFIX/drive_c/e2e_helper.exe"
    signed_exe_here='C:\checks_setup.exe'
    helper_exe='C:\e2e_helper.exe'
    chown -R "$uid:$uid" "$run_dir"
    chmod 755 "$run_dir"
    as_user=(setpriv --reuid=$uid --regid=$uid --clear-groups
             env HOME="$run_dir" USER=nobody LOGNAME=nobody)
    log=$WINEPREFIX/drive_c/users/nobody/AppData/Roaming/Orvane/Logs/vela_setup.log
    start_session
}

# A previous installation of this setup family in the Windows folder $1.
previous_installation() {
    "${as_user[@]}" wine reg add 'HKLM\Software\Orvane\Vela2012' /v GantrySetup2012 /d 1 /f \
        </dev/null >/dev/null 2>&1
    "${as_user[@]}" wine reg add 'HKLM\Software\Orvane\Vela2012' /v Install /d "$1" /f \
        </dev/null >/dev/null 2>&1
}

# Runs the setup $1 while the helper answers the box titled $2; the box's
# text ends up in $box_text.
run_answering() {
    local exe=$1 caption=$2 pattern=$3
    LC_ALL=C.UTF-8 "${as_user[@]}" wine "$helper_exe" dismiss "$caption" 60 \
        >"$WINEPREFIX/../logs/box.txt" 2>/dev/null &
    local dismisser=$!
    run_until "$exe" "$pattern"
    wait "$dismisser" || { cat "$WINEPREFIX/../logs/setup.out" >&2
                           fail "no message box titled $caption appeared"; }
    box_text=$(tr -d '\r' <"$WINEPREFIX/../logs/box.txt")
}

expect_path_refused() {
    local what=$1 text=$2 reason=$3
    run_answering "${signed_exe_here:-$signed_exe}" 'OrvaneVela2013 安装向导' 'flow ends at Exit$'
    assert_eq "$text" "$box_text" "$what: the message box text"
    grep -q 'flow ends at Exit$' <<<"$run_log" ||
        { cut -c1-300 <<<"$run_log" >&2; fail "$what: the run did not end at Exit"; }
    expect_reported_refusal "$what" "$reason"
}

# The failure report of a refused folder carries the path check's result
# (category 12, the reason as detail): read back from the report's local
# copy, which the run leaves beside the log.
expect_reported_refusal() {
    local what=$1 reason=$2 copies values
    copies=$(dirname "$(dirname "$log")")/Lumo/InstallPackageDR
    local files=("$copies"/*.dr3)
    [[ ${#files[@]} == 1 && -f ${files[0]} ]] ||
        fail "$what: expected one report copy in $copies: $(ls -A "$copies" 2>&1)"
    values=$(report_copy_values "${files[0]}") || fail "$what: the report copy does not decode"
    assert_eq "12,$reason" "$(cut -d, -f11,12 <<<"$values")" "$what: the reported result pair"
}

# Runs the setup $1 silently until its log has a line matching $2 (or the
# time-out), then ends the prefix's programs. The run's log is in $run_log.
run_until() {
    local exe=$1 pattern=$2
    "${as_user[@]}" wine "$exe" s </dev/null >"$WINEPREFIX/../logs/setup.out" 2>&1 &
    local setup=$!
    for _ in $(seq 600); do
        grep -q -- "$pattern" "$log" 2>/dev/null && break
        kill -0 "$setup" 2>/dev/null || break
        sleep 0.1
    done
    sleep 0.5
    "${as_user[@]}" wineserver -k >/dev/null 2>&1 || true
    wait "$setup" 2>/dev/null || true
    run_log=$(cat "$log" 2>/dev/null || true)
}

expect_refused() {
    local exe=$1 what=$2
    new_prefix
    run_answering "$exe" '错误' 'flow ends at Exit_FailedToCheckTrusted'
    assert_eq '安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。' \
        "$box_text" "$what: the message box text"
    grep -q 'flow ends at Exit_FailedToCheckTrusted' <<<"$run_log" ||
        { cut -c1-300 <<<"$run_log" >&2; fail "$what: the run did not take Exit_FailedToCheckTrusted"; }
    if grep -q 'CheckRunningMutex' <<<"$run_log"; then
        fail "$what: a check after the signature ran"
    fi
    wine_prefix_drop
}

# The signed setup: every check passes in a clean prefix and the flow goes
# on (no previous version: nothing to remove) through the extraction and the
# installation actions to its exit.
new_prefix
run_until "$signed_exe" 'flow ends at Exit_NotNeedReboot$'
for line in 'setup signature verified' 'system 2 6.1' \
            'flow ends at Exit_NotNeedReboot$'; do
    grep -q -- "$line" <<<"$run_log" ||
        { cut -c1-300 <<<"$run_log" >&2; fail "signed: no log line '$line'"; }
done
if grep -q 'refused\|message box:' <<<"$run_log"; then
    cut -c1-300 <<<"$run_log" >&2
    fail "signed: a check refused or asked something"
fi
assert_reg_eq 'HKLM\Software\Orvane\Vela2012' nInstallTimes 0x1
wine_prefix_drop

expect_refused "$unsigned_exe" unsigned

altered=$(mktemp -d)/checks_setup.exe
cp "$signed_exe" "$altered"
flip_middle_byte "$altered"
expect_refused "$altered" altered
rm -rf "$(dirname "$altered")"

invalid='您选择的安装路径无效，请重新选择。'
new_prefix
previous_installation 'Q:\Orvane\Vela'
rm -f "$WINEPREFIX/dosdevices/q:"
expect_path_refused 'missing drive' "$invalid" 1
wine_prefix_drop

# The folder below one that an ordinary user may not write. No program
# runs as root in this prefix, so every session file belongs to "nobody".
wine_prefix_new
locked="$WINEPREFIX/drive_c/只读 目录"
mkdir -p "$locked"
unprivileged_user
previous_installation 'C:\只读 目录\Orvane Vela'
chmod 555 "$locked"
expect_path_refused 'not writable' '安装路径无效，您没有权限在此位置写入数据。请重新选择。' 2
grep -Eq '只读 目录(.lumotest , failed with 5| elevated access right mask)' <<<"$run_log" ||
    fail "not writable: the refusal is not logged for the existing parent"
wine_prefix_drop
signed_exe_here=
helper_exe=${ORVANE_EXE_E2E_HELPER}

# A drive far smaller than the installation (a small tmpfs as drive S:).
small=$(mktemp -d)
if mount -t tmpfs -o size=96k tmpfs "$small" 2>/dev/null; then
    new_prefix
    ln -s "$small" "$WINEPREFIX/dosdevices/s:"
    previous_installation 'S:\新 文件夹\Vela'
    run_answering "$signed_exe" 'OrvaneVela2013 安装向导' 'flow ends at Exit$'
    umount "$small"
    [[ $box_text == 磁盘空间不足，程序安装目录无效，请重新选择。\(所需磁盘空间：*M\) ]] ||
        fail "full drive: the message box text: $box_text"
    expect_reported_refusal 'full drive' 3
    wine_prefix_drop
else
    echo "note: mounting a small tmpfs is not permitted here; full-drive case skipped"
fi
rmdir "$small"
echo PASS
