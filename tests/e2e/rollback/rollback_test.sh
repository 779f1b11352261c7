#!/usr/bin/env bash
# The rollback journal's fault table, run with the whole setup under Wine
# and judged from outside. Every case starts from a fresh copy of one
# prefix and takes a snapshot first: the product's files (SHA-256 of each,
# and its folders), its registry keys ("reg export", including the COM
# classes and the uninstall entry), the objects its COM servers create
# (CoCreateInstance in install_probe) and its links (resolved by
# install_probe). The run then fails, is cancelled or is killed at one
# exact change (rollback_setup holds there: rollback_hold_win.cc, no
# timing), and afterwards the snapshot must be the same again.
#
#   upgrade  an earlier build installed, a file of the user's beside it and
#            its client running; the upgrade fails on a full disk, a damaged
#            archive, a folder it cannot make, is cancelled at the running-
#            client prompt after the removal began, or is killed during the
#            removal, the extraction or the registration (then the shipped
#            setup is started again and cancelled on its licence page, or,
#            after the registration kill, Windows' next logon plays the
#            journal through its RunOnce entry). The client starts again.
#   fresh    the same on a machine without the product: nothing of it is
#            left.
#   resume   a run killed during the extraction, then completed by the next
#            run, is installed whole; a settings.ini the user changed
#            survives an upgrade, the new copy beside it.
# Usage: rollback_test.sh TABLE SHIPPED_SETUP_EXE
# Env: ORVANE_ROLLBACK_ONLY="case ..." runs only those cases of the table
# (names as the "==" lines print them).
set -euo pipefail
if [[ "${ORVANE_WIZARD_OWN_DISPLAY:-}" != 1 ]]; then
    export ORVANE_WIZARD_OWN_DISPLAY=1 ORVANE_FORCE_XVFB=1
    exec bash "${ORVANE_SOURCE_DIR:?}/tests/wine/with_display.sh" bash "$0" "$@"
fi
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

table=${1:?table}
shipped_exe=${2:?shipped setup exe}
hold_exe=${ORVANE_EXE_ROLLBACK_SETUP:?}
damaged_exe=${ORVANE_EXE_ROLLBACK_SETUP_DAMAGED:?}
earlier_exe=${ORVANE_EXE_EARLIER_SETUP:?}
install_probe=${ORVANE_EXE_INSTALL_PROBE:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
sample_client=${ORVANE_EXE_SAMPLE_VELA:?}
# The names wizard_lib.sh expects.
probe=${ORVANE_EXE_WIZARD_PROBE:?}
dpi=96
caption='OrvaneVela2013 安装向导'
install_win='C:\Program Files\Orvane\Vela'
product='HKLM\SOFTWARE\Orvane\Vela2012'
menu_win='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Orvane软件\Vela2013'
small=""

wine_prefix_new
run_dir=$(dirname "$WINEPREFIX")
work=$run_dir/logs
shots=$work
# shellcheck source=../wizard/wizard_lib.sh
source "$ORVANE_SOURCE_DIR/tests/e2e/wizard/wizard_lib.sh"
cleanup() {
    report_listener_stop
    wineserver -k 2>/dev/null || true
    if [[ -n $small ]]; then umount "$small" 2>/dev/null || true; rmdir "$small" 2>/dev/null || true; fi
    wine_prefix_drop
}
trap cleanup EXIT
report_listener_start "$work"

paths() {
    appdata=$(wine_appdata_dir)
    local_appdata=$(dirname "$appdata")/Local
    log_file=$appdata/Orvane/Logs/vela_setup.log
    install=$(win_to_unix_path "$install_win")
    journals=$WINEPREFIX/drive_c/ProgramData/Orvane/Vela/Rollback
}

stop_wine() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }

# The prefix as it was when it was saved as |$1| (default: the case's base).
fresh_copy() {
    stop_wine
    rm -rf "$WINEPREFIX"
    cp -a "$run_dir/${1:-base}" "$WINEPREFIX"
    paths
    wine_desktop_up || fail "the session's desktop did not start"
}

save_base() {
    stop_wine
    rm -rf "${run_dir:?}/${1:-base}"
    cp -a "$WINEPREFIX" "$run_dir/${1:-base}"
}

