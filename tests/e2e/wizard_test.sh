#!/usr/bin/env bash
# The skinned wizard walked as a person would, with real mouse and keyboard
# input (xdotool) under Xvfb, through a test flow document
# (tests/e2e/wizard/wizard_flow.xml) whose stand-in tasks play the checks and
# the installation around the pages. Screenshots of every window, at 96,
# 120, 144 and 192 DPI, go to $ORVANE_BUILD_DIR/wizard_screenshots/<dpi>/,
# with the frames of the step bar taken right after each page switch. It
# runs on an Xvfb of its own, large enough for the 192-DPI pages.
# The message box of every button set and the continue prompt
# (WIZARD_BOXES_EXE) are answered with the real Enter and Escape keys, and
# each box is measured as it shows on screen.
# Usage: wizard_test.sh WIZARD_DRIVER_EXE WIZARD_PROBE_EXE WIZARD_BOXES_EXE
set -euo pipefail
# An X server of its own: other tests' windows must not catch its clicks.
if [[ "${ORVANE_WIZARD_OWN_DISPLAY:-}" != 1 ]]; then
    export ORVANE_WIZARD_OWN_DISPLAY=1 ORVANE_FORCE_XVFB=1 ORVANE_XVFB_SCREEN=2048x1536x24
    exec bash "${ORVANE_SOURCE_DIR:?}/tests/wine/with_display.sh" bash "$0" "$@"
fi
# shellcheck source-path=SCRIPTDIR source=../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

driver=$1
probe=$2
boxes=$3
flow_unix="${ORVANE_SOURCE_DIR:?}/tests/e2e/wizard/wizard_flow.xml"
shots_root="${ORVANE_BUILD_DIR:?}/wizard_screenshots"

log_file=""
driver_pid=""
release=""
shots=""
dpi=96
# shellcheck source=wizard/wizard_lib.sh
source "$ORVANE_SOURCE_DIR/tests/e2e/wizard/wizard_lib.sh"

# The skin's frame edge: its dark blue border (a pixel of the stretched
# frame may blend it with the body), never the screen behind the window.
is_frame_edge() {
    local red green blue
    read -r red green blue <<<"$1"
    (( red < 150 && blue > red + 40 && blue > green ))
}

# The box on top, as it shows on screen: exactly |width| x |height|, all of
# it client area, its shape cut from that same rectangle, its frame's
# border visible on the left, right and bottom edges, the corner cut, and
# every shown button inside it, the row's rightmost one ScaleX(8) from the
# right edge and ScaleY(6) above the bottom.
check_box_geometry() {
    local width=$1 height=$2 client region id rect left top right bottom rightmost=0 row_bottom=0
    wait_window "$width" "$height"
    client=$(probe client) || fail "no box for its client area"
    assert_eq "$window_x $window_y $width $height" "$client" "client area of the box on screen"
    region=$(probe region)
    assert_eq "0 0 $width $height" "$region" "shape of the box"
    for id in "$IDC_MESSAGE_OK" "$IDC_MESSAGE_CANCEL" "$IDYES" "$IDNO" "$IDABORT" "$IDRETRY" \
        "$IDIGNORE" "$IDC_CONTINUE" "$IDCANCEL"; do
        rect=$(probe rect "$id") || continue
        read -r left top right bottom <<<"$rect"
        left=$((left - window_x)); right=$((right - window_x))
        top=$((top - window_y)); bottom=$((bottom - window_y))
        (( left >= 0 && top >= 0 && right <= width && bottom <= height )) ||
            fail "button $id at $left,$top-$right,$bottom outside the ${width}x${height} box"
        (( right > rightmost )) && { rightmost=$right; row_bottom=$bottom; }
    done
    local margin_x margin_y
    if [[ $width == 355 ]]; then margin_x=8; margin_y=6; else margin_x=$(scale 8); margin_y=$(scale 6); fi
    assert_eq $((width - margin_x)) "$rightmost" "right edge of the rightmost button"
    assert_eq $((height - margin_y)) "$row_bottom" "bottom of the button row"
    local at
    for at in "$((width - 1)) $((height / 2))" "0 $((height / 2))" \
        "$((width / 2)) $((height - 1))"; do
        # shellcheck disable=SC2086
        is_frame_edge "$(pixel $at)" || fail "no frame edge at $at of the box ($(pixel $at))"
    done
    ! is_frame_edge "$(pixel 0 0)" || fail "the box's top left corner is not cut"
    check_title_whole
    # The rightmost button's own border, not the white body behind it.
    at=$(pixel $((rightmost - 1)) $((row_bottom - $(scale 11))))
    [[ $at != "255 255 255" && $at != "0 0 0" ]] || fail "the rightmost button's edge does not show ($at)"
}

