#!/usr/bin/env bash
# Runs a unit-test binary as the user "nobody" in a fresh prefix made over
# to that user, for the cases that need a real access denial (Wine lets
# root write anywhere). A case that skips fails the run: here nothing may
# be missing that it needs.
# Usage: unittest_as_nobody.sh EXE [GTEST ARGS...]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?test binary}
shift
uid=65534

wine_prefix_new
run_dir=$(dirname "$WINEPREFIX")
cp "$exe" "$WINEPREFIX/drive_c/"
chown -R "$uid:$uid" "$run_dir"
chmod 755 "$run_dir"
out=$run_dir/logs/test.out
rc=0
timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-300}" \
    setpriv --reuid=$uid --regid=$uid --clear-groups \
    env HOME="$run_dir" USER=nobody LOGNAME=nobody \
    wine "C:\\$(basename "$exe")" "$@" </dev/null >"$out" 2>&1 || rc=$?
cat "$out"
[[ $rc == 0 ]] || fail "the tests failed as nobody (exit $rc)"
grep -q '^\[  PASSED  \] [1-9]' "$out" || fail "no test ran"
! grep -q '^\[  SKIPPED \]' "$out" || fail "a test skipped as nobody"