log_lines() { [[ -f $log_file ]] && wc -l <"$log_file" || echo 0; }

# The log lines written since |$1| lines.
log_since() { tail -n "+$(($1 + 1))" "$log_file"; }

# Whether the log since |$1| lines has a line matching |$2| (grep reads the
# whole text: a producer cut off by "grep -q" would fail the pipeline).
logged_since() { grep -q -- "$2" <<<"$(log_since "$1")"; }

# Runs |exe| silently (in test mode for the hold builds: the report is not
# what these runs are about, except where a case says so) and waits for it.
run_silent() {
    local rc=0
    timeout --kill-after=5 300 wine "$@" /s </dev/null >"$work/setup.out" 2>&1 || rc=$?
    [[ $rc == 0 ]] || fail "$1 exited with $rc"
}

# Starts |exe| silently in the background; $setup_pid is its launcher.
start_silent() {
    wine "$@" /s </dev/null >"$work/setup.out" 2>&1 &
    setup_pid=$!
}

wait_setup() {
    local rc=0
    for _ in $(seq 3000); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$setup_pid" 2>/dev/null && fail "the setup did not end"
    wait "$setup_pid" || rc=$?
    assert_eq 0 "$rc" "exit code of the setup"
}

# Waits for a log line matching |$1| after line |$2|, up to |$3| seconds.
wait_log_after() {
    local pattern=$1 from=$2 seconds=${3:-120}
    for _ in $(seq "$((seconds * 10))"); do
        [[ -f $log_file ]] && logged_since "$from" "$pattern" && return 0
        sleep 0.1
    done
    cut -c1-300 <<<"$(log_since "$from")" | tail -n 30 >&2
    fail "no log line '$pattern' within $seconds s"
}

# Kills the held run the way Task Manager would: TerminateProcess by the
# Windows process id its hold line carries. The run makes its RunOnce
# entry beside its changes, so the kill waits for the entry first (these
# cases are about what the entry plays back).
kill_held_run() {
    local from=$1 pid
    wait_log_after 'RunOnce entry starts' "$from" 180
    pid=$(grep -m 1 'test hold at' <<<"$(log_since "$from")" | sed 's/^\[\([0-9]*\):.*/\1/')
    [[ -n $pid ]] || fail "no process id on the hold line"
    wine taskkill /f /pid "$pid" </dev/null >"$work/taskkill.out" 2>&1 ||
        fail "taskkill failed: $(cat "$work/taskkill.out")"
    for _ in $(seq 300); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$setup_pid" 2>/dev/null && fail "the killed setup still runs"
    wait "$setup_pid" || true
    [[ -n $(find "$journals" -name '*.journal') ]] || fail "the killed run left no journal"
}

# Starts the client (the installed one, or |$1|) and waits for its window,
# up to a minute. The session's desktop comes first: in a session that has
# just begun, a loaded machine can time out the desktop's start, and every
# window of that session then fails (wine_desktop_up).
start_client() {
    local markers=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers lines=0
    wine_desktop_up || fail "the session's desktop did not start"
    [[ -f $markers/Vela.exe.log ]] && lines=$(wc -l <"$markers/Vela.exe.log")
    wine "${1:-$install_win\\Bin\\Vela.exe}" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 600); do
        if [[ -f $markers/Vela.exe.log ]] && (( $(wc -l <"$markers/Vela.exe.log") > lines )) &&
            [[ -n $(xdotool search --name '^Vela$' 2>/dev/null) ]]; then
            return 0
        fi
        sleep 0.1
    done
    fail "the client did not start (no window)"
}

# Answers the running client's question ("continue") in the background.
answer_client_prompt() {
    ( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 120 >"$work/prompt.txt" 2>/dev/null ) &
    dismisser=$!
}

# Answers the failure's message box (OK), which even a silent run shows.
answer_failure_box() {
    ( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 300 >"$work/failure.txt" 2>/dev/null ) &
    failure_dismisser=$!
}

