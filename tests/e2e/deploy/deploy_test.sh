#!/usr/bin/env bash
# The shipped setup and uninstaller started the way software-distribution
# tools start them: a command line handed to CreateProcessW exactly as
# written (blanks and CJK unquoted where the switches allow it), the exit
# code read back, the /result= summary parsed as JSON, the log found where
# it was sent, and what is installed read back with reg export and from
# the prefix's files. Each scenario is a table of runs in a fresh prefix.
# Usage: deploy_test.sh SCENARIO
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

scenario=${1:?scenario}
built_setup=${ORVANE_EXE_ORVANEVELA2013SETUP:?}
helper_exe=${ORVANE_EXE_E2E_HELPER:?}
built_uninstaller=${ORVANE_EXE_VELAUNINST:?}
caption='OrvaneVela2013 安装向导'
entry_key='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Vela2012'
entry="HKLM\\$entry_key"
product='HKLM\SOFTWARE\Orvane\Vela2012'
default_win='C:\Program Files\Orvane\Vela'
# Far above what a run takes; a run still going then waits on something.
run_deadline=240

wine_prefix_new
# One session for the whole test, kept up between runs and started first:
# two programs started at once (a run and the helper that answers its box)
# must never both try to start it, and its services must not keep a run's
# output open. Its desktop comes up with it (see wine_desktop_up): a session
# whose desktop failed to start gives no program a window, and is replaced
# by a new one, kept up too.
desktop_up=0
for _ in 1 2 3 4 5; do
    wineserver -p </dev/null >/dev/null 2>&1
    if wine_run_exe "${ORVANE_WINE_DESKTOP_PROBE:?}" </dev/null; then desktop_up=1; break; fi
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
done
((desktop_up)) || fail "the session's desktop did not start: $(cat "$WINE_LAST_STDERR")"
work=$(dirname "$WINEPREFIX")/logs
appdata=$(wine_appdata_dir)
default_log=$appdata/Orvane/Logs/vela_setup.log
default_log_win="C:\\users\\$(id -un)\\AppData\\Roaming\\Orvane\\Logs\\vela_setup.log"
# The package as a deployment tool caches it, at a path with a blank.
mkdir -p "$WINEPREFIX/drive_c/Package Cache"
cp "$built_setup" "$WINEPREFIX/drive_c/Package Cache/OrvaneVela2013Setup.exe"
setup_win='C:\Package Cache\OrvaneVela2013Setup.exe'

lines_of() { [[ -f $1 ]] && wc -l <"$1" || echo 0; }

# Runs |$2| (program and switches, quoted as a deployment tool would write
# them) through the helper; the run's exit code goes to $rc. Output goes
# to $work/$1.out.
run_command_line() {
    local name=$1 line=$2
    printf '%s\n' "$line" >"$WINEPREFIX/drive_c/$name.line"
    local helper_rc=0
    timeout --kill-after=5 $((run_deadline + 30)) \
        wine "$helper_exe" run-line "C:\\$name.line" "$run_deadline" \
        </dev/null >"$work/$name.out" 2>/dev/null || helper_rc=$?
    rc=$(tr -d '\r' <"$work/$name.out" | sed -n 's/^exit \([0-9]*\)$/\1/p')
    [[ -n $rc ]] || fail "$name: no exit code (helper $helper_rc: 5 = still running after ${run_deadline}s)"
}

# Runs the setup with the switches |$2|; $run_log gets this run's lines of
# the log |$3| (default: the default log).
run_setup() {
    local name=$1 switches=$2 log=${3:-$default_log} before
    before=$(lines_of "$log")
    run_command_line "$name" "\"$setup_win\" $switches"
    run_log=$(tail -n "+$((before + 1))" "$log" 2>/dev/null || true)
}

expect_rc() {
    if [[ $rc != "$1" ]]; then
        cut -c1-300 <<<"$run_log" | tail -n 30 >&2
        fail "$2: exit code $rc, expected $1"
    fi
}

