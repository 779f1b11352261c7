#!/usr/bin/env bash
# The progress page during a real installation, as the screen shows it: the
# shipped setup with a payload that takes seconds to extract, walked to its
# progress page with real clicks under an Xvfb of its own, and frames of the
# page taken from the click on Install until the installation has ended.
# Every frame must show the page's body painted (a slide, or while one
# slide gives way to the next, the status; never black); the status must
# show at once and stay, change to the registering title when the
# extraction ends, and the bar must grow while the files are extracted and
# again while the components are registered. The frames go to
# $ORVANE_BUILD_DIR/progress_screenshots/.
# Usage: progress_page_test.sh SETUP_EXE
set -euo pipefail
if [[ "${ORVANE_WIZARD_OWN_DISPLAY:-}" != 1 ]]; then
    export ORVANE_WIZARD_OWN_DISPLAY=1 ORVANE_FORCE_XVFB=1
    exec bash "${ORVANE_SOURCE_DIR:?}/tests/wine/with_display.sh" bash "$0" "$@"
fi
# shellcheck source=../../wine/lib.sh
source "${ORVANE_WINE_LIB:?}"

setup_exe=${1:?setup exe}
probe=${ORVANE_EXE_WIZARD_PROBE:?}
shots=${ORVANE_BUILD_DIR:?}/progress_screenshots
dpi=96
log_file=""
# shellcheck source=../wizard/wizard_lib.sh
source "$ORVANE_SOURCE_DIR/tests/e2e/wizard/wizard_lib.sh"
rm -rf "$shots"
mkdir -p "$shots"

trap 'report_listener_stop; wine_prefix_drop' EXIT
wine_prefix_new
wine_desktop_up || fail "the session's desktop did not start"
work=$(dirname "$WINEPREFIX")/logs
log_file="$(wine_appdata_dir)/Orvane/Logs/vela_setup.log"
report_listener_start "$work"
wine "$setup_exe" </dev/null >"$work/setup.out" 2>&1 &
setup_pid=$!

# The signature check and the system checks come first.
for _ in $(seq 1200); do
    grep -q 'wizard page 0 shown' "$log_file" 2>/dev/null && break
    kill -0 "$setup_pid" 2>/dev/null || fail "the setup ended before its licence page"
    sleep 0.1
done
wait_log 'wizard page 0 shown'
wait_window "$(scale 540)" "$(scale 400)"
click_check_box "$IDC_AGREEMENT" 1
click_control "$IDC_NEXT"
wait_log 'wizard page 1 shown'
wait_window "$(scale 540)" "$(scale 400)"
install_label=$(probe rect "$IDC_STEP_INSTALL") || fail "no install step label"
finish_label=$(probe rect "$IDC_STEP_FINISH") || fail "no finish step label"

echo "== the progress page while the files are extracted and registered"
click_control "$IDC_INSTALL" &
clicker=$!
"${ORVANE_PYTHON:?}" "$ORVANE_SOURCE_DIR/tests/e2e/wizard/screen_frames.py" progress \
    --shots "$shots" --page "$window_x,$window_y" --dpi "$dpi" \
    --install-label "${install_label// /,}" --finish-label "${finish_label// /,}" \
    --log "$log_file" --until 'wizard page 3 shown' ||
    fail "what the progress page showed (frames in $shots)"
wait "$clicker" || fail "the click on Install failed"
grep -q 'extract files succeeded' "$log_file" || fail "the extraction did not succeed"
grep -q 'registered .*VelaPlatform.exe' "$log_file" || fail "no component was registered"
tick() { sed -n "s/^\[[0-9]*:[0-9]*:[0-9/]*:\([0-9]*\):.*$1.*/\1/p" "$log_file" | head -n 1; }
shown=$(tick 'wizard page 2 shown')
echo "extraction ended $(( $(tick 'extract files succeeded') - shown )) ms and the installation" \
     "$(( $(tick 'wizard page 3 shown') - shown )) ms after the progress page was shown"

echo "== the installation ends"
wait_window "$(scale 540)" "$(scale 400)"
click_control "$IDC_FINISH"
for _ in $(seq 300); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$setup_pid" 2>/dev/null && fail "the setup did not end"
rc=0
wait "$setup_pid" || rc=$?
assert_eq 0 "$rc" "exit code of the setup"
echo "progress page: ok (frames in $shots)"
