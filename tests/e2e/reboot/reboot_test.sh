#!/usr/bin/env bash
# The restart the setup asks for after a "yes", made for real in a throwaway
# Wine prefix. Wine carries it out as the end of the session and the start
# of the next one, without restarting the machine: programs with windows
# are told the session ends, and the work left for the next start (RunOnce)
# is done. The program that asked has no window and keeps running, so it
# reports the call's outcome.
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

probe_exe=${ORVANE_EXE_REBOOT_PROBE:?}
client_exe=${ORVANE_EXE_SAMPLE_VELA:?}

wine_prefix_new
markers="$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers"
run_once='HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce'

# The session's desktop first (see wine_desktop_up): otherwise, on a loaded
# machine, the client can get no window and leave at once.
wine_desktop_up || fail "the session's desktop did not start"

# A program with a window, as the user's programs are when Windows restarts.
wine "$client_exe" </dev/null >"$WINEPREFIX/../logs/client.out" 2>&1 &
client_pid=$!
rc=0
wine_run_exe "$probe_exe" await-client || rc=$?
if [[ $rc != 0 ]]; then
    alive=no
    kill -0 "$client_pid" 2>/dev/null && alive=yes
    fail "the sample client shows no window (probe exit $rc, client still running: $alive): $(cat "$WINE_LAST_STDERR" "$WINEPREFIX/../logs/client.out")"
fi
# Work for the next start of Windows.
wine reg add "$run_once" /v OrvaneRestartProbe \
    /d 'cmd.exe /c echo next start> C:\next_start.txt' /f </dev/null >/dev/null 2>&1 ||
    fail "could not write the RunOnce entry"

rc=0
wine_run_exe "$probe_exe" restart || rc=$?
assert_eq 0 "$rc" "exit code of the program that asked for the restart"
grep -q 'restart of Windows requested' "$WINE_LAST_STDERR" ||
    fail "ExitWindowsEx did not accept the restart: $(cat "$WINE_LAST_STDERR")"

# The client was told the session ends and left.
for _ in $(seq 150); do
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.2
done
! kill -0 "$client_pid" 2>/dev/null || fail "the sample client still runs after the restart"
assert_file_contains "$markers/Vela.exe.log" '[WM_ENDSESSION]'

# The next start ran its RunOnce work and removed the entry.
next_start=$(win_to_unix_path 'C:\next_start.txt')
# cmd makes the file before it writes the line: wait for the line.
for _ in $(seq 150); do
    grep -qF 'next start' "$next_start" 2>/dev/null && break
    sleep 0.2
done
assert_file_contains "$next_start" 'next start'
! wine_reg_query "$run_once" OrvaneRestartProbe >/dev/null 2>&1 ||
    fail "the RunOnce entry is still there"
echo "PASS: the restart ended the session's windowed programs and ran the next start's work"
