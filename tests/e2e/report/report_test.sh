#!/usr/bin/env bash
# The install report on a real TCP connection: the setup's report steps
# (report_setup, the setup with a flow of just those steps) against
# tools/report_listener on 127.0.0.1:443, one scenario per fresh prefix.
# Usage: report_test.sh SCENARIO
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

scenario=${1:?scenario}
setup_exe=${ORVANE_EXE_REPORT_SETUP:?}
listener_py=${ORVANE_SOURCE_DIR:?}/tools/report_listener/report_listener.py
listener_pid=

wine_prefix_new
work=$(dirname "$WINEPREFIX")/logs
appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
copies=$appdata/Orvane/Lumo/InstallPackageDR
reports=$work/reports.jsonl
raw=$work/raw
mkdir -p "$raw"

stop_listener() {
    if [[ -n $listener_pid ]]; then
        kill "$listener_pid" 2>/dev/null || true
        wait "$listener_pid" 2>/dev/null || true
        listener_pid=
    fi
}
trap 'stop_listener; wine_prefix_drop' EXIT

start_listener() {
    python3 "$listener_py" --host 127.0.0.1 --port 443 --out "$reports" \
        --raw-dir "$raw" --answer "$1" --ready "$work/ready" \
        2>"$work/listener.err" &
    listener_pid=$!
    for _ in $(seq 100); do [[ -f $work/ready ]] && return 0; sleep 0.1; done
    cat "$work/listener.err" >&2
    fail "the listener did not start"
}

# Runs the setup silently; the flow must reach its exit whatever the report
# did. Prints how long the run took (for the record, not a pass criterion).
run_setup() {
    local start end
    start=$(date +%s.%N)
    wine_run_exe "$setup_exe" /s || fail "setup exit $WINE_LAST_RC"
    end=$(date +%s.%N)
    printf 'setup run took %.1f s\n' "$(echo "$end - $start" | bc)"
    grep -q '\] flow ends at Exit$' "$log" || {
        cut -c1-300 "$log" >&2
        fail "the flow did not reach its exit"
    }
}

requests() { [[ -f $reports ]] && wc -l <"$reports" || echo 0; }

log_count() { grep -c -- "$1" "$log" || true; }

the_copy() {
    local files=("$copies"/*.dr3)
    [[ ${#files[@]} == 1 && -f ${files[0]} ]] ||
        fail "expected one .dr3 copy in $copies, found: $(ls -A "$copies" 2>&1)"
    printf '%s\n' "${files[0]}"
}

# The machine identity read independently: MD5 of the disk model (Wine has
# none), the processor brand the system records and the first adapter with
# a real address, in the adapter table's (interface index) order.
expected_identity() {
    local brand mac
    brand=$(wine_reg_query 'HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0' \
        ProcessorNameString) || fail "no processor brand in the registry"
    mac=$(for dev in /sys/class/net/*; do
              [[ $(basename "$dev") == lo ]] && continue
              echo "$(cat "$dev/ifindex") $(cat "$dev/address")"
          done | sort -n | awk '$2 != "00:00:00:00:00:00" {print $2; exit}')
    BRAND=$brand MAC=$mac python3 - <<'PY'
import hashlib, os
mac = os.environ["MAC"].replace(":", "").upper()
text = os.environ["BRAND"] + (mac + "0000" if mac else " ")
d = hashlib.md5(text.encode("latin-1")).digest()
print("%d,%d" % (int.from_bytes(d[:8], "little"), int.from_bytes(d[8:], "little")))
PY
}

# The run that every scenario makes, with a previous version and a
# different result for each runtime library, so that no two of them can
# trade places unseen.
prepare_run() {
    wine reg add 'HKLM\Software\Orvane\Vela2012' /v version /d 1.2.3.4 /f \
        >/dev/null 2>&1 || fail "reg add failed"
    export ORVANE_TEST_PROPERTIES='#RuntimeCrt=1;#RuntimeMfc=2;#RuntimeMfcLocal=3;#RuntimeAtl=3010'
}

expected_comm() {
    echo "52.32.0.7246.0,6.1.7601,0.0.0,$(expected_identity),2,1,0,0,102,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0,0,2,5,1,2,3,3010,0,7,0,0,0,0,0"
}

# Three attempts, the flow went on, the copy was written and holds what
# the text carried.
expect_failed_delivery() {
    local attempts=$1
    assert_eq 3 "$attempts" "report attempts"
    grep -q 'report not sent after 3 attempts' "$log" || fail "no final failure line"
    assert_eq "$(expected_comm)" "$(report_copy_values "$(the_copy)")" "the .dr3 copy"
}

case $scenario in
accepted)
    # One request, byte for byte the documented text.
    prepare_run
    start_listener ok
    run_setup
    assert_eq 1 "$(requests)" "requests received"
    printf 'GET Upload_Data\r\nVERSION: 1 \r\nMODULE_ID: 617 \r\nCOMM: %s\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows Xp)\r\nHost: 127.0.0.1:443\r\nCache-Control: no-cache\r\n\r\n' \
        "$(expected_comm)" >"$work/expected.req"
    cmp "$work/expected.req" "$raw/001.req" || {
        echo "--- expected:"; cat -A "$work/expected.req"
        echo "--- received:"; cat -A "$raw/001.req"
        fail "the request differs"
    } >&2
    grep -q 'report sent, attempt 1' "$log" || fail "no success line"
    assert_eq "$(expected_comm)" "$(report_copy_values "$(the_copy)")" "the .dr3 copy"
    python3 -c 'import json,sys; r=json.loads(open(sys.argv[1]).readline()); f=r["fields"]; assert f["previous_version_code"]==102 and [f[k] for k in ("runtime_crt","runtime_mfc","runtime_mfc_local","runtime_atl")]==[1,2,3,3010] and f["os_text"]=="6.1.7601", f' \
        "$reports" || fail "the listener decoded the report wrongly"
    ;;
refused)
    prepare_run
    start_listener refuse
    run_setup
    expect_failed_delivery "$(requests)"
    assert_eq 3 "$(log_count 'refused the report: RESULT: 0')" "refusals logged"
    ;;
garbage)
    prepare_run
    start_listener garbage
    run_setup
    expect_failed_delivery "$(requests)"
    ;;
closed)
    prepare_run
    start_listener close
    run_setup
    expect_failed_delivery "$(requests)"
    ;;
silent)
    # The server accepts and reads but never answers: each attempt ends at
    # the receive time-out.
    prepare_run
    start_listener silent
    run_setup
    expect_failed_delivery "$(requests)"
    assert_eq 3 "$(log_count 'gave no answer, ErrorID = 10060')" "receive time-outs"
    ;;
no_listener)
    prepare_run
    run_setup
    expect_failed_delivery "$(log_count 'connect to report server 127.0.0.1:443 failed')"
    ;;
test_mode)
    prepare_run
    export ORVANE_TEST_PROPERTIES="$ORVANE_TEST_PROPERTIES;#TestMode=1"
    start_listener ok
    run_setup
    assert_eq 0 "$(requests)" "requests received"
    grep -q 'test mode, disable install upload' "$log" || fail "no test-mode line"
    [[ ! -e $copies ]] || [[ -z $(ls -A "$copies") ]] || fail "a copy was written"
    ;;
*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "ok: $scenario"
