#!/usr/bin/env bash
# The setup (its install test build: the silent flow from the temp folders
# through the installation actions) against another process that works
# from the folders an ordinary user may write, each case in a fresh Wine
# prefix and judged from outside: Wine's reg, the files, the planted
# program's marker, the access list read by another program, the log.
# Usage: security_test.sh documents|swapped_companion|access_list
#   documents          a hostile flow document in the temp folder before
#                      the run, hostile registry, regsvr and files
#                      documents in the component folders before and
#                      during it, held so that the setup cannot write over
#                      them: none of them is used.
#   swapped_companion  the single sign-on installer swapped right after its
#                      extraction: refused with both digests in the log,
#                      the swapped program never runs.
#   access_list        an installation folder made directly below the drive
#                      gets an access list of its own; one in Program Files
#                      keeps the inherited one.
set -euo pipefail
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

scenario=${1:?scenario}
setup_exe=${ORVANE_EXE_INSTALL_SETUP:?}
attacker_exe=${ORVANE_EXE_SECURITY_ATTACKER:?}
probe_exe=${ORVANE_EXE_INSTALL_PROBE:?}

wine_prefix_new
out=$WINEPREFIX/../logs
appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
stemp_win="C:\\users\\$(id -un)\\AppData\\Roaming\\Orvane\\Vela\\STemp"
stop_win='C:\attack.stop'
stop=$WINEPREFIX/drive_c/attack.stop
planted_marker=$WINEPREFIX/drive_c/planted_ran.txt

# The session is started first, so that the setup and the attacker never
# both try to start it.
(wineserver -p && wine cmd /c exit) </dev/null >/dev/null 2>&1 || true

# Installs into $1 with the install test build; the run's log lines go to
# $run_log.
install_into() {
    local rc=0 lines_before=0
    [[ -f $log ]] && lines_before=$(wc -l <"$log")
    ORVANE_TEST_PROPERTIES="InstallPath=$1" timeout --kill-after=5 \
        "${ORVANE_WINE_TIMEOUT:-180}" wine "$setup_exe" s </dev/null >"$out/setup.out" 2>&1 || rc=$?
    run_log=$(tail -n "+$((lines_before + 1))" "$log")
    grep -q 'flow ends at Exit_Success' <<<"$run_log" || {
        cut -c1-300 <<<"$run_log" | tail -n 40 >&2
        fail "setup exit $rc: the installation did not end at Exit_Success"
    }
}

# Starts the attacker with the command $1; stop_attacker ends it.
start_attacker() {
    rm -f "$stop"
    wine "$attacker_exe" "$1" "$stemp_win" "$stop_win" </dev/null >"$out/attacker.out" 2>&1 &
    attacker=$!
}

stop_attacker() {
    touch "$stop"
    wait "$attacker" || true
}

installed_product_works() {
    local install=$1
    assert_file_exists "$(win_to_unix_path "$install\\Bin\\Vela.exe")"
    assert_reg_eq 'HKLM\SOFTWARE\Orvane\Vela2012' Install "$install"
    wine_run_exe "$probe_exe" com "$install\\Bin\\VelaChat.dll" ||
        fail "no COM object from VelaChat.dll: $(cat "$WINE_LAST_STDOUT")"
}

case $scenario in
documents)
    start_attacker plant-documents
    # The first component folder is planted before the run starts.
    for _ in $(seq 200); do grep -q '^planted .*KZLumo2052~0\\files.xml' "$out/attacker.out" 2>/dev/null && break; sleep 0.1; done
    grep -q '^planted .*STemp\\tasks.xml' "$out/attacker.out" ||
        fail "no flow document was planted before the run: $(cat "$out/attacker.out")"
    grep -q '^planted .*KZLumo2052~0\\registry.xml' "$out/attacker.out" ||
        fail "nothing was planted before the run: $(cat "$out/attacker.out")"
    install_into 'C:\Program Files\Orvane\Vela'
    stop_attacker
    # They were there while the setup ran, in the folder it used: it could
    # not write its copies over them.
    grep -q 'copy of the flow document .*tasks.xml not written' <<<"$run_log" ||
        fail "tasks.xml was not held in the setup's temp folder"
    for document in registry regsvr files; do
        grep -qE "create file .*KZLumo2052~[0-9]+\\\\$document\.xml failed, ErrorID = 32" <<<"$run_log" ||
            fail "$document.xml was not held in the setup's component folder"
    done
    ! wine_reg_exists 'HKLM\SOFTWARE\Planted' ||
        fail "the planted registry document was applied: $(wine reg query 'HKLM\SOFTWARE\Planted' 2>&1 </dev/null)"
    [[ ! -e $planted_marker ]] || fail "the planted regsvr document started: $(cat "$planted_marker")"
    [[ ! -e $WINEPREFIX/drive_c/Planted/Files ]] ||
        fail "the planted files document placed files: $(ls -R "$WINEPREFIX/drive_c/Planted/Files" | head)"
    installed_product_works 'C:\Program Files\Orvane\Vela'
    ;;