# Every button set answered with Enter, then with Escape, and the continue
# prompt likewise: the answers are the system message box's.
walk_boxes() {
    new_session
    if [[ $dpi != 96 ]]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
            </dev/null >/dev/null 2>&1
    fi
    use_shots_dir
    local answers="$WINEPREFIX/answers.txt" answers_win
    answers_win="Z:${answers//\//\\}"
    rm -f "$answers"
    wine "$boxes" "$answers_win" </dev/null >"$WINEPREFIX/boxes.out" 2>&1 &
    local boxes_pid=$! n=0 width height key expected i
    # set, answer to Enter, answer to Escape (IDOK 1 ... IDNO 7)
    local table=("0 1 1" "1 1 2" "2 4 3" "3 6 2" "4 6 7" "5 4 2" "9 1 2" "prompt 1 2")
    local row set enter escape
    for row in "${table[@]}"; do
        read -r set enter escape <<<"$row"
        if [[ $set == prompt ]]; then width=355; height=150; else width=$(scale 340); height=$(scale 150); fi
        for key in Return Escape; do
            n=$((n + 1))
            echo "== [$dpi] box $n (set $set): $key"
            check_box_geometry "$width" "$height"
            [[ $key == Return ]] && shot "box_set_$set" "$width" "$height"
            xdotool key "$key"
            for i in $(seq 600); do
                grep -q "^box $n answer" "$answers" 2>/dev/null && break
                sleep 0.1
            done
            expected=$enter
            [[ $key == Escape ]] && expected=$escape
            assert_eq "box $n answer $expected" "$(grep "^box $n answer" "$answers" | tr -d '\r')" \
                "set $set answered with $key"
        done
    done
    wait "$boxes_pid" || fail "the boxes' program failed"
    wine_prefix_drop
}

# A new prefix whose desktop is up before the programs the test watches
# make their windows: when a loaded machine starts it slowly, the first
# program's windows fail and no window of the session ever shows.
new_session() {
    wine_prefix_new
    wine_desktop_up || fail "the session's desktop did not start"
}

use_shots_dir() {
    shots="$shots_root/$dpi"
    # Each DPI's folder starts empty once per run of this script.
    if [[ " ${shots_cleared:-} " != *" $dpi "* ]]; then
        rm -rf "$shots"
        shots_cleared="${shots_cleared:-} $dpi"
    fi
    mkdir -p "$shots"
}

start_driver() {
    new_session
    if [[ $dpi != 96 ]]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
            </dev/null >/dev/null 2>&1
    fi
    log_file="$(wine_appdata_dir)/Orvane/Logs/vela_setup.log"
    use_shots_dir
    local flow_win
    flow_win="Z:${flow_unix//\//\\}"
    release="$WINEPREFIX/drive_c/release"
    wine "$driver" "--flow=$flow_win" --hold=1500 '--release=C:\release' "$@" </dev/null \
        >"$WINEPREFIX/driver.out" 2>"$WINEPREFIX/driver.err" &
    driver_pid=$!
}

wait_driver_exit() {
    local i
    for i in $(seq 600); do
        kill -0 "$driver_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$driver_pid" 2>/dev/null && fail "the wizard did not end"
    local rc=0
    wait "$driver_pid" || rc=$?
    assert_eq 0 "$rc" "exit code of the wizard"
}

# --- the walks -----------------------------------------------------------------

