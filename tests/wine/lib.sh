# shellcheck shell=bash
# Helpers for tests that run Windows programs under Wine, one throwaway
# prefix per test. Source it from bash; it does not change shell options.
#
#   wine_prefix_new            fresh prefix from the template; exports WINEPREFIX
#                              and ORVANE_WINEPREFIX; sets an EXIT/INT/TERM trap
#                              that drops it (a script with its own trap must
#                              call wine_prefix_drop from it)
#   wine_prefix_drop           stop the prefix's wineserver and delete the prefix
#   wine_run_exe EXE [ARGS]    run with output in files; returns the exit code
#                              (so: rc=0; wine_run_exe x.exe || rc=$?); sets
#                              WINE_LAST_RC, WINE_LAST_STDOUT, WINE_LAST_STDERR
#   win_to_unix_path 'C:\x'    unix path of a Windows path inside the prefix
#   wine_appdata_dir           unix path of the user's roaming AppData folder
#   wine_reg_query KEY [NAME]  print a value's data as reg.exe shows it (DWORD
#                              as 0x2a; no NAME: default value); 1 if absent
#   wine_reg_query_text KEY NAME  a REG_SZ value's text exactly, any script
#                              (reg export's UTF-16, not the console's code
#                              page); 1 if absent
#   wine_reg_exists KEY        exit 0 if the key exists
#   fail MSG / assert_eq EXP ACT [MSG] / assert_file_exists F
#   assert_file_contains F TEXT / assert_reg_eq KEY NAME EXP
#   wine_template_copy DIR     copy of the template (built first if needed)
#   flip_middle_byte FILE      changes one bit in the middle of FILE (a
#                              tampered copy of a signed program)
#   report_listener_start DIR  the report listener on 127.0.0.1:443 (this
#                              build's statistics server), answering success
#                              and decoding each report into DIR/reports.jsonl;
#                              sets REPORT_LISTENER_PID
#   report_listener_stop       ends it (safe to call twice)
#   wine_desktop_up            brings the session's desktop up (with the
#                              harness's ORVANE_WINE_DESKTOP_PROBE) before
#                              the programs a test watches start; 1 if it
#                              never came up
#   report_copy_values FILE    a report's local copy (.dr3) decoded by the
#                              report's field table (not the setup's writer),
#                              as the comma-separated values of a COMM line
#   wine_process_running PATTERN  exit 0 if a process of this test's prefix
#                              has a command line matching PATTERN (pgrep -f);
#                              other tests' prefixes are not looked at
#   wine_process_gone PATTERN [SECONDS]  waits until no such process runs in
#                              this prefix (default 60 s); 1 if one still does
#   wine_server_running        exit 0 if this prefix's wineserver still runs
#   wine_start_client DIR [ARGS]  starts the sample client installed in DIR (a
#                              Windows folder) with ARGS and waits, up to a
#                              minute each, for its marker line, its process
#                              and its window; fails the test when one of
#                              them does not come
#
# Env: ORVANE_WINE_TEMPLATE (template path), ORVANE_WINE_TEMPLATE_DIR (its
# parent, default /tmp), ORVANE_KEEP_PREFIX=1 (keep the prefix and print its
# path), ORVANE_WINE_TIMEOUT (seconds per wine run; 0 = none), WINEDEBUG,
# TMPDIR (where prefixes go), ORVANE_EXE_E2E_HELPER (the end-to-end tests'
# helper, which wine_start_client looks for the window with).

ORVANE_WINE_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko install prompts, and no host menu entries from .lnk files.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}

_wine_run_dir=""
_wine_run_count=0

wine_template_path() {
    printf '%s\n' "${ORVANE_WINE_TEMPLATE:-${ORVANE_WINE_TEMPLATE_DIR:-/tmp}/orvane-wine-template}"
}