expect_log() {
    grep -qF -- "$1" <<<"$run_log" || fail "the run's log has no line with [$1]"
}

# Checks the /result= summary at |$1| (a Windows path): each further
# argument is NAME=VALUE with NAME a member ("result.category" for the
# nested pair) and VALUE its JSON text (strings unquoted, null, true).
expect_summary() {
    local file
    file=$(win_to_unix_path "$1")
    [[ -f $file ]] || fail "no summary at $1"
    shift
    python3 - "$file" "$@" <<'PY' || fail "summary $file: see above"
import json, sys
summary = json.load(open(sys.argv[1], encoding="utf-8"))
expected_members = {"outcome", "exit_code", "version", "install_folder", "restart_needed",
                    "duration_seconds", "log_file", "result"}
problems = []
if set(summary) != expected_members:
    problems.append(f"members {sorted(summary)}")
if not isinstance(summary.get("duration_seconds"), (int, float)) or summary["duration_seconds"] <= 0:
    problems.append(f"duration {summary.get('duration_seconds')}")
for check in sys.argv[2:]:
    name, value = check.split("=", 1)
    actual = summary
    for part in name.split("."):
        actual = actual[part]
    shown = actual if isinstance(actual, str) else json.dumps(actual)
    if shown != value:
        problems.append(f"{name} is [{shown}], expected [{value}]")
if problems:
    print("\n".join(problems), file=sys.stderr)
    print(json.dumps(summary, ensure_ascii=False), file=sys.stderr)
    sys.exit(1)
PY
}

expect_installed_in() {
    local folder_win=$1 folder
    folder=$(win_to_unix_path "$folder_win")
    for file in Bin/Vela.exe VelaUninst.exe Uninstall.xml; do
        assert_file_exists "$folder/$file"
    done
    assert_eq "$folder_win" "$(wine_reg_query_text "$product" Install)" "the product key's folder"
}

# No uninstall entry, and nothing in the product key but the install
# counter every run keeps there.
expect_not_installed() {
    ! wine_reg_exists "$entry" || fail "the uninstall entry exists: $1"
    for value in Install version GantrySetup2012; do
        ! wine_reg_query "$product" "$value" >/dev/null || fail "the product key has $value: $1"
    done
}

client_running() { wine_process_running 'Bin\\Vela\.exe'; }

# Holds a file open without sharing until release_file.
hold_file() {
    local ready=$WINEPREFIX/drive_c/held.ready
    wine "$helper_exe" hold "$1" 'C:\held.ready' </dev/null >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 300); do [[ -f $ready ]] && return 0; sleep 0.1; done
    fail "could not hold $1"
}
release_file() {
    rm -f "$WINEPREFIX/drive_c/held.ready"
    wait "$holder" || true
}