# Every page, forwards and backwards, the refusals, and the finish.
walk_everything() {
    local page_w page_h box_w box_h
    page_w=$(scale 540); page_h=$(scale 400)
    box_w=$(scale 340); box_h=$(scale 150)
    start_driver "$@"

    echo "== [$dpi] check-system window"
    wait_log 'skin loaded: 26 images, 2 slides'
    local geometry=""
    for _ in $(seq 50); do
        geometry=$(probe window) && break
        kill -0 "$driver_pid" 2>/dev/null || fail "the wizard ended before its first window"
        sleep 0.1
    done
    [[ -n $geometry ]] || fail "no check-system window appeared"
    window_x=$(cut -d' ' -f1 <<<"$geometry"); window_y=$(cut -d' ' -f2 <<<"$geometry")
    sleep 0.3
    shot check_system "$(cut -d' ' -f3 <<<"$geometry")" "$(cut -d' ' -f4 <<<"$geometry")"

    echo "== [$dpi] licence: next without agreement blinks and stays"
    wait_log 'wizard page 0 shown'
    wait_window "$page_w" "$page_h"
    check_page_client
    check_title_whole
    check_step_labels
    check_bottom_buttons "$IDCANCEL" "$IDC_NEXT" "$IDC_PREVIOUS"
    shot license "$page_w" "$page_h"
    local steps
    steps=$(step_label_rects)
    local agreement_bottom heading_top
    agreement_bottom=$(probe rect "$IDC_AGREEMENT" | cut -d' ' -f4)
    heading_top=$(probe rect "$IDC_HEADING" | cut -d' ' -f2)
    (( agreement_bottom <= heading_top )) ||
        fail "the agreement box (bottom $agreement_bottom) covers the heading (top $heading_top)"
    # A point of the agreement box right of its text: the band shows there.
    local banner_x banner_y before during after box
    box=$(probe control "$IDC_AGREEMENT") || fail "no agreement box"
    banner_x=$(scale 470); banner_y=$(( $(cut -d' ' -f2 <<<"$box") - window_y ))
    before=$(pixel "$banner_x" "$banner_y")
    click_control "$IDC_NEXT"
    # The band lights up and goes out again, as fast as the machine lets
    # the page's timer run.
    for _ in $(seq 100); do
        during=$(pixel "$banner_x" "$banner_y")
        [[ "$before" != "$during" ]] && break
    done
    [[ "$before" != "$during" ]] || fail "the agreement band did not light up ($before)"
    shot license_blink "$page_w" "$page_h"
    for _ in $(seq 300); do
        after=$(pixel "$banner_x" "$banner_y")
        [[ "$before" == "$after" ]] && break
        sleep 0.1
    done
    assert_eq "$before" "$after" "the band after the blink"
    assert_eq 0 "$(grep -c 'wizard page 1 shown' "$log_file" || true)" "pages shown after next without agreement"

    echo "== [$dpi] licence: with agreement Alt+N goes on; back and forward again"
    click_check_box "$IDC_AGREEMENT" 1
    # The access key: the keyboard hook gives the page dialog keys.
    switch_and_watch_steps directory 1 "$steps" xdotool key alt+n
    wait_log 'wizard page 1 shown'
    wait_window "$page_w" "$page_h"
    check_page_client
    check_title_whole
    check_step_labels
    check_bottom_buttons "$IDCANCEL" "$IDC_INSTALL" "$IDC_PREVIOUS"
    shot directory "$page_w" "$page_h"
    switch_and_watch_steps back_to_license 0 "$steps" click_control "$IDC_PREVIOUS"
    wait_log 'wizard page 0 shown' 2
    switch_and_watch_steps directory_again 1 "$steps" click_control "$IDC_NEXT"
    wait_log 'wizard page 1 shown' 2
    wait_window "$page_w" "$page_h"

    echo "== [$dpi] directory: an invalid path is refused with a message box"
    click_control "$IDC_INSTALL_PATH"
    xdotool key End shift+Home BackSpace type 'no drive here'
    click_control "$IDC_INSTALL"
    check_box_geometry "$box_w" "$box_h"
    shot message_box "$box_w" "$box_h"
    xdotool key Return
    wait_log 'test path check: no drive here invalid'
    wait_log 'wizard page 1 stays'
    wait_window "$page_w" "$page_h"

    echo "== [$dpi] directory: cancel asks; no keeps the page"
    click_control "$IDCANCEL"
    check_box_geometry "$box_w" "$box_h"
    shot cancel_question "$box_w" "$box_h"
    click_control "$IDNO"
    wait_log 'wizard page 1 stays' 2
    wait_window "$page_w" "$page_h"

    echo "== [$dpi] directory: a valid path goes to the progress page"
    click_control "$IDC_INSTALL_PATH"
    xdotool key End shift+Home BackSpace type 'C:\Program Files\Orvane\Vela2013'
    switch_and_watch_steps progress 2 "$steps" click_control "$IDC_INSTALL"
    wait_log 'wizard page 2 shown'
    wait_window "$page_w" "$page_h"
    check_page_client
    check_title_whole
    check_step_labels
    check_bottom_buttons "$IDCANCEL" "$IDC_INSTALL" "$IDC_PREVIOUS"
    shot progress "$page_w" "$page_h"
    wait_log 'test install: half way'
    # The bar fills as the page repaints; a loaded machine may take a while.
    local bar filled=0
    for _ in $(seq 300); do
        sleep 0.2
        bar=$(pixel "$(scale 100)" "$(( $(scale 361) + $(scale 10) / 2 ))")
        read -r red green blue <<<"$bar"
        if (( green > red + 40 && green > blue )); then filled=1; break; fi
    done
    shot progress_half "$page_w" "$page_h"
    (( filled )) || fail "the bar is not filled half way ($bar)"

    echo "== [$dpi] completed page"
    # The installation goes on from half way, and the page switches.
    switch_and_watch_steps completed 3 "$steps" touch "$release"
    wait_log 'wizard page 3 shown'
    wait_window "$page_w" "$page_h"
    check_page_client
    check_title_whole
    check_step_labels
    check_bottom_buttons "$IDC_FINISH" "$IDCANCEL" "$IDC_PREVIOUS"
    shot completed "$page_w" "$page_h"
    click_check_box "$IDC_NEW_FEATURES" 0
    click_control "$IDC_FINISH"
    wait_driver_exit
    assert_eq 1 "$(grep -c 'test result: NeedShowNewFeature=false' "$log_file")" "NeedShowNewFeature"
    assert_eq 1 "$(grep -c 'test result: NeedStartRunExe=true' "$log_file")" "NeedStartRunExe"
    assert_eq 1 "$(grep -c 'test result: InstallPath=C:\\Program Files\\Orvane\\Vela2013$' "$log_file")" \
        "InstallPath"
    assert_eq 1 "$(grep -c 'test result: CreateShortcutDesktop=1' "$log_file")" "CreateShortcutDesktop"
    assert_eq 1 "$(grep -c 'test result: CreateShortcutQuickLaunch=0' "$log_file")" \
        "CreateShortcutQuickLaunch"
}

