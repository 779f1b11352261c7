#!/usr/bin/env bash
# Extraction benchmark: the setup's own extraction of the generated payload
# (payload_setup_bench: the real extract callback, placement rules,
# uninstall record and progress) against `7zr.exe x` of the same archive,
# both under the same Wine in one fresh prefix, runs interleaved, page cache
# warm. Prints wall time and peak memory per run, then the medians and the
# verdict against the targets (wall-time ratio at most 1.10, peak memory at
# most 7zr's plus 16 MB).
#
# Usage: tools/bench/extract_bench.sh   (from anywhere; needs the win32
# preset configured and the deps built by scripts/deps.sh)
# Env: ORVANE_BENCH_REPS (timed runs of each, default 3), ORVANE_WINE_TEMPLATE_DIR
# (default build/win32).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$repo/build/win32
cd "$repo"  # for the build presets
if [[ -z "${DISPLAY:-}" ]]; then
    exec bash "$repo/tests/wine/with_display.sh" bash "$repo/tools/bench/extract_bench.sh" "$@"
fi
export ORVANE_WINE_TEMPLATE_DIR=${ORVANE_WINE_TEMPLATE_DIR:-$build}
export ORVANE_WINE_TIMEOUT=0
# shellcheck source=../../tests/wine/lib.sh
source "$repo/tests/wine/lib.sh"

reps=${ORVANE_BENCH_REPS:-3}
measure=$repo/tools/bench/measure.py
sevenzr=${ORVANE_7ZR:-$HOME/.cache/orvane-setup-deps/i686/bin/7zr.exe}
archive=$build/bench/bench_payload.7z
[[ -f $sevenzr ]] || fail "no $sevenzr: run scripts/deps.sh"

if [[ ! -f $archive ]]; then
    cmake --build --preset win32 --target orvane_payloads
    python3 "$repo/tools/bench/make_payload.py" --output-dir "$build/bench"
fi
cmake --build --preset win32 --target payload_setup_bench >/dev/null

wine_prefix_new
logs=$(dirname "$WINEPREFIX")/logs
bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$archive" "$bench/bench_payload.7z"
cp "$sevenzr" "$bench/7zr.exe"
cp "$build/tools/bench/payload_setup_bench.exe" "$bench/payload_setup_bench.exe"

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

# A warm session, so that neither side pays for starting the server.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1

# file count and total bytes of the trees given
tree_size() { find "$@" -type f -printf '%s\n' | awk '{n++; s+=$1} END {printf "%d %d\n", n, s}'; }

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
    cat "$bench"/*.exe "$bench/bench_payload.7z" >/dev/null
    sync
    if [[ $kind == setup ]]; then
        [[ ! -f $log ]] || before=$(($(wc -l <"$log") + 1))
        mkdir -p "$bench/$name"
        line=$(ORVANE_TEST_PROPERTIES="InstallPath=C:\\bench\\$name" \
            python3 "$measure" "$logs/$name.out" wine 'C:\bench\payload_setup_bench.exe' s)
    else
        line=$(python3 "$measure" "$logs/$name.out" \
            wine 'C:\bench\7zr.exe' x -y "-oC:\\bench\\$name" 'C:\bench\bench_payload.7z')
    fi
    [[ $line == rc=0\ * ]] || fail "$name: $line (output in $logs/$name.out)"
    if [[ $kind == setup ]]; then
        verify_setup "$name" "$before"
    elif [[ -n ${reference:-} ]]; then
        diff -r "$reference" "$bench/$name" >/dev/null || fail "$name differs from 7zr's first tree"
    fi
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
results=()

for ((i = 1; i <= reps; i++)); do
    if ((i % 2)); then order=(setup 7zr); else order=(7zr setup); fi
    for kind in "${order[@]}"; do
        run "$kind" "${kind}_$i"
        if [[ $kind == setup ]]; then clean_setup "setup_$i"; else rm -rf "$bench/7zr_$i"; fi
    done
done

printf '%s\n' "${results[@]}" | python3 "$repo/tools/bench/summary.py" "$reference_size"
