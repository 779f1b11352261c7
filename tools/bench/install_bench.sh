#!/usr/bin/env bash
# Install benchmark: the whole silent run of the shipped setup
# (shipped_setup_bench /s: checks, extraction, registry, registration,
# shortcuts, companions, report, clean-up) against the extraction alone of
# the same archive (payload_setup_install_bench /s: payload_setup_bench, as
# extract_bench.sh runs it, with this archive), under the same Wine in one
# prefix, runs interleaved. The archive (make_install_payload.py) is the
# generated payload with the sample product's own files beside the
# generated ones, so that the whole run registers, links and copies real
# programs. Both install into the shipped
# folder; after every run the prefix goes back to the state before the
# first (the server stopped, its files restored, the server started and
# warmed again), so every run installs afresh into empty folders. A report
# listener answers on 127.0.0.1:443, so the report never waits for a
# time-out; the benchmark runs in a network namespace of its own (unshare,
# as root), so the port is its own. Prints each run, then the medians and
# the verdict against the target (ratio at most 1.2).
#
# Usage: tools/bench/install_bench.sh [--files N] [--megabytes MIB] [--seed N]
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

sevenzr=${ORVANE_7ZR:-$HOME/.cache/orvane-setup-deps/i686/bin/7zr.exe}
archive=$build/bench/bench_install_payload.7z
product=$build/sample_product/payload101
install_win='C:\Program Files\Orvane\Vela'
[[ -f $sevenzr ]] || fail "no $sevenzr: run scripts/deps.sh"

bench_select_payload
cmake --build --preset win32 --target shipped_setup_bench payload_setup_install_bench >/dev/null

wine_prefix_new
run_dir=$(dirname "$WINEPREFIX")
logs=$run_dir/logs
snapshot=$run_dir/snapshot
reports=$logs/reports.jsonl
trap 'report_listener_stop; wine_prefix_drop' EXIT
ORVANE_SOURCE_DIR=$repo report_listener_start "$logs"

bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$archive" "$bench/bench_payload.7z"
cp "$sevenzr" "$bench/7zr.exe"
cp "$build/tools/bench/shipped_setup_bench.exe" "$bench/shipped_setup_bench.exe"
cp "$build/tools/bench/payload_setup_install_bench.exe" "$bench/payload_setup_bench.exe"

appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
# Where both put each top-level folder of the payload; "SysDir" goes to the
# setup's temp folder, which the whole run clears at its end.
declare -A destination=(
    [Files]=$(win_to_unix_path "$install_win")
    ["Application Data"]=$appdata
    [LocalAppData]=$(dirname "$appdata")/Local
    [Common]="$WINEPREFIX/drive_c/Program Files/Common Files"
)

# The generated folders below <top>/Orvane, from the reference tree (the
# product's own, where the setup also keeps its temp folder and log, are
# checked by what the whole run does with them).
generated() {
    (cd "$reference/$1/Orvane" && ls -1) |
        grep -vxF -f <(ls -1 "$product/$1/Orvane" 2>/dev/null || true) || true
}

# The generated folders: in the reference tree (|$1| = ref) or where the
# runs put them.
generated_dirs() {
    local top child
    for top in "${!destination[@]}"; do
        while IFS= read -r child; do
            if [[ $1 == ref ]]; then
                printf '%s\n' "$reference/$top/Orvane/$child"
            else
                printf '%s\n' "${destination[$top]}/Orvane/$child"
            fi
        done < <(generated "$top")
    done
}

# Checks that run $1 placed exactly the reference's files.
verify_placed() {
    local top child
    for top in "${!destination[@]}"; do
        while IFS= read -r child; do
            diff -r "$reference/$top/Orvane/$child" "${destination[$top]}/Orvane/$child" \
                >/dev/null || fail "$1: $top/Orvane/$child differs from 7zr's"
        done < <(generated "$top")
    done
    local -a placed
    mapfile -t placed < <(generated_dirs placed)
    [[ $(tree_size "${placed[@]}") == "$reference_size" ]] ||
        fail "$1: $(tree_size "${placed[@]}") files/bytes, 7zr: $reference_size"
    [[ -f ${destination[Files]}/Uninstall.xml ]] || fail "$1: no uninstall record"
    cmp -s "$product/Files/Bin/Vela.exe" "${destination[Files]}/Bin/Vela.exe" ||
        fail "$1: the product's client is not in place"
}

declare -a results
run() {  # kind name
    local kind=$1 name=$2 line before=1 run_log requests_before=0
    [[ ! -f $log ]] || before=$(($(wc -l <"$log") + 1))
    [[ ! -f $reports ]] || requests_before=$(wc -l <"$reports")
    settle_before_run "$bench"/*.exe "$bench/bench_payload.7z"
    if [[ $kind == shipped ]]; then
        line=$(python3 "$measure" "$logs/$name.out" wine 'C:\bench\shipped_setup_bench.exe' /s)
    else
        line=$(ORVANE_TEST_PROPERTIES="InstallPath=$install_win" \
            python3 "$measure" "$logs/$name.out" wine 'C:\bench\payload_setup_bench.exe' /s)
    fi
    run_log=$(tail -n +"$before" "$log")
    printf '%s\n' "$run_log" >"$logs/$name.log"
    [[ $line == rc=0\ * ]] || fail "$name: $line (log in $logs/$name.log)"
    if [[ $kind == shipped ]]; then
        grep -q '\] flow ends at Exit_NotNeedReboot$' <<<"$run_log" ||
            fail "$name: the flow did not end at Exit_NotNeedReboot (log in $logs/$name.log)"
        (( $(wc -l <"$reports") > requests_before )) || fail "$name: no report arrived"
        ! grep -E 'not found, not registered|target file not exist' <<<"$run_log" ||
            fail "$name: a program to register or link was missing"
        [[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvane软件/Vela2013/OrvaneVela.lnk" ]] ||
            fail "$name: no menu shortcut"
    else
        grep -q "extract files succeeded" <<<"$run_log" ||
            fail "$name: no \"extract files succeeded\" in the log"
    fi
    verify_placed "$name"
    results+=("$kind $name $line")
    echo "$kind $name $line" >&2
    restore_prefix
}

warm_session
# 7zr's tree is the reference every run is compared with (not timed).
wine "$bench/7zr.exe" x -y '-oC:\bench\ref' 'C:\bench\bench_payload.7z' </dev/null \
    >"$logs/7zr.out" 2>&1 || fail "7zr failed: $(tail -n 5 "$logs/7zr.out")"
reference=$bench/ref
mapfile -t reference_dirs < <(generated_dirs ref)
reference_size=$(tree_size "${reference_dirs[@]}")
take_snapshot

# Warm-up (not timed): the page cache and Wine's own first-run work.
run shipped warmup_shipped
run extract warmup_extract
results=()

for ((i = 1; i <= reps; i++)); do
    if ((i % 2)); then order=(shipped extract); else order=(extract shipped); fi
    for kind in "${order[@]}"; do
        run "$kind" "${kind}_$i"
    done
done

printf '%s\n' "${results[@]}" | python3 "$repo/tools/bench/ratio_summary.py" \
    --title "Whole silent install against the extraction alone" \
    --measured shipped --yardstick extract --max-ratio 1.2
