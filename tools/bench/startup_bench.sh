#!/usr/bin/env bash
# Start-up benchmark: the time from starting the shipped setup (no switch,
# so with its wizard) until its first window, the check-system window, is on
# screen and painted, against the same for minimal_dialog (a plain dialog
# with a title and a button), both under the same Wine in one fresh prefix
# with a warm wineserver, runs interleaved. The setup runs with two
# payloads: the install benchmark's 73 MiB archive (shipped_setup_bench)
# and one FACTOR times its size (startup_setup_bench, the same files and
# stored noise: make_sized_payload.py), since the signature check hashes the
# whole image. first_paint.py measures every program the same way from
# outside (the X window of the process, its pixels read back from the
# screen, peak memory from /proc) and ends it; the wineserver is then
# restarted and warmed, so every run starts alike. Prints each run with the
# load average beside it, then per payload the medians and the verdict
# against the target (ratio at most 1.5).
#
# Usage: tools/bench/startup_bench.sh [FACTOR] [--files N] [--megabytes MIB]
#        [--seed N]   (from anywhere; needs the win32 preset configured;
#        FACTOR defaults to 4; the shape is the generated part of the payload,
#        see bench_lib.sh)
# Env: ORVANE_BENCH_REPS (timed runs of each, default 5), ORVANE_WINE_TEMPLATE_DIR
# (default build/win32).
set -euo pipefail

# The factor goes through the environment, which the script's run again
# under a display keeps.
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    export ORVANE_BENCH_FACTOR=$1
    shift
fi
factor=${ORVANE_BENCH_FACTOR:-4}
# shellcheck source=bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"
bench_start "${BASH_SOURCE[0]}" shared-network "$@"
reps=${ORVANE_BENCH_REPS:-5}
first_paint=$repo/tools/bench/first_paint.py
bench_select_payload
cmake -S "$repo" -B "$build" -DORVANE_STARTUP_BENCH_FACTOR="$factor" >/dev/null
cmake --build --preset win32 --target shipped_setup_bench startup_setup_bench minimal_dialog >/dev/null

wine_prefix_new
logs=$(dirname "$WINEPREFIX")/logs
bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
large=setup_x$factor
cp "$build/tools/bench/shipped_setup_bench.exe" "$bench/setup_x1.exe"
cp "$build/tools/bench/startup_setup_bench.exe" "$bench/$large.exe"
cp "$build/tools/bench/minimal_dialog.exe" "$bench/minimal_dialog.exe"
stemp=$(wine_appdata_dir)/Orvane/Vela/STemp

declare -A title=([setup_x1]='^OrvaneVela2013 安装向导$' [$large]='^OrvaneVela2013 安装向导$'
                  [dialog]='^Minimal dialog$')
declare -A exe=([setup_x1]='C:\bench\setup_x1.exe' [$large]="C:\\bench\\$large.exe"
                [dialog]='C:\bench\minimal_dialog.exe')

# A running, warmed-up wineserver: started and kept, with the prefix's
# services up, so that neither side pays for starting them.
warm_session() {
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Ends whatever the last run left running (the setup goes on with its checks
# after its first window) and what it left in the temp folder.
end_session() {
    wineserver -k || true
    wineserver -w
    rm -rf "$stemp"
}

declare -a results
run() {  # kind name
    local kind=$1 name=$2 line
    cat "$bench"/*.exe >/dev/null
    sync
    line=$(python3 "$first_paint" "$logs/$name.out" "${title[$kind]}" wine "${exe[$kind]}") ||
        fail "$name: $line (output in $logs/$name.out)"
    results+=("$kind $name $line")
    echo "$kind $name $line load=$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' /)" >&2
    end_session
    warm_session
}

warm_session
# Warm-up (not timed): the page cache and Wine's own first-run work.
run setup_x1 warmup_setup_x1
run "$large" "warmup_$large"
run dialog warmup_dialog
results=()

for ((i = 1; i <= reps; i++)); do
    if ((i % 2)); then order=(setup_x1 dialog "$large"); else order=("$large" dialog setup_x1); fi
    for kind in "${order[@]}"; do
        run "$kind" "${kind}_$i"
    done
done
end_session

echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in setup_x1 "$large"; do
    printf '%s\n' "${results[@]}" | grep -E "^($kind|dialog) " |
        python3 "$repo/tools/bench/ratio_summary.py" \
            --title "Start-up to the first painted window, $kind ($(du -m "$bench/$kind.exe" | cut -f1) MiB)" \
            --measured "$kind" --yardstick dialog --max-ratio 1.5 --max-extra-memory 8
done