# What the template's marker must hold: a Wine upgrade or a change to the
# way it is built makes the template stale, and it is built again.
wine_template_stamp() {
    printf '%s %s\n' "$(wine --version)" \
        "$(sha1sum <"$ORVANE_WINE_LIB_DIR/make_template.sh" | cut -d' ' -f1)"
}

_wine_template_ok() {
    local marker
    marker="$(wine_template_path)/.orvane-template-complete"
    [[ -f "$marker" && "$(<"$marker")" == "$(wine_template_stamp)" ]]
}

# Copies the template to $1, building it first if needed. The copy holds a
# shared lock, so a rebuild (exclusive lock) never swaps it out mid-copy.
wine_template_copy() {
    local tpl lock_fd try
    tpl=$(wine_template_path)
    for try in 1 2; do
        mkdir -p "$(dirname "$tpl")"
        exec {lock_fd}>"$tpl.lock"
        flock -s "$lock_fd"
        if _wine_template_ok; then
            # Hard links would be unsafe: Wine rewrites files such as
            # system.reg in place. A reflink is a safe copy-on-write clone
            # where the filesystem has it, a plain copy elsewhere.
            local rc=0
            cp -a --reflink=auto "$tpl" "$1" || rc=$?
            exec {lock_fd}>&-
            [[ $rc == 0 ]] || return "$rc"
            rm -f "$1/.orvane-template-complete" "$1/wineserver"
            return 0
        fi
        exec {lock_fd}>&-
        [[ $try == 2 ]] || "$ORVANE_WINE_LIB_DIR/make_template.sh" || return 1
    done
    echo "wine: template $tpl is still not usable" >&2
    return 1
}

_wine_lib_on_exit() {
    local rc=$?
    wine_prefix_drop
    return "$rc"
}

_wine_lib_on_signal() {
    trap - EXIT
    wine_prefix_drop
    exit "$1"
}

wine_prefix_new() {
    [[ -z "$_wine_run_dir" ]] || wine_prefix_drop
    # Layout: <dir>/prefix is the Wine prefix, <dir>/logs holds run output.
    _wine_run_dir=$(mktemp -d "${TMPDIR:-/tmp}/orvane-wine.XXXXXXXX")
    trap _wine_lib_on_exit EXIT
    trap '_wine_lib_on_signal 130' INT
    trap '_wine_lib_on_signal 143' TERM
    mkdir "$_wine_run_dir/logs"
    wine_template_copy "$_wine_run_dir/prefix" || return 1
    export WINEPREFIX="$_wine_run_dir/prefix"
    # Wine passes the Unix environment to Windows processes, so test
    # binaries can read this to find the prefix from the outside.
    export ORVANE_WINEPREFIX="$WINEPREFIX"
    _wine_run_count=0
}