# The product as other programs see it, in one text. One value is left
# out: the checks count every attempt in the product key ("nInstallTimes",
# for the report) before a run changes anything, and a rollback does not
# make an attempt unhappen; a key that holds nothing else reads as absent.
export_key() {
    local key=$1 file=$WINEPREFIX/drive_c/snapshot.reg
    if ! wine reg export "$key" 'C:\snapshot.reg' /y </dev/null >/dev/null 2>&1; then
        echo "absent $key"
        return
    fi
    # Values sorted within each key: a value written again comes last.
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | KEY=$key python3 -c '
import os, sys
keys, current = {}, None
for line in sys.stdin.read().split("\n")[1:]:
    if line.startswith("["):
        current = line
        keys[current] = []
    elif line and current and not line.startswith("\"nInstallTimes\"="):
        keys[current].append(line)
if len(keys) == 1 and not next(iter(keys.values())):
    print("absent " + os.environ["KEY"])
    sys.exit(0)
for key in sorted(keys):
    print(key)
    for value in sorted(keys[key]):
        print("  " + value)
'
    rm -f "$file"
}

# Every folder and file (with its SHA-256) below |$1|. The setup's own
# working folders (its log, its temp folder, the report's local copy) stay
# after every run and are left out, and so are the folders that hold
# nothing but them: a folder reads as absent when nothing else is in it.
tree() {
    python3 - "$1" <<'PY'
import hashlib, os, sys
root = sys.argv[1]
working = ("Logs", "Vela/STemp", "Lumo/InstallPackageDR")
if not os.path.isdir(root):
    print("absent " + root)
    sys.exit(0)
dirs, files = [], []
for here, subdirs, names in os.walk(root):
    rel = os.path.relpath(here, root).replace(os.sep, "/")
    subdirs[:] = [d for d in subdirs
                  if os.path.normpath(os.path.join(rel, d)).replace(os.sep, "/") not in working]
    dirs.append(rel)
    files += [os.path.normpath(os.path.join(rel, n)).replace(os.sep, "/") for n in names]
# The folders a working folder lies in, when nothing else lies in them.
parents = {"."} | {os.path.dirname(w) or "." for w in working if os.path.exists(os.path.join(root, w))}
def holds_other(d):
    prefix = "" if d == "." else d + "/"
    return any(f.startswith(prefix) for f in files) or any(
        x != d and x.startswith(prefix) and x not in parents for x in dirs)
if any(os.path.exists(os.path.join(root, w)) for w in working):
    dirs = [d for d in dirs if d not in parents or holds_other(d)]
if not dirs and not files:
    print("absent " + root)
    sys.exit(0)
print("tree " + root)
for d in sorted(dirs):
    print(d)
for f in sorted(files):
    with open(os.path.join(root, f), "rb") as data:
        print(hashlib.sha256(data.read()).hexdigest() + "  " + f)
PY
}

snapshot() {
    {
        tree "$install"
        tree "$WINEPREFIX/drive_c/Program Files/Common Files/Orvane"
        tree "$appdata/Orvane"
        tree "$local_appdata/Orvane"
        tree "$(win_to_unix_path "$menu_win")"
        tree "$WINEPREFIX/drive_c/users/Public/Desktop"
        tree "$appdata/Microsoft/Internet Explorer/Quick Launch"
        for key in "$product" 'HKCU\SOFTWARE\Orvane' 'HKLM\SOFTWARE\Classes\CLSID' \
            'HKLM\SOFTWARE\Classes\.vmsg' 'HKLM\SOFTWARE\Classes\Vela.Message' \
            'HKLM\SOFTWARE\Classes\Orvane' 'HKLM\SOFTWARE\Classes\VelaPlugin' \
            'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012' \
            'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce' \
            'HKLM\SOFTWARE\Microsoft\Internet Explorer\ProtocolExecute' \
            'HKLM\SOFTWARE\Microsoft\Internet Explorer\Low Rights\ElevationPolicy'; do
            export_key "$key"
        done
        echo "pending: $(wine_reg_query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' \
            PendingFileRenameOperations || echo none)"
        for module in Bin\\VelaChat.dll Bin\\VelaContacts.dll Bin\\VelaMedia.dll \
            Bin\\VelaNet.dll Bin\\VelaRender.dll Bin\\VelaShell.dll Bin\\VelaUtil.dll; do
            echo "com $module: $(wine "$install_probe" com "$install_win\\$module" </dev/null 2>/dev/null | tr -d '\r' || true)"
        done
        for link in "$menu_win\\OrvaneVela.lnk" 'C:\users\Public\Desktop\OrvaneVela.lnk'; do
            echo "link $link: $(wine "$install_probe" link "$link" </dev/null 2>/dev/null | tr -d '\r' || true)"
        done
    } >"$1"
}

