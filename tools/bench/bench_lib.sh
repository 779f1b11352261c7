# shellcheck shell=bash disable=SC2034,SC2154  # shares variables with the scripts that source it
# Sourced by the extraction, install and upgrade benchmarks: their common
# prelude (a network of their own where they need one, a display, the Wine
# test library), the payload shape they take and the helpers they share.
#
# Payload shape: --files N, --megabytes N (unpacked MiB), --seed N on the
# command line, or ORVANE_BENCH_FILES, ORVANE_BENCH_MEGABYTES,
# ORVANE_BENCH_SEED; by default 20 000 files, 200 MiB, seed 2013. Each shape
# is generated once (make_payload.py) into build/win32/bench/shapes/<shape>/
# and copied to build/win32/bench/bench_payload.7z, the archive the
# benchmarks' programs embed, when that holds another one.
#
# Use, at the top of a script:
#   source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"
#   bench_start SCRIPT_PATH own-network|shared-network "$@"
# bench_start execs the script again inside its own network namespace and
# display when needed, parses the shape and sources tests/wine/lib.sh; it
# sets repo, build, reps (from ORVANE_BENCH_REPS, default 3), measure,
# shape_files, shape_megabytes, shape_seed and shape_name.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$repo/build/win32
measure=$repo/tools/bench/measure.py

_bench_usage() {
    echo "usage: $(basename "$1") [--files N] [--megabytes MIB] [--seed N]" >&2
    exit 2
}

# Sets shape_* from the environment, then from the flags in "$@" (after the
# script's path).
bench_parse_shape() {
    local script=$1
    shift
    shape_files=${ORVANE_BENCH_FILES:-20000}
    shape_megabytes=${ORVANE_BENCH_MEGABYTES:-200}
    shape_seed=${ORVANE_BENCH_SEED:-2013}
    while (($#)); do
        case $1 in
            --files) shape_files=${2:-} ;;
            --megabytes) shape_megabytes=${2:-} ;;
            --seed) shape_seed=${2:-} ;;
            *) _bench_usage "$script" ;;
        esac
        (($# >= 2)) || _bench_usage "$script"
        shift 2
    done
    local value
    for value in "$shape_files" "$shape_megabytes" "$shape_seed"; do
        [[ $value =~ ^[0-9]+$ ]] || _bench_usage "$script"
    done
    shape_name=${shape_files}f_${shape_megabytes}m_s${shape_seed}
}

bench_start() {
    local script=$1 network=$2
    shift 2
    bench_parse_shape "$script" "$@"
    cd "$repo" || exit  # for the build presets
    # A network of its own, so that a report listener on port 443 neither
    # meets nor disturbs another one on this machine (the end-to-end tests').
    if [[ $network == own-network && "${ORVANE_BENCH_OWN_NETWORK:-}" != 1 ]]; then
        export ORVANE_BENCH_OWN_NETWORK=1
        # shellcheck disable=SC2016  # expanded by the inner shell
        exec unshare --net bash -c 'ip link set lo up && exec bash "$0" "$@"' "$script" "$@"
    fi
    if [[ -z "${DISPLAY:-}" ]]; then
        exec bash "$repo/tests/wine/with_display.sh" bash "$script" "$@"
    fi
    export ORVANE_WINE_TEMPLATE_DIR=${ORVANE_WINE_TEMPLATE_DIR:-$build}
    export ORVANE_WINE_TIMEOUT=0
    # shellcheck source=../../tests/wine/lib.sh
    source "$repo/tests/wine/lib.sh"
    reps=${ORVANE_BENCH_REPS:-3}
    echo "payload shape: $shape_files files, $shape_megabytes MiB unpacked, seed $shape_seed" >&2
}

# Makes the shape's archive if it is missing and puts it where the
# benchmarks' programs take it from.
bench_select_payload() {
    local shaped=$build/bench/shapes/$shape_name/bench_payload.7z
    local selected=$build/bench/bench_payload.7z
    if [[ ! -f $shaped ]]; then
        cmake --build --preset win32 --target orvane_payloads
        python3 "$repo/tools/bench/make_payload.py" --output-dir "$(dirname "$shaped")" \
            --files "$shape_files" --megabytes "$shape_megabytes" --seed "$shape_seed"
    fi
    # A fresh copy is newer than what was built from the previous one, so
    # the build embeds this one.
    cmp -s "$shaped" "$selected" || cp "$shaped" "$selected"
}

# A warm session, so that no run pays for starting the server.
warm_session() {
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Before each timed run: what earlier runs wrote goes to the disk, the page
# cache is dropped, and Wine's own files and |$@| are read back in.
# Creating many files soon after deleting many (the previous run's output)
# makes ext4 look at every recently deleted inode whose table block is still
# cached: on some kernels that doubled an extraction, charging each run for
# what the run before it left. Needs root; without it the cache stays, and
# a line says so once.
settle_before_run() {
    sync
    if [[ -w /proc/sys/vm/drop_caches ]]; then
        echo 1 >/proc/sys/vm/drop_caches
    elif [[ -z ${page_cache_kept:-} ]]; then
        page_cache_kept=1
        echo "note: not root, so the page cache is kept between runs" >&2
    fi
    wine cmd /c exit </dev/null >/dev/null 2>&1
    cat "$@" >/dev/null
}

# Stops the server and puts the prefix back as |snapshot| holds it (the
# bench folder with the exes and the archive stays), then warms up.
restore_prefix() {
    wineserver -k || true
    wineserver -w
    find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name drive_c -exec rm -rf {} +
    find "$WINEPREFIX/drive_c" -mindepth 1 -maxdepth 1 ! -name bench -exec rm -rf {} +
    cp -a "$snapshot/." "$WINEPREFIX/"
    warm_session
}

# Takes the prefix as it is now, the bench folder aside, as |snapshot|.
take_snapshot() {
    wineserver -k || true
    wineserver -w
    mv "$bench" "$run_dir/bench"
    cp -a "$WINEPREFIX" "$snapshot"
    mv "$run_dir/bench" "$bench"
    warm_session
}

# file count and total bytes of the trees given
tree_size() { find "$@" -type f -printf '%s\n' | awk '{n++; s+=$1} END {printf "%d %d\n", n, s}'; }
