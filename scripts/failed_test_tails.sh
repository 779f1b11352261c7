#!/usr/bin/env bash
# Prints the last lines of every failed test's output from a build folder's
# ctest log. ctest prints a failure where it happens, often in the middle of
# a long run whose log is later shortened from both ends; repeated here, the
# lines that show how a test ended are the last of the log.
# Usage: failed_test_tails.sh BUILD_DIR [LINES]
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
lines=${2:-80}
[[ -f $log ]] || exit 0
awk -v keep="$lines" '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; n = 0; inside = 0; next }
    /^Output:$/ { inside = 1; getline; next }
    /^<end of output>$/ { inside = 0; next }
    inside { buf[n++ % keep] = $0; next }
    /^Test Failed/ {
        printf "== the last lines of %s\n", name
        for (i = (n > keep ? n - keep : 0); i < n; ++i) print buf[i % keep]
    }
' "$log"
