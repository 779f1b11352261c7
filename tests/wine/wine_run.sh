#!/usr/bin/env bash
# Test emulator: runs one Windows exe in a fresh Wine prefix copied from the
# shared template, passes its output and exit code through (a code other
# than 0 is also named on stderr), then stops the prefix's wineserver and
# deletes the prefix.
# Usage: wine_run.sh EXE [ARGS...]
# Env: ORVANE_KEEP_PREFIX=1 keeps the prefix (path printed on stderr);
#      ORVANE_WINE_TIMEOUT=N stops the exe after N seconds (exit 124);
#      WINEDEBUG overrides the default -all. The exe sees ORVANE_WINEPREFIX.
#      ORVANE_WINE_DESKTOP_PROBE (set by the harness for every test): the
#      session's desktop is brought up with it before the exe starts, so
#      that a window the exe makes never depends on how fast a loaded
#      machine starts the desktop's process.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [[ $# -lt 1 ]]; then
    echo "usage: $0 EXE [ARGS...]" >&2
    exit 2
fi

wine_prefix_new
if [[ -n ${ORVANE_WINE_DESKTOP_PROBE:-} ]] && ! wine_desktop_up; then
    wine_prefix_drop
    exit 1
fi
rc=0
# stdout/stderr pass straight through (ctest reads them through pipes); the
# Wine services that inherit them die with the server in wine_prefix_drop,
# so the pipes close when this script ends.
_wine_exec "$@" || rc=$?
# A program that ends early without a word (killed, crashed, or its
# wineserver gone) is told apart from a failed test in the output's tail.
if [[ $rc != 0 ]]; then
    server="gone"
    if wine_server_running; then server="still running"; fi
    echo "wine: $1 ended with exit code $rc after ${SECONDS} s; the prefix's wineserver was $server" >&2
fi
wine_prefix_drop
exit "$rc"