# Pids of processes started with this prefix in their environment: the
# wineserver and its clients, and nothing else.
_wine_prefix_pids() {
    local f
    # grep runs without the variable so that it does not find itself.
    for f in $(env -u WINEPREFIX grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null); do
        f=${f#/proc/}
        printf '%s\n' "${f%/environ}"
    done
}

# Removes a stopped server's socket directory, so /tmp does not fill with
# dead ones. Upstream Wine keys it by the prefix's device and inode under
# /tmp/.wine-UID; Debian's Wine makes a random $TMPDIR/wine-XXXXXX and names
# it in the prefix's "wineserver" file.
_wine_server_dir_remove() {
    local pfx=$1 devino=$2 name base
    # shellcheck disable=SC2086  # device and inode as two words
    rm -rf "/tmp/.wine-$(id -u)/server-$(printf '%x-%x' $devino)"
    if [[ -f "$pfx/wineserver" ]]; then
        name=$(<"$pfx/wineserver")
        if [[ "$name" =~ ^wine-[A-Za-z0-9]{6}$ ]]; then
            for base in "${TMPDIR:-/tmp}" /tmp; do
                [[ ! -O "$base/$name" ]] || rm -rf "${base:?}/$name"
            done
        fi
        rm -f "$pfx/wineserver"
    fi
}

# Debian names the server wineserver32 or wineserver64.
wine_server_running() {
    _wine_require_prefix || return
    local pid
    for pid in $(_wine_prefix_pids "$WINEPREFIX"); do
        [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" != wineserver* ]] || return 0
    done
    return 1
}

wine_prefix_drop() {
    [[ -n "$_wine_run_dir" ]] || return 0
    local dir=$_wine_run_dir pfx="$_wine_run_dir/prefix" i pids
    _wine_run_dir=""
    if [[ -d "$pfx" ]]; then
        local devino
        devino=$(stat -c '%d %i' "$pfx")
        WINEPREFIX="$pfx" wineserver -k </dev/null >/dev/null 2>&1 || true
        # The server is gone once -k returns; its clients notice shortly.
        for i in 1 2 3 4 5 6 7 8 9 10; do
            pids=$(_wine_prefix_pids "$pfx")
            [[ -n "$pids" ]] || break
            if [[ $i == 10 ]]; then
                # shellcheck disable=SC2086  # one pid per word
                kill -9 $pids 2>/dev/null || true
            fi
            sleep 0.1
        done
        _wine_server_dir_remove "$pfx" "$devino"
    fi
    if [[ "${ORVANE_KEEP_PREFIX:-0}" == 1 ]]; then
        echo "wine: kept prefix $pfx (run output in $dir/logs)" >&2
    else
        rm -rf "$dir"
    fi
    if [[ "${WINEPREFIX:-}" == "$pfx" ]]; then
        unset WINEPREFIX ORVANE_WINEPREFIX
    fi
    trap - EXIT INT TERM
}

_wine_require_prefix() {
    [[ -n "$_wine_run_dir" && -n "${WINEPREFIX:-}" ]] ||
        { echo "wine: call wine_prefix_new first" >&2; return 2; }
}

# Runs wine with stdin closed. Output never goes to a pipe: the first wine
# process of a server session hands its stdout/stderr to long-lived services.
_wine_exec() {
    local limit=${ORVANE_WINE_TIMEOUT:-0}
    if [[ "$limit" -gt 0 ]]; then
        local rc=0
        timeout --kill-after=5 "$limit" wine "$@" </dev/null || rc=$?
        if [[ $rc == 124 || $rc == 137 ]]; then
            echo "wine: $1 stopped after ORVANE_WINE_TIMEOUT=${limit}s" >&2
        fi
        return "$rc"
    else
        wine "$@" </dev/null
    fi
}

wine_run_exe() {
    _wine_require_prefix || return
    _wine_run_count=$((_wine_run_count + 1))
    local base="$_wine_run_dir/logs/run$_wine_run_count"
    WINE_LAST_STDOUT="$base.out"
    WINE_LAST_STDERR="$base.err"
    WINE_LAST_RC=0
    _wine_exec "$@" >"$WINE_LAST_STDOUT" 2>"$WINE_LAST_STDERR" || WINE_LAST_RC=$?
    export WINE_LAST_STDOUT WINE_LAST_STDERR WINE_LAST_RC
    return "$WINE_LAST_RC"
}

# Maps a Windows path to the prefix through dosdevices; each component is
# matched case-insensitively against what exists, the rest kept as given.
win_to_unix_path() {
    _wine_require_prefix || return
    local win=$1 drive rest cur part entry found
    if [[ ! "$win" =~ ^([A-Za-z]):(.*)$ ]]; then
        echo "win_to_unix_path: not a drive path: $win" >&2
        return 2
    fi
    drive=${BASH_REMATCH[1],,}
    rest=${BASH_REMATCH[2]}
    cur=$(cd "$WINEPREFIX/dosdevices/$drive:" 2>/dev/null && pwd -P) ||
        { echo "win_to_unix_path: no drive $drive: in prefix" >&2; return 1; }
    local -a parts
    IFS=/ read -r -a parts <<<"${rest//\\//}"
    for part in "${parts[@]}"; do
        [[ -n "$part" && "$part" != "." ]] || continue
        found=""
        if [[ -e "$cur/$part" ]]; then
            found=$part
        elif [[ -d "$cur" ]]; then
            for entry in "$cur"/* "$cur"/.[!.]*; do
                entry=${entry##*/}
                if [[ "${entry,,}" == "${part,,}" ]]; then
                    found=$entry
                    break
                fi
            done
        fi
        cur="${cur%/}/${found:-$part}"
    done
    printf '%s\n' "$cur"
}

# The profile folder is named after the Unix user, as Wine does.
wine_appdata_dir() {
    win_to_unix_path "C:\\users\\$(id -un)\\AppData\\Roaming"
}

_wine_reg() {
    _wine_require_prefix || return
    local out="$_wine_run_dir/logs/reg.out"
    _wine_exec reg "$@" >"$out" 2>&1 || return 1
    tr -d '\r' <"$out"
}

wine_reg_query_text() {
    _wine_require_prefix || return
    local key=$1 name=$2 out="$_wine_run_dir/logs/reg_export.reg"
    _wine_exec reg export "$key" 'C:\reg_export.reg' /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/reg_export.reg" | tr -d '\r' >"$out" || return 1
    rm -f "$WINEPREFIX/drive_c/reg_export.reg"
    NAME=$name python3 - "$out" <<'PY'
import os, re, sys
name = os.environ["NAME"].lower()
# The key's own values come first, before any subkey's section.
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
for line in lines[3:]:
    if line.startswith("["):
        break
    match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"', line)
    if match and match.group(1).lower() == name:
        print(re.sub(r'\\(.)', r'\1', match.group(2)))
        sys.exit(0)
sys.exit(1)
PY
}

wine_reg_exists() {
    _wine_reg query "$1" >/dev/null
}

wine_reg_query() {
    local key=$1 name=${2:-} out line
    if [[ -n "$name" ]]; then
        out=$(_wine_reg query "$key" /v "$name") || return 1
    else
        out=$(_wine_reg query "$key" /ve) || return 1
        name="(Default)"
    fi
    # reg.exe prints: 4 spaces, name, 4 spaces, type, 4 spaces, data.
    while IFS= read -r line; do
        # Value names are case-insensitive, as on Windows.
        if [[ "${line,,}" == "    ${name,,}    reg_"* ]]; then
            line=${line:$((${#name} + 12))}
            if [[ "$line" == *"    "* ]]; then
                printf '%s\n' "${line#*    }"
            else
                printf '\n'
            fi
            return 0
        fi
    done <<<"$out"
    return 1
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

assert_eq() {
    [[ "$1" == "$2" ]] ||
        fail "${3:-values differ}: expected [$1], got [$2]"
}

assert_file_exists() {
    [[ -f "$1" ]] || fail "file missing: $1"
}

assert_file_contains() {
    assert_file_exists "$1"
    grep -qF -- "$2" "$1" ||
        fail "$1 does not contain [$2]; it starts with:
$(head -c 2000 "$1")"
}

assert_reg_eq() {
    local got
    got=$(wine_reg_query "$1" "$2") || fail "registry value missing: $1 -> $2"
    assert_eq "$3" "$got" "registry $1 -> $2"
}

flip_middle_byte() {
    python3 - "$1" <<'PY'
import os, sys
path = sys.argv[1]
at = os.path.getsize(path) // 2
with open(path, "r+b") as f:
    f.seek(at)
    b = f.read(1)
    f.seek(at)
    f.write(bytes([b[0] ^ 1]))
PY
}

report_listener_start() {
    local dir=$1
    rm -f "$dir/ready"
    python3 "${ORVANE_SOURCE_DIR:?}/tools/report_listener/report_listener.py" \
        --host 127.0.0.1 --port 443 --out "$dir/reports.jsonl" --answer ok \
        --ready "$dir/ready" 2>"$dir/listener.err" &
    REPORT_LISTENER_PID=$!
    for _ in $(seq 100); do [[ -f $dir/ready ]] && return 0; sleep 0.1; done
    cat "$dir/listener.err" >&2
    fail "the report listener did not start"
}

report_listener_stop() {
    [[ -n ${REPORT_LISTENER_PID:-} ]] || return 0
    kill "$REPORT_LISTENER_PID" 2>/dev/null || true
    wait "$REPORT_LISTENER_PID" 2>/dev/null || true
    REPORT_LISTENER_PID=
}

report_copy_values() {
    python3 - "$1" <<'PY'
import sys
# Widths by the field table: "s" a text (length byte and bytes), else
# big-endian bytes. Fields 1-37, three zeros, 2, 5, the runtime group, 7,
# the extraction group.
layout = "sss88" + "11444" + "11414" + "14444" + "11111" + "11111" + "44444" + "44" \
         + "44444" + "44444" + "4" + "44444"
data = open(sys.argv[1], "rb").read()
at, out = 0, []
for kind in layout:
    if kind == "s":
        n = data[at]; out.append(data[at + 1:at + 1 + n].decode("latin-1")); at += 1 + n
    else:
        w = int(kind); out.append(str(int.from_bytes(data[at:at + w], "big"))); at += w
if at != len(data):
    sys.exit("%d bytes left over" % (len(data) - at))
print(",".join(out))
PY
}

# The first window of a new session starts the session's desktop process.
# When that start is slow (a loaded machine), the program that asked gets
# no window ("The explorer process failed to start"), and neither does any
# later one in that session. So a test whose programs' windows count brings
# the desktop up first, with a program of no importance, and replaces a
# session whose desktop failed.
wine_desktop_up() {
    local probe=${ORVANE_WINE_DESKTOP_PROBE:?the harness sets the desktop probe} rc=1
    for _ in 1 2 3 4 5; do
        rc=0
        wine_run_exe "$probe" || rc=$?
        [[ $rc == 0 ]] && return 0
        wineserver -k </dev/null >/dev/null 2>&1 || true
    done
    echo "wine: the session's desktop did not start: $(cat "$WINE_LAST_STDERR")" >&2
    return 1
}

# Wine's processes carry their Windows command line; the environment tells
# which prefix one belongs to, so a client another test runs at the same
# time is never taken for this test's.
wine_process_running() {
    local pid
    for pid in $(pgrep -f "$1"); do
        grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && return 0
    done
    return 1
}

# A Windows process that has ended may leave the host's process list a
# while later, however long the machine takes.
wine_process_gone() {
    local deadline=$((SECONDS + ${2:-60}))
    while wine_process_running "$1"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# The sample client writes a line to its marker log when it starts, before
# its window exists; a request to close it is posted to its windows, so a
# test that goes on to close it needs the window as well.
wine_start_client() {
    local exe="$1\\Bin\\Vela.exe" log=$WINEPREFIX/drive_c/ProgramData/OrvaneMarkers/Vela.exe.log
    shift
    local helper=${ORVANE_EXE_E2E_HELPER:?the harness sets the end-to-end helper}
    local pattern='Bin\\Vela\.exe' before=0 logged=0 deadline=$((SECONDS + 60))
    [[ -f $log ]] && before=$(wc -l <"$log")
    wine "$exe" "$@" </dev/null >/dev/null 2>&1 &
    while ((SECONDS < deadline)); do
        if ((logged)) || { [[ -f $log ]] && (($(wc -l <"$log") > before)); }; then
            logged=1
            wine_process_running "$pattern" && break
        fi
        sleep 0.1
    done
    ((logged)) || fail "the client did not start"
    wine_process_running "$pattern" || fail "the client started but no process of it is seen"
    wine "$helper" find Vela 60 </dev/null >/dev/null 2>&1 || fail "the client shows no window"
}
