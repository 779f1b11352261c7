#!/usr/bin/env bash
# Upgrade benchmark: the whole silent upgrade of the shipped setup over an
# installation of itself (shipped_setup_bench /s, the install benchmark's
# archive: 20 000 files and the sample product), with its rollback journal
# (the previous version moved aside, every change journaled, the asides
# deleted at the commit) against the same upgrade without one (a plain
# file where the journal folder goes: the run then deletes the previous
# version and journals nothing, as builds before the journal did). Same
# Wine, one prefix, runs interleaved; before every run the prefix goes back
# to the installed state (the server stopped, its files restored, the
# server started and warmed again). A report listener answers on
# 127.0.0.1:443 in a network namespace of the benchmark's own. Prints each
# run, then the medians and the verdict against the target (ratio at most
# 1.1).
#
# Usage: tools/bench/upgrade_bench.sh [--files N] [--megabytes MIB] [--seed N]
# (from anywhere; needs the win32 preset configured and the deps built by
# scripts/deps.sh; the shape of the generated payload as bench_lib.sh
# describes)
# Env: ORVANE_BENCH_REPS (timed runs of each, default 3), ORVANE_WINE_TEMPLATE_DIR
# (default build/win32), ORVANE_BENCH_FILES, ORVANE_BENCH_MEGABYTES,
# ORVANE_BENCH_SEED.
set -euo pipefail

# shellcheck source=bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"
bench_start "$(realpath "${BASH_SOURCE[0]}")" own-network "$@"

install_win='C:\Program Files\Orvane\Vela'

bench_select_payload
cmake --build --preset win32 --target shipped_setup_bench >/dev/null

wine_prefix_new
run_dir=$(dirname "$WINEPREFIX")
logs=$run_dir/logs
snapshot=$run_dir/snapshot
reports=$logs/reports.jsonl
trap 'report_listener_stop; wine_prefix_drop' EXIT
ORVANE_SOURCE_DIR=$repo report_listener_start "$logs"

bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$build/tools/bench/shipped_setup_bench.exe" "$bench/shipped_setup_bench.exe"

appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
install=$(win_to_unix_path "$install_win")
journals=$WINEPREFIX/drive_c/ProgramData/Orvane/Vela/Rollback

# file count and total bytes below |$1|, the record aside (it names the run)
installed_size_of() { find "$1" -type f ! -name Uninstall.xml -printf '%s\n' | awk '{n++; s+=$1} END {printf "%d %d\n", n, s}'; }

run_setup() {  # name; prints measure.py's line
    python3 "$measure" "$logs/$1.out" wine 'C:\bench\shipped_setup_bench.exe' /s
}

declare -a results
run() {  # kind (journal, deletes) name
    local kind=$1 name=$2 line before=1 run_log
    if [[ $kind == deletes ]]; then
        rm -rf "$journals"
        mkdir -p "$(dirname "$journals")"
        echo "not a folder" >"$journals"
    fi
    [[ ! -f $log ]] || before=$(($(wc -l <"$log") + 1))
    settle_before_run "$bench"/*.exe
    line=$(run_setup "$name")
    run_log=$(tail -n +"$before" "$log")
    printf '%s\n' "$run_log" >"$logs/$name.log"
    [[ $line == rc=0\ * ]] || fail "$name: $line (log in $logs/$name.log)"
    grep -q '\] flow ends at Exit_NotNeedReboot$' <<<"$run_log" ||
        fail "$name: the flow did not end at Exit_NotNeedReboot (log in $logs/$name.log)"
    if [[ $kind == deletes ]]; then
        grep -q 'no rollback journal for this run' <<<"$run_log" ||
            fail "$name: the run kept a journal (log in $logs/$name.log)"
    else
        grep -q 'no rollback journal for this run' <<<"$run_log" &&
            fail "$name: the run kept no journal (log in $logs/$name.log)"
        [[ -z $(find "$journals" -type f) ]] || fail "$name: a journal is left"
    fi
    [[ -z $(find "$install" -name '*.~rb*') ]] || fail "$name: moved-aside files are left"
    [[ $(installed_size_of "$install") == "$installed_size" ]] ||
        fail "$name: $(installed_size_of "$install") files/bytes installed, first installation: $installed_size"
    [[ -f $install/Uninstall.xml ]] || fail "$name: no uninstall record"
    results+=("$kind $name $line")
    echo "$kind $name $line" >&2
    restore_prefix
}

# The installation every upgrade starts from (not timed).
warm_session
line=$(run_setup first_install)
[[ $line == rc=0\ * ]] || fail "the first installation: $line"
installed_size=$(installed_size_of "$install")
take_snapshot

# Warm-up (not timed): the page cache and Wine's own first-run work.
run journal warmup_journal
run deletes warmup_deletes
results=()

for ((i = 1; i <= reps; i++)); do
    if ((i % 2)); then order=(journal deletes); else order=(deletes journal); fi
    for kind in "${order[@]}"; do
        run "$kind" "${kind}_$i"
    done
done

printf '%s\n' "${results[@]}" | python3 "$repo/tools/bench/ratio_summary.py" \
    --title "Silent upgrade with the rollback journal against the same upgrade without it" \
    --measured journal --yardstick deletes --max-ratio 1.1