swapped_companion)
    start_attacker swap-companion
    install_into 'C:\Program Files\Orvane\Vela'
    stop_attacker
    grep -q '^swapped .*KZSSOSetup.exe' "$out/attacker.out" ||
        fail "the installer was not swapped: $(cat "$out/attacker.out")"
    markers=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers
    # The helper the same run started proves the companions' turn has come.
    for _ in $(seq 100); do [[ -f $markers/Orvanedl.exe.log ]] && break; sleep 0.1; done
    assert_file_exists "$markers/Orvanedl.exe.log"
    [[ ! -e $planted_marker ]] || fail "the swapped installer ran: $(cat "$planted_marker")"
    [[ ! -e $markers/KZSSOSetup.exe.log ]] || fail "an installer ran: $(cat "$markers/KZSSOSetup.exe.log")"
    grep -qE 'KZSSOSetup\.exe changed since it was extracted: SHA-256 [0-9a-f]{64} extracted, [0-9a-f]{64} found: not used$' <<<"$run_log" ||
        fail "no log line names the swap and both digests"
    kept=$appdata/Orvane/Lumo/commonf_inst/KZSSOSetup.exe
    [[ ! -e $kept ]] || fail "the swapped installer was kept in $kept"
    installed_product_works 'C:\Program Files\Orvane\Vela'
    ;;
access_list)
    install_into 'C:\Vela'
    installed_product_works 'C:\Vela'
    wine_run_exe "$probe_exe" acl 'C:\Vela' || fail "no access list: $(cat "$WINE_LAST_STDOUT")"
    tr -d '\r' <"$WINE_LAST_STDOUT" >"$out/vela.acl"
    wine_run_exe "$probe_exe" acl 'C:\' || fail "no access list: $(cat "$WINE_LAST_STDOUT")"
    tr -d '\r' <"$WINE_LAST_STDOUT" >"$out/root.acl"
    echo "C:\\Vela: $(tr '\n' '|' <"$out/vela.acl")"
    echo "C:\\:     $(tr '\n' '|' <"$out/root.acl")"
    # Read through the system's calls by another program: nobody but
    # SYSTEM, Administrators and the owner may write, and no entry is left
    # for Everyone or the ordinary users' groups to change anything. Where
    # the system keeps lists, it is exactly the protected list; Wine keeps
    # none and answers from the Unix mode, so there the entries show only
    # that the folder did not inherit its parent's.
    owner_sid='S-1-5-21-0-0-0-1000'
    for sid in $(sed -n 's/^writers: //p' "$out/vela.acl"); do
        [[ $sid == S-1-5-18 || $sid == S-1-5-32-544 || $sid == "$owner_sid" ]] ||
            fail "$sid may write to C:\\Vela"
    done
    if grep -qx protected "$out/vela.acl"; then
        assert_eq 'D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)' \
            "$(head -n 1 "$out/vela.acl")" "the access list of C:\\Vela"
    else
        [[ $(head -n 1 "$out/vela.acl") != "$(head -n 1 "$out/root.acl")" ]] ||
            fail "C:\\Vela has its parent's list: $(head -n 1 "$out/vela.acl")"
        ! grep -q ';;;WD)' "$out/vela.acl" || fail "Everyone has an entry: $(head -n 1 "$out/vela.acl")"
        # What Wine keeps of the list: the Unix mode, without write for the
        # group or others.
        mode=$(stat -c '%a' "$WINEPREFIX/drive_c/Vela")
        (( (8#$mode & 8#022) == 0 )) || fail "C:\\Vela has the Unix mode $mode"
    fi
    # Inside Program Files the inherited list stays.
    install_into 'C:\Program Files\Orvane\Vela 2013'
    wine_run_exe "$probe_exe" acl 'C:\Program Files\Orvane\Vela 2013' || fail "no access list"
    inside=$(head -n 2 "$WINE_LAST_STDOUT" | tr -d '\r' | tr '\n' '|')
    wine_run_exe "$probe_exe" acl 'C:\Program Files\Orvane' || fail "no access list"
    parent=$(head -n 2 "$WINE_LAST_STDOUT" | tr -d '\r' | tr '\n' '|')
    grep -q '|inherits|$' <<<"$inside" || fail "a folder in Program Files got a list of its own: $inside"
    assert_eq "$parent" "$inside" "the list in Program Files against its parent's"
    ;;
*) fail "unknown scenario $scenario" ;;
esac
echo "security $scenario: ok"