expect_snapshot() {
    local before=$1 what=$2
    snapshot "$work/after.txt"
    diff -u "$before" "$work/after.txt" >"$work/snapshot.diff" ||
        fail "$what: the machine is not as before the run:
$(head -n 60 "$work/snapshot.diff")"
    [[ -z $(find "$journals" -type f 2>/dev/null) ]] ||
        fail "$what: the journal folder is not empty: $(ls "$journals")"
}

# The shipped setup started again and cancelled on its licence page: what
# the killed run left (unless |$1| is "played", by the logon) is played
# back before the first page shows.
restart_and_cancel() {
    local from
    from=$(log_lines)
    wine "$shipped_exe" </dev/null >"$work/restart.out" 2>&1 &
    setup_pid=$!
    wait_log_after 'wizard page 0 shown' "$from" 180
    if [[ ${1:-} == played ]]; then
        ! logged_since "$from" 'found the journal of an interrupted run' ||
            fail "a journal was left after the logon"
    else
        logged_since "$from" 'run .* rolled back' ||
            fail "the restarted setup did not play the journal back"
    fi
    wait_window "$(scale 540)" "$(scale 400)"
    click_control "$IDCANCEL"
    wait_window "$(scale 340)" "$(scale 150)"
    click_control "$IDYES"
    wait_setup
    logged_since "$from" '\] flow ends at Exit$' || fail "the cancelled run did not reach its exit"
}

