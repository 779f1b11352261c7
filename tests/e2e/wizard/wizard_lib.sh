# shellcheck shell=bash
# What the wizard's end-to-end tests share: control ids by name, the log,
# the probe's view of the windows on screen, real clicks (xdotool) and
# screenshots (ImageMagick). Source it after setting:
#   probe     the wizard probe exe (tests/e2e/wizard/wizard_probe_main.cc)
#   log_file  the setup's log file
#   shots     the folder screenshots go to
#   dpi       the screen's DPI (96, 120)
# wait_window sets window_x and window_y.

# The number of a control by its name in the setup's resource-id header, the
# one place the ids are written down.
resource_id() {
    awk -v name="$1" '$1 == "#define" && $2 == name { print $3; found = 1 }
        END { exit !found }' "$ORVANE_SOURCE_DIR/setup/resource_ids.h" ||
        fail "no resource id $1 in setup/resource_ids.h"
}
for name in IDC_AGREEMENT IDC_NEXT IDC_PREVIOUS IDC_INSTALL_PATH IDC_INSTALL IDC_NEW_FEATURES \
    IDC_FINISH IDC_STEP_WELCOME IDC_STEP_OPTIONS IDC_STEP_INSTALL IDC_STEP_FINISH \
    IDCANCEL IDYES IDNO IDC_MESSAGE_OK IDC_MESSAGE_CANCEL IDABORT IDRETRY IDIGNORE \
    IDC_CONTINUE IDC_RUN_NOW IDC_AUTO_START IDC_HEADING; do
    value=$(resource_id "$name")
    printf -v "$name" '%s' "$value"
done

scale() { echo $(( ($1 * dpi * 2 + 96) / (96 * 2) )); }

# Waits until the log holds |count| (default 1) lines matching |pattern|.
wait_log() {
    local pattern=$1 count=${2:-1} i
    for i in $(seq 200); do
        if [[ -f "$log_file" ]] && (( $(grep -c -- "$pattern" "$log_file" || true) >= count )); then
            return 0
        fi
        sleep 0.1
    done
    fail "timed out waiting for log line '$pattern' (x$count)"
}

probe() {
    local out="$WINEPREFIX/probe.out"
    wine "$probe" "$@" </dev/null >"$out" 2>/dev/null || return 1
    tr -d '\r' <"$out"
}

# Waits for the top wizard window to be width x height (a page, a box).
wait_window() {
    local width=$1 height=$2 i geometry
    for i in $(seq 100); do
        if geometry=$(probe window) && [[ $(cut -d' ' -f3,4 <<<"$geometry") == "$width $height" ]]; then
            window_x=$(cut -d' ' -f1 <<<"$geometry")
            window_y=$(cut -d' ' -f2 <<<"$geometry")
            sleep 0.3  # let it paint
            return 0
        fi
        sleep 0.1
    done
    import -window root "$shots/failure.png" || true
    fail "no ${width}x${height} wizard window appeared (last: ${geometry:-none}; screen in $shots/failure.png)"
}

click_control() {
    local at
    at=$(probe control "$1") || fail "control $1 is not shown"
    # The pause lets Wine see the pointer arrive before the press, or the
    # press can go to where the pointer was.
    # shellcheck disable=SC2086
    xdotool mousemove $at sleep 0.15 click 1
    sleep 0.3
}

# Every step label of the page on top shows its word within two seconds:
# some pixel of it is white (the current step) or dark navy (the others),
# colours the blue band never has (nor black, what an unpainted window
# shows).
check_step_labels() {
    local id at left top right bottom text
    for id in "$IDC_STEP_WELCOME" "$IDC_STEP_OPTIONS" "$IDC_STEP_INSTALL" "$IDC_STEP_FINISH"; do
        at=$(probe rect "$id") || fail "step label $id is not shown"
        read -r left top right bottom <<<"$at"
        for _ in $(seq 20); do
            text=$(import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" \
                +repage -depth 8 txt:- |
                awk -F'[(),]' 'NR > 1 && (($3 > 200 && $4 > 200) || ($4 < 100 && $5 > 80)) { n++ }
                     END { print n + 0 }')
            (( text > 0 )) && break
            sleep 0.1
        done
        (( text > 0 )) || fail "step label $id shows no word"
    done
}

# Clicks check box |id| and waits until it shows |state| (1 checked, 0 not).
click_check_box() {
    local id=$1 state=$2 i
    click_control "$id"
    for i in $(seq 20); do
        [[ "$(probe checked "$id")" == "$state" ]] && return 0
        sleep 0.1
    done
    fail "check box $id did not become $state"
}

shot() {
    local name=$1 width=$2 height=$3
    import -window root -crop "${width}x${height}+${window_x}+${window_y}" +repage \
        "$shots/$name.png"
}

# "r g b" of the screen pixel at window coordinates (x, y).
pixel() {
    import -window root -crop "1x1+$((window_x + $1))+$((window_y + $2))" +repage \
        -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