echo "== message boxes, 96 and 120 DPI"
dpi=96
walk_boxes
dpi=120
walk_boxes

echo "== 96 DPI"
dpi=96
walk_everything
assert_eq 1 "$(grep -c 'test result: NeedRunExe=true' "$log_file")" "NeedRunExe"
wine_prefix_drop

echo "== 120 DPI, and an installation that needs a restart"
dpi=120
walk_everything --needrestart
assert_eq 1 "$(grep -c 'test result: NeedRunExe=false' "$log_file")" \
    "NeedRunExe when a restart is needed"
assert_eq 1 "$(grep -c 'WM_NEEDRESTART' "$log_file")" "the restart notice"
wine_prefix_drop

# The setup declares DPI awareness (setup_exe_e2e reads it from the manifest),
# so on a 150 % or 200 % screen the system reports these and the pages draw
# themselves 1.5 and 2 times as large.
for dpi in 144 192; do
    echo "== $dpi DPI"
    walk_everything
    wine_prefix_drop
done

echo "== cancel on the licence page, yes, ends the run"
dpi=96
start_driver
wait_log 'wizard page 0 shown'
wait_window "$(scale 540)" "$(scale 400)"
click_control "$IDCANCEL"
wait_window "$(scale 340)" "$(scale 150)"
click_control "$IDYES"
wait_driver_exit
assert_eq 0 "$(grep -c 'test result:' "$log_file" || true)" "results of a cancelled run"
grep -q 'flow ends' "$log_file" || grep -q 'TaskExit' "$log_file" ||
    echo "note: no end-of-flow line in the log"
echo "screenshots: $shots_root"