# The helper answers the box titled |$2| with the command |$3|; its text
# goes to $work/$1.box.
answer_box_in_background() {
    ( LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$2" 120 "$3" \
        </dev/null >"$work/$1.box" 2>/dev/null ) &
    dismisser=$!
}

case $scenario in
install_and_uninstall)
    install_win='C:\部署 测试\Vela 2013'
    echo "== silent install into a folder with blanks and CJK, /dir= last and unquoted"
    day_before=$(date +%Y%m%d)
    run_setup cjk "/s /exitcodes=msi /result=C:\\deploy\\结果 1\\run.json /dir=$install_win"
    day_after=$(date +%Y%m%d)
    expect_rc 0 "silent install"
    expect_log "install folder from the command line: $install_win"
    expect_log "run outcome: completed, exit code 0"
    expect_summary 'C:\deploy\结果 1\run.json' outcome=completed exit_code=0 \
        version=52.32.0.7246.0 "install_folder=$install_win" restart_needed=false \
        "log_file=$default_log_win" result.category=1 result.detail=0
    expect_installed_in "$install_win"
    [[ ! -e $(win_to_unix_path "$default_win") ]] || fail "the default folder was made too"
    # The uninstall entry as fleet tools read it.
    assert_eq 52.32.0.7246.0 "$(wine_reg_query_text "$entry" DisplayVersion)" DisplayVersion
    assert_eq Vela2013 "$(wine_reg_query_text "$entry" DisplayName)" DisplayName
    assert_eq 0x34 "$(wine_reg_query "$entry" VersionMajor)" VersionMajor
    assert_eq 0x20 "$(wine_reg_query "$entry" VersionMinor)" VersionMinor
    install_date=$(wine_reg_query_text "$entry" InstallDate)
    [[ $install_date == "$day_before" || $install_date == "$day_after" ]] ||
        fail "InstallDate $install_date is not today ($day_after)"
    assert_eq "\"$install_win\\VelaUninst.exe\"" "$(wine_reg_query_text "$entry" UninstallString)" \
        UninstallString
    assert_eq "\"$install_win\\VelaUninst.exe\" /S" \
        "$(wine_reg_query_text "$entry" QuietUninstallString)" QuietUninstallString
    assert_eq 0x1 "$(wine_reg_query "$entry" NoModify)" NoModify
    assert_eq 0x1 "$(wine_reg_query "$entry" NoRepair)" NoRepair
    assert_eq "$install_win" "$(wine_reg_query_text "$entry" InstallLocation)" InstallLocation

    echo "== the same again with the log in another folder"
    log_win='C:\deploy\日志 目录\setup.log'
    log=$WINEPREFIX/drive_c/deploy/'日志 目录'/setup.log
    default_lines=$(lines_of "$default_log")
    run_setup other_log "/s /exitcodes=msi /log=$log_win" "$log"
    expect_rc 0 "install with /log="
    assert_file_exists "$log"
    expect_log "] install mode: silent"
    expect_log "flow ends at Exit_NotNeedReboot"
    grep -Evq '^\[[0-9]+:[0-9]+:[0-9]{4}/[0-9]{6}:[0-9]+:(INFO|WARNING|ERROR|ERROR_REPORT|FATAL):[^()]+\([0-9]+\)\] ' \
        "$log" && fail "a line of $log_win is not in the log format"
    assert_eq "$default_lines" "$(lines_of "$default_log")" "lines added to the default log"
    expect_installed_in "$install_win"

    echo "== the entry's quiet uninstall command, run as a deployment tool runs it"
    timeout --kill-after=5 $((run_deadline + 30)) \
        wine "$helper_exe" run-value "$entry_key" QuietUninstallString "$run_deadline" \
        </dev/null >"$work/uninstall.out" 2>/dev/null || fail "the quiet command did not run or end"
    tr -d '\r' <"$work/uninstall.out" | grep -qx 'exit 0' ||
        fail "uninstall: $(cat "$work/uninstall.out")"
    expect_not_installed "after the quiet uninstall"
    ! wine_reg_exists "$product" || fail "the product key is still there"
    install=$(win_to_unix_path "$install_win")
    for file in Bin/Vela.exe Uninstall.xml; do
        [[ ! -e $install/$file ]] || fail "$file is still there"
    done
    assert_file_contains "$appdata/Orvane/Logs/vela_uninst.log" 'uninstall finished'
    ;;