# Windows' next logon: the session ends and begins again, and the RunOnce
# entry the journal wrote starts the setup, which plays the journal back.
# That copy cannot delete itself while it runs: it is scheduled, once, for
# the restart, which comes next.
logon() {
    local from copy pending
    from=$(log_lines)
    copy=$(find "$journals" -name '*.exe' -printf '%f\n' | head -n 1)
    stop_wine
    wine cmd /c exit </dev/null >/dev/null 2>&1
    for _ in $(seq 600); do
        [[ -z $(find "$journals" -name '*.journal') ]] && break
        sleep 0.1
    done
    [[ -z $(find "$journals" -name '*.journal') ]] || fail "the logon did not play the journal back"
    logged_since "$from" 'started to play back interrupted runs: done' ||
        fail "the RunOnce entry did not start the setup"
    pending=$(wine_reg_query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' \
        PendingFileRenameOperations) || pending=none
    assert_eq "\\??\\C:\\ProgramData\\Orvane\\Vela\\Rollback\\$copy\\0" "$pending" \
        "the restart's list after the logon"
    stop_wine
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

last_report_category() {
    python3 -c '
import json, sys
lines = open(sys.argv[1], encoding="utf-8").readlines()
print(json.loads(lines[-1])["fields"]["result_category"] if lines else "none")' "$work/reports.jsonl"
}

# One case: |name|, how the run ends (|kind|: failed, cancelled, killed),
# the run itself (a function), what follows a kill (restart or logon).
upgrade_prepare() {
    paths
    run_silent "$earlier_exe"
    echo mine >"$install/Bin/my notes.txt"
    echo mine >"$appdata/Orvane/Vela/Emoticons/mine.txt"
}

echo_case() { echo "== $table: $1"; }

case_disk_full() {
    # The installation folder on a small drive of its own, filled while the
    # run is held at the journal's start: the removal only renames, the
    # extraction then runs out of space.
    small=$(mktemp -d)
    if ! mount -t tmpfs -o size=8m tmpfs "$small" 2>"$work/mount.err"; then
        rmdir "$small"; small=""
        [[ $(id -u) != 0 ]] || fail "cannot mount a small tmpfs as root: $(cat "$work/mount.err")"
        echo "SKIP: mounting a small tmpfs needs root"
        exit 77
    fi
    # A prefix without the product, whose product key names S:\Vela: a
    # silent run installs where the key says.
    fresh_copy empty
    ln -s "$small" "$WINEPREFIX/dosdevices/s:"
    install_win='S:\Vela'
    paths
    wine reg add "$product" /v GantrySetup2012 /t REG_DWORD /d 1 /f </dev/null >/dev/null 2>&1
    wine reg add "$product" /v Install /d 'S:\Vela' /f </dev/null >/dev/null 2>&1
    [[ $table == upgrade ]] && upgrade_prepare
    snapshot "$work/before.txt"
    local from release=$WINEPREFIX/drive_c/release
    from=$(log_lines)
    [[ $table == upgrade ]] && start_client && answer_client_prompt
    ORVANE_TEST_HOLD=journal:1 ORVANE_TEST_RELEASE='C:\release' start_silent "$hold_exe"
    wait_log_after 'test hold at journal 1' "$from"
    [[ $table == upgrade ]] && { wait "$dismisser" || fail "the running client was not asked about"; }
    answer_failure_box
    # Leaves some 64 KiB free.
    local free
    free=$(df --output=avail -B1 "$small" | tail -n 1)
    head -c "$((free - 65536))" /dev/zero >"$small/filler" 2>/dev/null || true
    touch "$release"
    wait_setup
    wait "$failure_dismisser" || fail "the failure was not shown"
    rm -f "$small/filler" "$release"
    logged_since "$from" 'extract files fail error code' || fail "the extraction did not fail"
    assert_eq 9 "$(last_report_category)" "the report's result category (extraction failed)"
    expect_snapshot "$work/before.txt" "disk full"
    [[ $table == upgrade ]] && start_client
    stop_wine
    umount "$small"; rmdir "$small"; small=""
    rm -f "$WINEPREFIX/dosdevices/s:"
    install_win='C:\Program Files\Orvane\Vela'
}

case_failed_run() {  # exe, then what makes it fail
    local exe=$1 what=$2 from
    snapshot "$work/before.txt"
    from=$(log_lines)
    [[ $table == upgrade ]] && start_client && answer_client_prompt
    start_silent "$exe"
    [[ $table == upgrade ]] && { wait "$dismisser" || fail "the running client was not asked about"; }
    answer_failure_box
    wait_setup
    wait "$failure_dismisser" || fail "the failure was not shown"
    logged_since "$from" 'extract files fail error code' || fail "$what: the extraction did not fail"
    logged_since "$from" 'undo: ' || fail "$what: no undo was logged"
    assert_eq 9 "$(last_report_category)" "$what: the report's result category"
    expect_snapshot "$work/before.txt" "$what"
    [[ $table == upgrade ]] && start_client
    return 0
}

case_cancel_at_client() {
    local from release=$WINEPREFIX/drive_c/release
    snapshot "$work/before.txt"
    from=$(log_lines)
    ORVANE_TEST_HOLD=journal:1 ORVANE_TEST_RELEASE='C:\release' start_silent "$hold_exe"
    wait_log_after 'test hold at journal 1' "$from"
    # The client starts once the removal has begun: the prompt before the
    # files are replaced asks, and the user cancels.
    if [[ $table == upgrade ]]; then start_client; else start_client "$(winepath -w "$sample_client")"; fi
    # The question before the files are replaced is captioned by the
    # client's own name; 2 is its cancel.
    ( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss 'Vela正在运行' 120 2 >"$work/prompt.txt" 2>/dev/null ) &
    dismisser=$!
    touch "$release"
    wait_setup
    wait "$dismisser" || fail "the running client was not asked about"
    rm -f "$release"
    assert_file_contains "$work/prompt.txt" '安装无法继续'
    assert_eq 2 "$(last_report_category)" "the report's result category (cancelled)"
    stop_wine
    expect_snapshot "$work/before.txt" "cancel at the running client"
    [[ $table == upgrade ]] && start_client
    return 0
}

# A killed run's RunOnce entry, read back with "reg query": it starts the
# setup's copy beside the journal in the administrators-only journal
# folder (never the setup where it was started), and that copy is the
# setup that ran.
expect_resume_copy() {
    local journal id entry
    journal=$(find "$journals" -name '*.journal' | head -n 1)
    id=$(basename "$journal" .journal)
    entry=$(wine_reg_query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce' \
        OrvaneVela2013Rollback) || fail "the killed run left no RunOnce entry"
    assert_eq "\"C:\\ProgramData\\Orvane\\Vela\\Rollback\\$id.exe\" /rollback" "$entry" \
        "the RunOnce entry"
    cmp -s "$hold_exe" "$journals/$id.exe" ||
        fail "the RunOnce entry's program is no copy of the setup that ran"
}

case_killed() {  # hold point, what follows
    local hold=$1 after=$2 from
    snapshot "$work/before.txt"
    from=$(log_lines)
    [[ $table == upgrade ]] && start_client && answer_client_prompt
    ORVANE_TEST_HOLD=$hold start_silent "$hold_exe"
    wait_log_after "test hold at ${hold/:/ }" "$from" 180
    [[ $table == upgrade ]] && { wait "$dismisser" || fail "the running client was not asked about"; }
    kill_held_run "$from"
    expect_resume_copy
    if [[ $after == logon ]]; then
        logon
        restart_and_cancel played
    else
        restart_and_cancel
    fi
    expect_snapshot "$work/before.txt" "killed at $hold"
    [[ $table == upgrade ]] && start_client
    return 0
}

# A first installation killed after it wrote the uninstall entry, then
# that entry's command (the uninstaller, silent) started: the uninstaller
# plays the journal back first, and that is the whole removal (exit code 0); the uninstaller itself, in use, goes at the
# restart, and so does its folder.
case_killed_then_uninstall() {
    local hold=$1 from
    snapshot "$work/before.txt"
    from=$(log_lines)
    ORVANE_TEST_HOLD=$hold start_silent "$hold_exe"
    wait_log_after "test hold at ${hold/:/ }" "$from" 180
    kill_held_run "$from"
    # The entry's quiet uninstall command, run as a deployment tool runs it.
    timeout --kill-after=5 330 wine "$helper_exe" run-value \
        'SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012' \
        QuietUninstallString 300 </dev/null >"$work/uninstall.out" 2>/dev/null ||
        fail "the killed run left no quiet uninstall command, or it did not end: $(cat "$work/uninstall.out")"
    tr -d '\r' <"$work/uninstall.out" | grep -qx 'exit 0' ||
        fail "exit code of the uninstaller: $(cat "$work/uninstall.out")"
    grep -q 'run .* rolled back' "$appdata/Orvane/Logs/vela_uninst.log" ||
        fail "the uninstaller did not play the journal back"
    # Windows' next start: what was in use goes.
    stop_wine
    wine cmd /c exit </dev/null >/dev/null 2>&1
    stop_wine
    cp "$appdata/Orvane/Logs/vela_uninst.log" "$work/uninstall.log"
    expect_snapshot "$work/before.txt" "killed at $hold, then uninstalled (the uninstaller's undo: $(
        grep -E 'undo: |restart|ErrorID' "$work/uninstall.log" | cut -c1-200 | tail -n 15))"
}

case_folder_refused() {
    # A plain file where the payload needs a folder (Docs, which the
    # earlier build does not have): the extraction cannot make it, and the
    # removal leaves that file of the user's alone.
    mkdir -p "$install"
    echo "not a folder" >"$install/Docs"
    case_failed_run "$hold_exe" "a folder refused"
}

run_table() {
    for scenario in "$@"; do
        [[ -z ${ORVANE_ROLLBACK_ONLY:-} || " $ORVANE_ROLLBACK_ONLY " == *" $scenario "* ]] || continue
        echo_case "$scenario"
        fresh_copy
        case $scenario in
            disk_full) case_disk_full ;;
            damaged_archive) case_failed_run "$damaged_exe" "damaged archive" ;;
            folder_refused) case_folder_refused ;;
            cancel_at_client) case_cancel_at_client ;;
            killed_removal) case_killed move:2 restart ;;
            killed_extraction) case_killed create:12 restart ;;
            killed_registration) case_killed register:3 restart ;;
            killed_registration_logon) case_killed register:3 logon ;;
            killed_registration_uninstall) case_killed_then_uninstall register:3 ;;
        esac
    done
}

