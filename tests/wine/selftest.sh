#!/usr/bin/env bash
# Checks the Wine test harness itself with Wine's own cmd.exe and reg.exe:
# fresh isolated prefixes, exit codes, output files, registry and path helpers.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-selftest.XXXXXX")
key='HKCU\Software\OrvaneSelftest'

echo "-- a fresh prefix from the template"
wine_prefix_new
first=$WINEPREFIX
assert_eq "$WINEPREFIX" "$ORVANE_WINEPREFIX" "ORVANE_WINEPREFIX"
[[ -f "$WINEPREFIX/system.reg" ]] || fail "prefix has no system.reg"
[[ ! -e "$WINEPREFIX/.orvane-template-complete" ]] || fail "template marker copied"
assert_eq "Noto Sans CJK SC" \
    "$(wine_reg_query 'HKCU\Software\Wine\Fonts\Replacements' 'Microsoft YaHei')" \
    "font replacement for Microsoft YaHei"

echo "-- exit codes and output files"
rc=0
wine_run_exe cmd /c exit 7 || rc=$?
assert_eq 7 "$rc" "exit code of cmd /c exit 7"
assert_eq 7 "$WINE_LAST_RC" "WINE_LAST_RC"
wine_run_exe cmd /c echo hello-out
assert_file_contains "$WINE_LAST_STDOUT" hello-out
# The template keeps Wine's default Windows version.
wine_run_exe cmd /c ver
assert_file_contains "$WINE_LAST_STDOUT" "Windows 6.1.7601"

echo "-- registry"
wine_run_exe reg add "$key" /v Str /t REG_SZ /d 'two words' /f
wine_run_exe reg add "$key" /v Num /t REG_DWORD /d 42 /f
wine_run_exe reg add "$key" /ve /t REG_SZ /d dflt /f
assert_reg_eq "$key" Str 'two words'
assert_reg_eq "$key" STR 'two words'
assert_reg_eq "$key" Num 0x2a
assert_eq dflt "$(wine_reg_query "$key")" "default value"
if wine_reg_query "$key" Missing >/dev/null; then fail "absent value reported"; fi
wine_reg_exists "$key" || fail "key not found"
if wine_reg_exists 'HKCU\Software\OrvaneNoSuchKey'; then fail "absent key reported"; fi
# The assertion itself must catch a wrong value.
if (assert_reg_eq "$key" Str other) 2>"$work/neg.err"; then
    fail "assert_reg_eq accepted a wrong value"
fi
assert_file_contains "$work/neg.err" "expected [other], got [two words]"

echo "-- paths"
appdata=$(wine_appdata_dir)
assert_eq "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming" "$appdata" "appdata"
wine_run_exe cmd /c 'echo in-appdata>%APPDATA%\Orvane-Selftest.txt'
assert_file_contains "$appdata/Orvane-Selftest.txt" in-appdata
mixed=$(win_to_unix_path "c:\\USERS\\$(id -un)\\appdata\\ROAMING\\orvane-selftest.TXT")
assert_eq "$appdata/Orvane-Selftest.txt" "$mixed" "case-insensitive path"
assert_eq "$WINEPREFIX/drive_c/windows/new dir/x" \
    "$(win_to_unix_path 'C:\Windows\new dir\x')" "path with a missing tail"

echo "-- a second prefix does not see the first one's changes"
wine_prefix_new
[[ ! -e "$first" ]] || fail "first prefix not removed: $first"
[[ "$WINEPREFIX" != "$first" ]] || fail "prefix path reused"
if wine_reg_exists "$key"; then fail "registry key leaked between prefixes"; fi
[[ ! -e "$(wine_appdata_dir)/Orvane-Selftest.txt" ]] || fail "file leaked between prefixes"
wine_prefix_drop

echo "-- wine_run.sh passes output and exit code through and cleans up"
rc=0
"$here/wine_run.sh" cmd /c 'echo pfx=%ORVANE_WINEPREFIX%& exit 5' \
    >"$work/run.out" 2>"$work/run.err" || rc=$?
assert_eq 5 "$rc" "wine_run.sh exit code"
run_pfx=$(tr -d '\r' <"$work/run.out" | sed -n 's/^pfx=//p')
[[ "$run_pfx" == */orvane-wine.*/prefix ]] || fail "exe did not see its prefix: [$run_pfx]"
[[ ! -e "$run_pfx" ]] || fail "wine_run.sh left its prefix: $run_pfx"
if env -u WINEPREFIX grep -lzxF "WINEPREFIX=$run_pfx" /proc/[0-9]*/environ 2>/dev/null; then
    fail "processes of $run_pfx still running"
fi

echo "-- ORVANE_KEEP_PREFIX=1 keeps the prefix and says where"
ORVANE_KEEP_PREFIX=1 "$here/wine_run.sh" cmd /c exit 0 >/dev/null 2>"$work/keep.err"
kept=$(sed -n 's/^wine: kept prefix \(.*\) (run output.*/\1/p' "$work/keep.err")
[[ -n "$kept" && -f "$kept/system.reg" ]] || fail "kept prefix not found: $(cat "$work/keep.err")"
rm -rf "$(dirname "$kept")"

rm -rf "$work"
echo "wine harness selftest: all checks passed"