held_file_norestart)
    echo "== a plain silent install (exit code as always: 0)"
    run_setup plain "/s"
    expect_rc 0 "plain silent install"
    expect_installed_in "$default_win"
    echo "== a file held open, /norestart: no question, no restart, 3010"
    hold_file "$default_win\\VelaWhatsnew.txt"
    run_setup held "/s /norestart /exitcodes=msi /result=C:\\deploy\\run.json"
    release_file
    expect_rc 3010 "install with a held file"
    expect_log "norestart: not asked, not restarting"
    expect_log "flow ends at Exit_NotNeedReboot"
    ! grep -q 'message box' <<<"$run_log" || fail "a message box was shown"
    ! grep -q 'ExecuteReboot' <<<"$run_log" || fail "the restart step ran"
    pending=$(wine_reg_query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' \
        PendingFileRenameOperations) || fail "nothing waits for the restart"
    grep -qi 'VelaWhatsnew' <<<"$pending" || fail "the held file is not scheduled: $pending"
    expect_summary 'C:\deploy\run.json' outcome=completed_restart_needed exit_code=3010 \
        restart_needed=true "install_folder=$default_win" result.category=1
    ;;

second_setup)
    run_setup plain "/s"
    expect_rc 0 "first installation"
    wine_start_client "$default_win"
    echo "== a first setup waits on the running client's question"
    ( run_setup first "/s /exitcodes=msi /result=C:\\deploy\\first.json" ) &
    first=$!
    LC_ALL=C.UTF-8 wine "$helper_exe" find "$caption" 120 </dev/null >"$work/first.box" 2>/dev/null ||
        fail "the first setup did not ask about the client"
    assert_file_contains "$work/first.box" '检测到Vela正在运行'
    echo "== a second setup with /suppressmsgboxes ends at once with 1618"
    second_log_win='C:\deploy\second\setup.log'
    second_log=$WINEPREFIX/drive_c/deploy/second/setup.log
    run_setup second "/s /suppressmsgboxes /exitcodes=msi /log=$second_log_win /result=C:\\deploy\\second\\run.json" \
        "$second_log"
    expect_rc 1618 "second setup"
    expect_log "another setup is running"
    expect_log "answer taken: OK"
    expect_log "flow ends at Exit"
    expect_summary 'C:\deploy\second\run.json' outcome=another_setup_running exit_code=1618 \
        install_folder=null "log_file=$second_log_win" result.category=0
    echo "== the first is unaffected: still asking, then it installs"
    kill -0 "$first" 2>/dev/null || fail "the first setup ended"
    LC_ALL=C.UTF-8 wine "$helper_exe" dismiss "$caption" 30 </dev/null >/dev/null 2>&1 ||
        fail "the first setup's question is gone"
    wait "$first" || fail "the first setup's run failed"
    rc=$(tr -d '\r' <"$work/first.out" | sed -n 's/^exit \([0-9]*\)$/\1/p')
    assert_eq 0 "$rc" "exit code of the first setup"
    expect_summary 'C:\deploy\first.json' outcome=completed exit_code=0
    ! grep -q 'another setup is running' "$default_log" ||
        fail "the first setup's log has the second's lines"
    # The setup saw it gone; its Unix process may take a moment longer.
    wine_process_gone 'Bin\\Vela\.exe' || fail "the client still runs"
    ;;

cancel)
    run_setup plain "/s"
    expect_rc 0 "installation"
    wine_start_client "$default_win"
    echo "== the running client's question answered cancel: 1602"
    answer_box_in_background msi "$caption" 2
    run_setup msi "/s /exitcodes=msi /result=C:\\deploy\\run.json"
    wait "$dismisser" || fail "no question about the client (exit code $rc): $(tail -n 8 <<<"$run_log")"
    expect_rc 1602 "cancelled install"
    # The product's own prompt records no result pair, only the cancel.
    expect_summary 'C:\deploy\run.json' outcome=cancelled exit_code=1602 \
        result.category=0
    client_running || fail "the client was closed although the run was cancelled"
    echo "== the same without the switches: 0, as always"
    answer_box_in_background plain_cancel "$caption" 2
    run_setup plain_cancel "/s"
    wait "$dismisser" || fail "no question about the client"
    expect_rc 0 "cancelled install without switches"
    expect_log "run outcome: cancelled, exit code 0"
    ;;