paths
save_base empty
case $table in
upgrade)
    upgrade_prepare
    save_base
    # After the registration's kill, the next logon plays the journal back.
    run_table disk_full damaged_archive folder_refused cancel_at_client \
        killed_removal killed_extraction killed_registration_logon
    ;;
fresh)
    save_base
    run_table disk_full damaged_archive folder_refused cancel_at_client \
        killed_extraction killed_registration killed_registration_uninstall
    ;;
resume)
    upgrade_prepare
    save_base
    echo_case "killed during the extraction, then completed"
    from=$(log_lines)
    start_client; answer_client_prompt
    ORVANE_TEST_HOLD=create:12 start_silent "$hold_exe"
    wait_log_after 'test hold at create 12' "$from" 180
    wait "$dismisser" || fail "the running client was not asked about"
    kill_held_run "$from"
    # The same setup unsigned: its signature check fails, so the
    # altered-package box shows and nothing of the killed run is played
    # back; the journal, its setup copy and the RunOnce entry stay as the
    # kill left them.
    journal=$(find "$journals" -name '*.journal' | head -n 1)
    cp "$journal" "$work/journal.before"
    from=$(log_lines)
    ( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss '错误' 120 >"$work/refused.txt" 2>/dev/null ) &
    dismisser=$!
    run_silent "${shipped_exe%.exe}.unsigned.exe"
    wait "$dismisser" || fail "the unsigned setup showed no box"
    assert_file_contains "$work/refused.txt" '安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。'
    logged_since "$from" '\] flow ends at Exit_FailedToCheckTrusted$' ||
        fail "the unsigned setup did not take Exit_FailedToCheckTrusted"
    if logged_since "$from" 'rolled back\|play back\|undo: '; then
        fail "the unsigned setup played the journal back"
    fi
    cmp -s "$journal" "$work/journal.before" || fail "the journal changed under the unsigned setup"
    assert_file_exists "${journal%.journal}.exe"
    wine_reg_query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce' \
        OrvaneVela2013Rollback >/dev/null || fail "the RunOnce entry is gone after the unsigned setup"
    from=$(log_lines)
    run_silent "$shipped_exe"
    logged_since "$from" 'run .* rolled back' || fail "the next run did not play the journal back first"
    logged_since "$from" '\] flow ends at Exit_NotNeedReboot$' || fail "the next run did not complete"
    for file in Bin/Vela.exe Bin/VelaChat.dll VelaUninst.exe VelaWhatsnew.txt Uninstall.xml "Bin/my notes.txt"; do
        assert_file_exists "$install/$file"
    done
    [[ ! -e $install/Bin/VelaLegacy.txt ]] || fail "the earlier build's own file is still there"
    assert_eq "\"$install_win\\VelaUninst.exe\"" \
        "$(wine_reg_query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012' UninstallString)" \
        "the uninstall entry"
    assert_eq "$install_win\\Bin\\VelaChat.dll" \
        "$(wine "$install_probe" com "$install_win\\Bin\\VelaChat.dll" </dev/null 2>/dev/null | tr -d '\r')" \
        "the COM server after the completed run"
    [[ -z $(find "$journals" -type f) ]] || fail "a journal is left after the completed run"
    [[ -z $(find "$install/.." -maxdepth 3 -name '*.~rb*') ]] || fail "moved-aside files are left"

    echo_case "a settings.ini the user changed survives an upgrade"
    fresh_copy empty
    run_silent "$shipped_exe"
    settings=$local_appdata/Orvane/Vela/settings.ini
    shipped_settings=$(cat "$settings")
    printf 'user=edited\n' >>"$settings"
    edited=$(cat "$settings")
    from=$(log_lines)
    run_silent "$shipped_exe"
    assert_eq "$edited" "$(cat "$settings")" "the user's settings.ini"
    assert_eq "$shipped_settings" "$(cat "$settings.new")" "the shipped copy beside it"
    logged_since "$from" "kept .*settings.ini: changed since it was installed" ||
        fail "no log line names the kept file"
    grep -q 'settings.ini.new' "$install/Uninstall.xml" || fail "the new record misses the new copy"
    # The next upgrade keeps it again.
    run_silent "$shipped_exe"
    assert_eq "$edited" "$(cat "$settings")" "the user's settings.ini after a second upgrade"
    ;;
*)
    fail "unknown table $table"
    ;;
esac
echo "rollback $table: ok"
