#!/usr/bin/env bash
# Extraction benchmark: the setup's own extraction of the generated payload
# (payload_setup_bench: the real extract callback, placement rules,
# uninstall record and progress) against `7zr.exe x` of the same archive and
# against `7zr.exe t` (decoding alone, nothing written: the limit any
# extraction can reach), all under the same Wine in one fresh prefix, runs
# interleaved, page cache warm. Prints wall time and peak memory per run,
# the ratios of each round, then the medians and the verdict against the
# targets (setup/7zr x at most 1.10, setup/7zr t at most 1.5, peak memory
# at most 7zr x's plus 16 MiB).
#
# Usage: tools/bench/extract_bench.sh [--files N] [--megabytes MIB] [--seed N]
# (from anywhere; needs the win32 preset configured and the deps built by
# scripts/deps.sh; the payload shape as bench_lib.sh describes)
# Env: ORVANE_BENCH_REPS (timed runs of each, default 3), ORVANE_WINE_TEMPLATE_DIR
# (default build/win32), ORVANE_BENCH_FILES, ORVANE_BENCH_MEGABYTES,
# ORVANE_BENCH_SEED, ORVANE_BENCH_SETUP_EXE (the setup measured, default the
# payload_setup_bench just built).
set -euo pipefail

# shellcheck source=bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"
bench_start "$(realpath "${BASH_SOURCE[0]}")" shared-network "$@"

sevenzr=${ORVANE_7ZR:-$HOME/.cache/orvane-setup-deps/i686/bin/7zr.exe}
archive=$build/bench/bench_payload.7z
[[ -f $sevenzr ]] || fail "no $sevenzr: run scripts/deps.sh"

bench_select_payload
cmake --build --preset win32 --target payload_setup_bench >/dev/null
# Another build of the same program (with the same shape's archive), to
# compare builds: ORVANE_BENCH_SETUP_EXE.
setup_exe=${ORVANE_BENCH_SETUP_EXE:-$build/tools/bench/payload_setup_bench.exe}

wine_prefix_new
logs=$(dirname "$WINEPREFIX")/logs
bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$archive" "$bench/bench_payload.7z"
cp "$sevenzr" "$bench/7zr.exe"
cp "$setup_exe" "$bench/payload_setup_bench.exe"

appdata=$(wine_appdata_dir)
log=$appdata/Orvane/Logs/vela_setup.log
# Where the setup puts each top-level folder of the payload.
declare -A destination=(
    [Files]=INSTALL
    ["Application Data"]=$appdata
    [LocalAppData]=$(dirname "$appdata")/Local
    [Common]="$WINEPREFIX/drive_c/Program Files/Common Files"
    [SysDir]=$appdata/Orvane/Vela/STemp/KZLumo2052~0
)

warm_session

# The generated folders below <top>/Orvane, from the reference tree.
generated() { (cd "$reference/$1/Orvane" && ls -1); }

# The places where the setup's run $1 put the generated folders.
setup_outputs() {
    local top child dest
    for top in "${!destination[@]}"; do
        [[ -d $reference/$top ]] || continue
        dest=${destination[$top]}
        [[ $dest != INSTALL ]] || dest=$bench/$1
        while IFS= read -r child; do
            printf '%s\n' "$dest/Orvane/$child"
        done < <(generated "$top")
    done
}

# Checks that the setup's run $1 placed exactly the reference's files.
verify_setup() {
    local top child dest
    grep -q "extract files succeeded" <(tail -n +"$2" "$log") ||
        fail "setup run $1: no \"extract files succeeded\" in the log"
    for top in "${!destination[@]}"; do
        [[ -d $reference/$top ]] || continue
        dest=${destination[$top]}
        [[ $dest != INSTALL ]] || dest=$bench/$1
        while IFS= read -r child; do
            diff -r "$reference/$top/Orvane/$child" "$dest/Orvane/$child" >/dev/null ||
                fail "setup run $1: $top/Orvane/$child differs from 7zr's"
        done < <(generated "$top")
    done
    local -a outputs
    mapfile -t outputs < <(setup_outputs "$1")
    [[ $(tree_size "${outputs[@]}") == "$reference_size" ]] ||
        fail "setup run $1: $(tree_size "${outputs[@]}") files/bytes, 7zr: $reference_size"
    [[ -f $bench/$1/Uninstall.xml ]] || fail "setup run $1: no uninstall record"
}

clean_setup() {
    local -a outputs
    mapfile -t outputs < <(setup_outputs "$1")
    rm -rf "${outputs[@]}" "${bench:?}/$1"
}

declare -a results
run() {  # kind name
    local kind=$1 name=$2 line before=1
    settle_before_run "$bench"/*.exe "$bench/bench_payload.7z"
    if [[ $kind == setup ]]; then
        [[ ! -f $log ]] || before=$(($(wc -l <"$log") + 1))
        mkdir -p "$bench/$name"
        line=$(ORVANE_TEST_PROPERTIES="InstallPath=C:\\bench\\$name" \
            python3 "$measure" "$logs/$name.out" wine 'C:\bench\payload_setup_bench.exe' s)
    elif [[ $kind == 7zr ]]; then
        line=$(python3 "$measure" "$logs/$name.out" \
            wine 'C:\bench\7zr.exe' x -y "-oC:\\bench\\$name" 'C:\bench\bench_payload.7z')
    else
        line=$(python3 "$measure" "$logs/$name.out" \
            wine 'C:\bench\7zr.exe' t 'C:\bench\bench_payload.7z')
    fi
    [[ $line == rc=0\ * ]] || fail "$name: $line (output in $logs/$name.out)"
    if [[ $kind == setup ]]; then
        verify_setup "$name" "$before"
    elif [[ $kind == 7zr_t ]]; then
        grep -q '^Everything is Ok' "$logs/$name.out" || fail "$name: the test did not pass"
    elif [[ -n ${reference:-} ]]; then
        diff -r "$reference" "$bench/$name" >/dev/null || fail "$name differs from 7zr's first tree"
    fi
    # The load average beside each run: the machine is shared.
    line="load=$(cut -d' ' -f1 /proc/loadavg) $line"
    results+=("$kind $name $line")
    echo "$kind $name $line" >&2
}

# Warm-up (not timed): 7zr's tree is the reference the setup's runs are
# compared with.
run 7zr ref
reference=$bench/ref
reference_size=$(tree_size "$reference")
run setup warmup
clean_setup warmup

run 7zr_t warmup_t
results=()

# Each round starts with another of the three.
kinds=(setup 7zr 7zr_t)
for ((i = 1; i <= reps; i++)); do
    first=$(((i - 1) % 3))
    order=("${kinds[@]:first}" "${kinds[@]:0:first}")
    for kind in "${order[@]}"; do
        run "$kind" "${kind}_$i"
        case $kind in
            setup) clean_setup "setup_$i" ;;
            7zr) rm -rf "$bench/7zr_$i" ;;
        esac
    done
done

printf '%s\n' "${results[@]}" | python3 "$repo/tools/bench/summary.py" "$reference_size"
