#!/usr/bin/env bash
# Runs a command with an X display, so every wineserver it starts can make
# windows. Starts a private Xvfb when DISPLAY is unset or ORVANE_FORCE_XVFB=1,
# its screen ORVANE_XVFB_SCREEN (default 1024x768x24).
# Usage: with_display.sh COMMAND [ARGS...]; exits with the command's code.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi
if [[ -n "${DISPLAY:-}" && "${ORVANE_FORCE_XVFB:-0}" != 1 ]]; then
    exec "$@"
fi

fd_file=$(mktemp "${TMPDIR:-/tmp}/orvane-xvfb.XXXXXX")
xvfb_pid=""
# shellcheck disable=SC2317  # called from the EXIT trap
stop_xvfb() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    rm -f "$fd_file"
}
trap stop_xvfb EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# -displayfd lets Xvfb pick a free display itself and report it when it is
# ready to accept clients, which avoids racing other X servers for a number.
Xvfb -displayfd 3 -screen 0 "${ORVANE_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fd_file" \
    </dev/null >/dev/null 2>"$fd_file.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$fd_file" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null ||
        { echo "with_display: Xvfb failed: $(cat "$fd_file.log")" >&2; exit 1; }
    sleep 0.05
done
display=$(tr -d '[:space:]' <"$fd_file")
rm -f "$fd_file.log"
if [[ -z "$display" ]]; then
    echo "with_display: Xvfb reported no display number" >&2
    exit 1
fi
export DISPLAY=":$display"

rc=0
"$@" || rc=$?
exit "$rc"
