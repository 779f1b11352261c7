#!/usr/bin/env bash
# Builds the shared template Wine prefix that every test copies, once.
# Parallel callers wait on a lock; a template without a current completion
# marker (left by a killed run, or made by another Wine or another version of
# this script) is rebuilt. Usage: make_template.sh [--force]
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

tpl=$(wine_template_path)
marker="$tpl/.orvane-template-complete"
# Wine's CJK-capable stand-in for fonts the wizard asks for by name.
cjk_family=${ORVANE_WINE_CJK_FONT:-Noto Sans CJK SC}

mkdir -p "$(dirname "$tpl")"
exec 9>"$tpl.lock"
flock -x 9

if [[ "${1:-}" != --force ]] && _wine_template_ok; then
    exit 0
fi

if ! fc-list : family | tr ',' '\n' | grep -qxF "$cjk_family"; then
    echo "make_template: font family '$cjk_family' not installed (Debian: fonts-noto-cjk)" >&2
    exit 1
fi

start=$(date +%s%N)
export WINEPREFIX="$tpl.new"
log="$tpl.log"

# Stops a half-made prefix's server (a killed build leaves it running) and
# removes the prefix.
drop_partial() {
    if [[ -d "$WINEPREFIX" ]]; then
        wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
        _wine_server_dir_remove "$WINEPREFIX" "$(stat -c '%d %i' "$WINEPREFIX")"
        rm -rf "$WINEPREFIX"
    fi
}
drop_partial
rm -rf "$tpl"
trap drop_partial EXIT

# Output goes to a file: services started now inherit it and live on. They
# must not inherit the lock descriptor, or the lock outlives this script.
if ! wineboot -i </dev/null >"$log" 2>&1 9>&-; then
    echo "make_template: wineboot -i failed; see $log" >&2
    exit 1
fi

# Font replacements apply only to families that are not installed, which
# is the case for these in a Debian Wine (no Wine font package needed).
reg_file="$WINEPREFIX/drive_c/orvane-fonts.reg"
{
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "Microsoft YaHei" "Microsoft YaHei UI" "微软雅黑" \
        "SimSun" "宋体" "Tahoma" "Microsoft Sans Serif" "Segoe UI"; do
        printf '"%s"="%s"\r\n' "$face" "$cjk_family"
    done
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg_file"
if ! wine regedit /S 'C:\orvane-fonts.reg' </dev/null >>"$log" 2>&1 9>&-; then
    echo "make_template: importing font replacements failed; see $log" >&2
    exit 1
fi
rm -f "$reg_file"
# Read back from the live server: the .reg files are written late.
wine reg query 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma \
    </dev/null >"$log.reg" 2>>"$log" 9>&- || true
if ! grep -qF "$cjk_family" "$log.reg"; then
    echo "make_template: font replacement not visible in the registry" >&2
    exit 1
fi
rm -f "$log.reg"

# Let the server flush the registry and exit, so the copy is complete.
wineserver -w 9>&-
_wine_server_dir_remove "$WINEPREFIX" "$(stat -c '%d %i' "$WINEPREFIX")"
mv "$tpl.new" "$tpl"
wine_template_stamp >"$marker"
trap - EXIT
echo "make_template: $tpl ready in $((($(date +%s%N) - start) / 1000000)) ms" >&2
