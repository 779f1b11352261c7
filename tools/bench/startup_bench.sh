#!/usr/bin/env bash
# Start-up benchmark: the time from starting the shipped setup (no switch,
# so with its wizard) until its first window, the check-system window, is on
# screen and painted, against the same for minimal_dialog (a plain dialog
# with a title and a button), both under the same Wine in one fresh prefix
# with a warm wineserver, runs interleaved. first_paint.py measures both the
# same way from outside (the X window of the process, its pixels read back
# from the screen) and ends the program; the wineserver is then restarted
# and warmed, so every run starts alike. Prints each run, then the medians
# and the verdict against the target (ratio at most 1.5).
#
# Usage: tools/bench/startup_bench.sh   (from anywhere; needs the win32
# preset configured)
# Env: ORVANE_BENCH_REPS (timed runs of each, default 5), ORVANE_WINE_TEMPLATE_DIR
# (default build/win32).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$repo/build/win32
cd "$repo"  # for the build presets
if [[ -z "${DISPLAY:-}" ]]; then
    exec bash "$repo/tests/wine/with_display.sh" bash "$repo/tools/bench/startup_bench.sh" "$@"
fi
export ORVANE_WINE_TEMPLATE_DIR=${ORVANE_WINE_TEMPLATE_DIR:-$build}
export ORVANE_WINE_TIMEOUT=0
# shellcheck source=../../tests/wine/lib.sh
source "$repo/tests/wine/lib.sh"

reps=${ORVANE_BENCH_REPS:-5}
first_paint=$repo/tools/bench/first_paint.py
cmake --build --preset win32 --target OrvaneVela2013Setup minimal_dialog >/dev/null

wine_prefix_new
logs=$(dirname "$WINEPREFIX")/logs
bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$build/setup/runner/OrvaneVela2013Setup.exe" "$bench/setup.exe"
cp "$build/tools/bench/minimal_dialog.exe" "$bench/minimal_dialog.exe"
stemp=$(wine_appdata_dir)/Orvane/Vela/STemp

declare -A title=([setup]='^OrvaneVela2013 安装向导$' [dialog]='^Minimal dialog$')
declare -A exe=([setup]='C:\bench\setup.exe' [dialog]='C:\bench\minimal_dialog.exe')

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
    echo "$kind $name $line" >&2
    end_session
    warm_session
}

warm_session
# Warm-up (not timed): the page cache and Wine's own first-run work.
run setup warmup_setup
run dialog warmup_dialog
results=()

for ((i = 1; i <= reps; i++)); do
    if ((i % 2)); then order=(setup dialog); else order=(dialog setup); fi
    for kind in "${order[@]}"; do
        run "$kind" "${kind}_$i"
    done
done
end_session

printf '%s\n' "${results[@]}" | python3 "$repo/tools/bench/ratio_summary.py" \
    --title "Start-up to the first painted window" \
    --measured setup --yardstick dialog --max-ratio 1.5
