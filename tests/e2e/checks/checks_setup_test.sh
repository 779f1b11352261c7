#!/usr/bin/env bash
# The shipped silent flow's checks run by the setup itself (checks_setup.exe:
# the silent flow started at its signature check), each case in a fresh
# Wine prefix: the signed setup gets past every check to the first step
# this build does not have yet; the unsigned image and a signed copy with
# one byte changed are refused with the altered-package text and take the
# exit Exit_FailedToCheckTrusted.
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

signed_exe=${ORVANE_EXE_CHECKS_SETUP:?}
unsigned_exe=${signed_exe%.exe}.unsigned.exe
helper_exe=${ORVANE_EXE_E2E_HELPER:?}

new_prefix() {
    wine_prefix_new
    log=$(wine_appdata_dir)/Orvane/Logs/vela_setup.log
    # The session (server and services) is started first, so that two
    # programs started at once never both try to start it.
    (wineserver -p && wine cmd /c exit) </dev/null >/dev/null 2>&1
}

# Runs the setup $1 silently until its log has a line matching $2 (or the
# time-out), then ends the prefix's programs. The run's log is in $run_log.
run_until() {
    local exe=$1 pattern=$2
    wine "$exe" s </dev/null >"$WINEPREFIX/../logs/setup.out" 2>&1 &
    local setup=$!
    for _ in $(seq 600); do
        grep -q -- "$pattern" "$log" 2>/dev/null && break
        kill -0 "$setup" 2>/dev/null || break
        sleep 0.1
    done
    sleep 0.5
    wineserver -k >/dev/null 2>&1 || true
    wait "$setup" 2>/dev/null || true
    run_log=$(cat "$log" 2>/dev/null || true)
}

expect_refused() {
    local exe=$1 what=$2
    new_prefix
    LC_ALL=C.UTF-8 wine "$helper_exe" dismiss '错误' 60 \
        >"$WINEPREFIX/../logs/box.txt" 2>/dev/null &
    local dismisser=$!
    run_until "$exe" 'flow ends at Exit_FailedToCheckTrusted'
    wait "$dismisser" || fail "$what: no message box titled 错误 appeared"
    assert_eq '安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。' \
        "$(tr -d '\r' <"$WINEPREFIX/../logs/box.txt")" "$what: the message box text"
    grep -q 'flow ends at Exit_FailedToCheckTrusted' <<<"$run_log" ||
        { cut -c1-300 <<<"$run_log" >&2; fail "$what: the run did not take Exit_FailedToCheckTrusted"; }
    if grep -q 'CheckRunningMutex' <<<"$run_log"; then
        fail "$what: a check after the signature ran"
    fi
    wine_prefix_drop
}

# The signed setup: every check passes in a clean prefix and the flow
# reaches the removal of a previous version, a class of later work.
new_prefix
run_until "$signed_exe" 'no task class "UninstallTask"'
for line in 'setup signature verified' 'system 2 6.1' \
            'no task class "UninstallTask"'; do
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
size=$(stat -c %s "$altered")
# One byte in the middle of the image flipped.
python3 - "$altered" "$((size / 2))" <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
with open(path, 'r+b') as f:
    f.seek(at)
    b = f.read(1)
    f.seek(at)
    f.write(bytes([b[0] ^ 1]))
PY
expect_refused "$altered" altered
rm -rf "$(dirname "$altered")"
echo PASS