disk_full)
    # A drive with room for the bytes but for only a few files: the path
    # check passes, the extraction runs out of space.
    small=$(mktemp -d)
    if ! mount_error=$(mount -t tmpfs -o size=64m,nr_inodes=6 tmpfs "$small" 2>&1); then
        rmdir "$small"
        [[ $(id -u) != 0 ]] || fail "cannot mount a small tmpfs as root: $mount_error"
        echo "SKIP: mounting a tmpfs needs root (running as $(id -un)): $mount_error"
        exit 77
    fi
    trap 'umount "$small"; rmdir "$small"; wine_prefix_drop' EXIT
    ln -s "$small" "$WINEPREFIX/dosdevices/s:"
    run_setup full "/s /suppressmsgboxes /exitcodes=msi /result=C:\\deploy\\run.json /dir=S:\\Vela"
    expect_rc 1603 "install onto a full disk"
    expect_log "answer taken: OK"
    expect_log "flow ends at Exit"
    expect_summary 'C:\deploy\run.json' outcome=failed exit_code=1603 \
        'install_folder=S:\Vela' result.category=9 result.detail=8
    expect_not_installed "after the failed extraction"
    # A record that made it to the disk is whole.
    if [[ -e $small/Vela/Uninstall.xml ]]; then
        python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
            "$small/Vela/Uninstall.xml" || fail "a half-written uninstall record"
    fi
    ;;

unusable_dir)
    for dir in 'C:\bad|name\Vela' 'Q:\Vela 2013' 'Vela 2013'; do
        echo "== /dir=$dir"
        run_setup bad "/s /suppressmsgboxes /exitcodes=msi /result=C:\\deploy\\run.json /dir=$dir"
        expect_rc 1603 "install into $dir"
        expect_log "install folder from the command line: $dir"
        expect_log "message box: 您选择的安装路径无效，请重新选择。"
        expect_log "answer taken: OK"
        # The path check's result pair: refused (12), unusable (1).
        expect_summary 'C:\deploy\run.json' outcome=failed exit_code=1603 \
            result.category=12 result.detail=1
        expect_not_installed "after /dir=$dir"
    done
    ;;

refusals)
    echo "== an unsigned setup: 1620"
    cp "$(dirname "$built_setup")/OrvaneVela2013Setup.unsigned.exe" \
        "$WINEPREFIX/drive_c/Package Cache/OrvaneVela2013Setup.exe"
    run_setup unsigned "/s /suppressmsgboxes /exitcodes=msi /result=C:\\deploy\\unsigned.json"
    expect_rc 1620 "unsigned setup"
    expect_log "message box: 安装包可能被非法改动"
    expect_summary 'C:\deploy\unsigned.json' outcome=signature_refused exit_code=1620
    echo "== the same without the switches: the box, then 0"
    answer_box_in_background unsigned_plain '错误' 1
    run_setup unsigned_plain "/s"
    wait "$dismisser" || fail "the refusal was not shown"
    expect_rc 0 "unsigned setup without switches"
    cp "$built_setup" "$WINEPREFIX/drive_c/Package Cache/OrvaneVela2013Setup.exe"
    echo "== Windows 2000: 1633"
    winecfg -v win2k </dev/null >/dev/null 2>&1
    run_setup old_windows "/s /suppressmsgboxes /exitcodes=msi /result=C:\\deploy\\win2k.json"
    expect_rc 1633 "setup on Windows 2000"
    expect_summary 'C:\deploy\win2k.json' outcome=unsupported_system exit_code=1633 \
        result.category=5 result.detail=1
    expect_not_installed "on Windows 2000"
    ;;

