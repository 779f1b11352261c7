# shellcheck shell=bash
# What the wizard's end-to-end tests share: control ids by name, the log,
# the probe's view of the windows on screen, real clicks (xdotool) and
# screenshots (ImageMagick), frames judged by screen_frames.py. Source it
# after setting:
#   probe     the wizard probe exe (tests/e2e/wizard/wizard_probe_main.cc)
#   log_file  the setup's log file
#   shots     the folder screenshots go to
#   dpi       the screen's DPI (96, 120, 144, 192)
# wait_window sets window_x and window_y. ORVANE_PYTHON names a Python 3
# with Pillow (the build's).

# The number of a control by its name in the setup's resource-id header, the
# one place the ids are written down.
resource_id() {
    awk -v name="$1" '$1 == "#define" && $2 == name { print $3; found = 1 }
        END { exit !found }' "$ORVANE_SOURCE_DIR/setup/resource_ids.h" ||
        fail "no resource id $1 in setup/resource_ids.h"
}
for name in IDC_TITLE IDC_AGREEMENT IDC_NEXT IDC_PREVIOUS IDC_INSTALL_PATH IDC_INSTALL IDC_NEW_FEATURES \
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
    for i in $(seq 600); do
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
    echo "--- the setup's log, last lines:" >&2
    tail -n 15 "$log_file" >&2 || true
    # The wizard test keeps the wizard's standard error there.
    if [[ -f ${WINEPREFIX:-}/driver.err ]]; then
        echo "--- its standard error, last lines:" >&2
        tail -n 15 "$WINEPREFIX/driver.err" >&2
    fi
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

# Every step label of the page on top shows its word (a hundred looks at most):
# some pixel of it is white (the current step) or dark navy (the others),
# colours the blue band never has (nor black, what an unpainted window
# shows).
check_step_labels() {
    local id at left top right bottom text
    for id in "$IDC_STEP_WELCOME" "$IDC_STEP_OPTIONS" "$IDC_STEP_INSTALL" "$IDC_STEP_FINISH"; do
        at=$(probe rect "$id") || fail "step label $id is not shown"
        read -r left top right bottom <<<"$at"
        for _ in $(seq 100); do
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


# The step labels of the page on top, welcome to finish, as screen_frames.py
# takes them: "L,T,R,B;L,T,R,B;...". They stand in the same place on
# every page.
step_label_rects() {
    local id at rects=""
    for id in "$IDC_STEP_WELCOME" "$IDC_STEP_OPTIONS" "$IDC_STEP_INSTALL" "$IDC_STEP_FINISH"; do
        at=$(probe rect "$id") || fail "step label $id is not shown"
        rects="${rects:+$rects;}${at// /,}"
    done
    echo "$rects"
}

# Switches the page with COMMAND... (run at once, in the background) and
# judges frames of the step bar from then on until the step |current| (0
# welcome, 1 options, 2 install, 3 finish) shows as the current one, and a
# few after: no label may show a black block or lose its word. |rects| from
# step_label_rects before the switch.
switch_and_watch_steps() {
    local name=$1 current=$2 rects=$3
    shift 3
    "$@" &
    local action=$!
    "${ORVANE_PYTHON:?}" "$ORVANE_SOURCE_DIR/tests/e2e/wizard/screen_frames.py" steps \
        --shots "$shots/frames" --name "$name" --labels "$rects" --current "$current" ||
        fail "the step bar after the switch to $name (frames in $shots/frames)"
    wait "$action" || fail "the switch to $name failed"
}

# The bottom row of the page on top, given right to left as the page lays
# it out: each shown button ScaleX(69) x ScaleY(22), the first ScaleX(7)
# from the right edge, the row's top ScaleY(29) above the bottom, ScaleX(5)
# apart (hidden ones keep their place). Screen coordinates of the probe.
check_bottom_buttons() {
    local right=$((window_x + $(scale 540) - $(scale 7))) top=$((window_y + $(scale 400) - $(scale 29)))
    local id at
    for id in "$@"; do
        if at=$(probe rect "$id"); then
            assert_eq "$((right - $(scale 69))) $top $right $((top + $(scale 22)))" "$at" \
                "[$dpi DPI] button $id"
        fi
        right=$((right - $(scale 69) - $(scale 5)))
    done
}

# The page on top is ScaleX(540) x ScaleY(400) in client pixels, read by
# the probe from its own process: 1.5 times its 96-DPI size at 144 DPI.
check_page_client() {
    local client
    client=$(probe client) || fail "no page for its client area"
    assert_eq "$window_x $window_y $(scale 540) $(scale 400)" "$client" "[$dpi DPI] client area of the page"
}

# The window title on top is whole: its label is as tall as the title font
# is at this DPI, so the last rows of the label show no text. A label too
# short cuts the words off at its bottom edge.
check_title_whole() {
    local left top right bottom dark
    read -r left top right bottom <<<"$(probe rect "$IDC_TITLE")" || fail "no title shown"
    dark=$(import -window root -crop "$((right - left))x2+$left+$((bottom - 2))" +repage \
        -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 && $3 + $4 + $5 < 300 { n++ } END { print n + 0 }')
    assert_eq 0 "$dark" "[$dpi DPI] text pixels in the last rows of the title (cut off)"
}

# Types |text| into edit control |id| as a person would, a character at a
# time, each read back from the field before the next. X has to map a key
# for a character no key has (the Chinese ones) before it is pressed; on a
# loaded machine Wine may take the press before the new mapping and the
# character is lost or comes out as another one. Such a character is
# typed again (what came instead removed first), up to five times.
type_text() {
    local id=$1 typed="" field char tries chars
    mapfile -t chars < <(LC_ALL=C.UTF-8 grep -o . <<<"$2")
    click_control "$id"
    xdotool key End shift+Home BackSpace
    for char in "${chars[@]}"; do
        for tries in 1 2 3 4 5; do
            xdotool type --delay 60 -- "$char"
            for _ in $(seq 20); do
                field=$(LC_ALL=C.UTF-8 probe text "$id") || fail "control $id is not shown"
                [[ $field != "$typed" ]] && break
            done
            [[ $field == "$typed$char" ]] && break
            for _ in $(seq 10); do
                [[ $field == "$typed" ]] && break
                xdotool key End BackSpace
                field=$(LC_ALL=C.UTF-8 probe text "$id") || fail "control $id is not shown"
            done
            [[ $field == "$typed" ]] || fail "typing '$char' left '$field' in control $id"
        done
        [[ $field == "$typed$char" ]] ||
            fail "'$char' did not arrive in control $id in $tries tries (field: '$field')"
        typed=$typed$char
    done
}
