#!/usr/bin/env bash
# The shipped setup run silently ("s") in one fresh Wine prefix, judged from
# outside: an earlier build (another file set) installs, the shipped setup
# upgrades it while the user's own files sit beside the product's and its
# client runs, and then reinstalls over itself, finding a file held open:
# it asks for a restart (answered no) and ends a client that ignores the
# request to close. Files, registry (Wine's reg), shortcuts and COM
# objects are read back by other programs, the reports by a real listener.
# Usage: shipped_silent_test.sh SETUP_EXE
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

setup_exe=${1:?setup exe}
earlier_exe=${ORVANE_EXE_EARLIER_SETUP:?}
probe_exe=${ORVANE_EXE_INSTALL_PROBE:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
install_win='C:\Program Files\Orvane\Vela'
product='HKLM\SOFTWARE\Orvane\Vela2012'
uninstall='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012'
caption='OrvaneVela2013 安装向导'

wine_prefix_new
# The clients and the prompts need windows: the session's desktop first.
wine_desktop_up || fail "the session's desktop did not start"
work=$(dirname "$WINEPREFIX")/logs
appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
stemp=$appdata/Orvane/Vela/STemp
install=$(win_to_unix_path "$install_win")
markers=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers
reports=$work/reports.jsonl

trap 'report_listener_stop; wine_prefix_drop' EXIT
report_listener_start "$work"

requests() { [[ -f $reports ]] && wc -l <"$reports" || echo 0; }

# The |n|-th report's decoded field |name| (install reports), or its raw
# value list joined with commas (other reports).
report_field() {
    python3 - "$reports" "$1" "$2" <<'PY'
import json, sys
report = json.loads(open(sys.argv[1], encoding="utf-8").readlines()[int(sys.argv[2]) - 1])
name = sys.argv[3]
print(report["fields"][name] if name != "values" else ",".join(report["values"]))
PY
}

# Runs setup |$1| silently and expects the whole flow to end at the exit
# |$2| with exit code 0. The run's own log lines are in $run_log.
run_silent() {
    local exe=$1 expected_exit=$2 lines_before=0 rc=0
    [[ -f $log ]] && lines_before=$(wc -l <"$log")
    timeout --kill-after=5 "${ORVANE_WINE_TIMEOUT:-180}" \
        wine "$exe" /s </dev/null >"$work/setup.out" 2>&1 || rc=$?
    run_log=$(tail -n "+$((lines_before + 1))" "$log")
    if [[ $rc != 0 ]] || ! grep -q "\] flow ends at $expected_exit\$" <<<"$run_log"; then
        cut -c1-300 <<<"$run_log" | tail -n 40 >&2
        fail "setup exit $rc, expected 0 and the flow ending at $expected_exit"
    fi
    grep -q '\] install mode: silent$' <<<"$(head -n 3 <<<"$run_log")" ||
        fail "the run's first lines do not name the silent mode"
    # The three component folders of the run are gone; the setup temp
    # folder itself stays.
    [[ -d $stemp ]] || fail "the setup temp folder is gone"
    local left
    left=$(find "$stemp" -maxdepth 1 \( -name 'KZLumo2052~*' -o -name 'SetupEx~*' \
        -o -name 'LumoPCDetector~*' \) | head -n 3)
    [[ -z $left ]] || fail "temp folders left behind: $left"
}

installed_as_expected() {
    local what=$1
    for file in Bin/Vela.exe Bin/VelaChat.dll Bin/VelaPlatform.exe VelaUninst.exe \
        LumoProtect/Bin/LumoProtect.exe Uninstall.xml; do
        assert_file_exists "$install/$file"
    done
    assert_file_exists "$WINEPREFIX/drive_c/Program Files/Common Files/Orvane/VelaShared/VelaShared.dll"
    assert_reg_eq "$product" Install "$install_win"
    assert_reg_eq "$uninstall" UninstallString "\"$install_win\\VelaUninst.exe\""
    # The silent run records the shortcut choices it made.
    wine_reg_query "$product" nShortcutDesktop | grep -q '^0x[01]$' ||
        fail "$what: no nShortcutDesktop choice recorded"
    wine_run_exe "$probe_exe" com "$install_win\\Bin\\VelaChat.dll" ||
        fail "$what: no COM object from VelaChat.dll: $(cat "$WINE_LAST_STDOUT")"
    assert_eq "$install_win\\Bin\\VelaChat.dll" "$(tr -d '\r' <"$WINE_LAST_STDOUT")" \
        "$what: the object's serving module"
    local menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Orvane软件\Vela2013'
    wine_run_exe "$probe_exe" link "$menu\\OrvaneVela.lnk" ||
        fail "$what: the menu shortcut does not resolve: $(cat "$WINE_LAST_STDOUT")"
    assert_eq "$install_win\\Bin\\Vela.exe" "$(tr -d '\r' <"$WINE_LAST_STDOUT")" \
        "$what: target of the menu shortcut"
}

client_pattern='Vela\\Bin\\Vela\.exe'
# The setup's watcher sees the Windows process end; Wine's Unix process may
# linger after it.
client_gone() { wine_process_gone "$client_pattern"; }

echo "== an earlier build installs"
run_silent "$earlier_exe" Exit_NotNeedReboot
installed_as_expected "earlier build"
assert_file_exists "$install/Bin/VelaLegacy.txt"
[[ ! -e $install/VelaWhatsnew.txt ]] || fail "the earlier build has no what's-new text"
assert_eq 1 "$(requests)" "reports after the earlier build's installation"
assert_eq 1 "$(report_field 1 result_category)" "result category of the installation"
assert_eq 0 "$(report_field 1 reboot_decision)" "reboot decision of the installation"

echo "== the shipped setup upgrades it, keeps the user's files and closes the client"
echo mine >"$install/Bin/my notes.txt"
echo mine >"$appdata/Orvane/Vela/Emoticons/mine.txt"
wine_start_client "$install_win"
# Even a silent run asks before it closes a running client: "continue".
( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 120 >"$work/prompt.txt" 2>/dev/null ) &
dismisser=$!
run_silent "$setup_exe" Exit_NotNeedReboot
wait "$dismisser" || fail "the running client was not asked about"
assert_file_contains "$work/prompt.txt" '检测到Vela正在运行'
grep -q 'previous installation in ' <<<"$run_log" || fail "the earlier installation was not found"
[[ ! -e $install/Bin/VelaLegacy.txt ]] || fail "the earlier build's own file is still there"
[[ ! -e $appdata/Orvane/Vela/Emoticons/legacy.txt ]] || fail "the earlier build's data file is still there"
assert_file_exists "$install/VelaWhatsnew.txt"
assert_file_exists "$appdata/Orvane/Vela/Emoticons/default.txt"
assert_file_contains "$install/Bin/my notes.txt" mine
assert_file_contains "$appdata/Orvane/Vela/Emoticons/mine.txt" mine
! grep -q 'VelaLegacy' "$install/Uninstall.xml" || fail "the new record lists the old file"
# The record and the removal's scope agree: none of the product's own rows
# (its menu links and folders among them) is refused.
! grep -q 'removal refused' <<<"$run_log" ||
    fail "the upgrade refused rows of the product's own: $(grep 'removal refused' <<<"$run_log")"
grep -q 'VelaWhatsnew.txt' "$install/Uninstall.xml" || fail "the new record misses a new file"
installed_as_expected "upgrade"
assert_file_contains "$markers/Vela.exe.log" '[WM_ENDSESSION]'
client_gone || fail "the client still runs after the upgrade"
assert_eq 3 "$(requests)" "reports after the upgrade (removal and install)"

echo "== a held file asks for a restart, answered no; a stubborn client is ended"
wine_start_client "$install_win" /ignore-endsession
ready=$WINEPREFIX/drive_c/held.ready
wine "$helper_exe" hold "$install_win\\VelaWhatsnew.txt" 'C:\held.ready' </dev/null >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do [[ -f $ready ]] && break; sleep 0.1; done
[[ -f $ready ]] || fail "the file was not held"
# "Continue" to the running client's prompt, then "no" to the restart.
( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 120 >"$work/prompt.txt" 2>/dev/null &&
  sleep 2 &&
  LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 240 7 >"$work/box.txt" 2>/dev/null ) &
dismisser=$!
run_silent "$setup_exe" Exit_NotNeedReboot
wait "$dismisser" || fail "the restart question was not asked"
assert_file_contains "$work/box.txt" '需要您重启电脑'
! grep -q 'removal refused' <<<"$run_log" || fail "the reinstallation refused rows of its own"
grep -q 'WM_ENDSESSION ignored' "$markers/Vela.exe.log" || fail "the client was not asked to close"
client_gone || fail "the client that ignored the request still runs"
# The holder is let go only after the restart's list is read: it keeps the
# session's wineserver up, and a session that ends and starts again carries
# the list out as a restart would, leaving nothing to read.
pending=$(wine_reg_query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' \
    PendingFileRenameOperations) || fail "nothing scheduled for the restart"
rm -f "$ready"; wait "$holder" || true
grep -qi 'VelaWhatsnew' <<<"$pending" || fail "the held file is not scheduled: $pending"
last=$(requests)
assert_eq 2 "$(report_field "$last" reboot_decision)" "reboot decision after no"
echo "shipped silent setup: ok"