uninstaller_switches)
    run_setup plain "/s"
    expect_rc 0 "installation"
    uninst_caption='OrvaneVela2013 卸载'
    installed_uninst_win="$default_win\\VelaUninst.exe"
    echo "== the uninstaller's question answered no, msi codes: 1602, nothing removed"
    answer_box_in_background declined "$uninst_caption" 7
    run_command_line declined "\"$installed_uninst_win\" /exitcodes=msi"
    wait "$dismisser" || fail "the uninstaller did not ask"
    # The box's text as the helper read it, wrapped lines joined again.
    tr -d '\r\n' <"$work/declined.box" | grep -qF '确定要从此计算机中删除OrvaneVela2013及其组件吗' ||
        fail "the uninstaller's question reads [$(cat "$work/declined.box")]"
    assert_eq 1602 "$rc" "uninstaller answered no, msi codes"
    expect_installed_in "$default_win"
    echo "== silent, /norestart /exitcodes=msi /log=: 0, the product gone, the log where asked"
    uninst_log_win='C:\deploy\卸载 日志\removed.log'
    uninst_default_lines=$(lines_of "$appdata/Orvane/Logs/vela_uninst.log")
    run_command_line removed "\"$installed_uninst_win\" /S /norestart /exitcodes=msi /log=$uninst_log_win"
    assert_eq 0 "$rc" "silent uninstall, msi codes"
    expect_not_installed "after the silent uninstall"
    ! wine_reg_exists "$product" || fail "the product key is still there"
    [[ ! -e $(win_to_unix_path "$default_win")/Bin/Vela.exe ]] || fail "the client is still there"
    assert_file_contains "$(win_to_unix_path "$uninst_log_win")" 'uninstall finished'
    assert_file_contains "$(win_to_unix_path "$uninst_log_win")" 'exit code 0'
    assert_eq "$uninst_default_lines" "$(lines_of "$appdata/Orvane/Logs/vela_uninst.log")" \
        "lines added to the uninstaller's default log"
    # An uninstaller with no installation beside it.
    mkdir -p "$WINEPREFIX/drive_c/Empty Folder"
    cp "$built_uninstaller" "$WINEPREFIX/drive_c/Empty Folder/VelaUninst.exe"
    uninst_win='C:\Empty Folder\VelaUninst.exe'
    uninst_default_lines=$(lines_of "$appdata/Orvane/Logs/vela_uninst.log")
    run_command_line msi "\"$uninst_win\" /S /norestart /exitcodes=msi /log=C:\\deploy\\卸载 日志\\uninst.log"
    assert_eq 1605 "$rc" "uninstaller with nothing to remove, msi codes"
    assert_file_contains "$WINEPREFIX/drive_c/deploy/卸载 日志/uninst.log" 'no uninstall record'
    assert_eq "$uninst_default_lines" "$(lines_of "$appdata/Orvane/Logs/vela_uninst.log")" \
        "lines added to the uninstaller's default log"
    run_command_line plain "\"$uninst_win\" /S"
    assert_eq 2 "$rc" "uninstaller with nothing to remove"
    assert_file_contains "$appdata/Orvane/Logs/vela_uninst.log" 'no uninstall record'
    ;;

help)
    echo "== /? in a silent run that may not wait: standard error only"
    rc=0
    timeout --kill-after=5 60 wine "$built_setup" '/?' /s /suppressmsgboxes \
        </dev/null >"$work/help.out" 2>"$work/help.err" || rc=$?
    assert_eq 0 "$rc" "exit code of /?"
    assert_file_contains "$work/help.err" '/exitcodes=msi'
    assert_file_contains "$work/help.err" '1618 另一个安装程序正在运行'
    [[ ! -e $appdata/Orvane ]] || fail "/? made the setup's folders"
    echo "== /? plainly: the switch table in a box"
    answer_box_in_background help "$caption" 1
    run_command_line help_box "\"$setup_win\" /?"
    wait "$dismisser" || fail "no box showed the switch table"
    assert_eq 0 "$rc" "exit code of /? with its box"
    assert_file_contains "$work/help.box" '/suppressmsgboxes'
    ;;

*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "ok: $scenario"
