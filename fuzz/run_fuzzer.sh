#!/usr/bin/env bash
# Runs a fuzz target briefly over a fresh corpus folder seeded from the
# shipped documents: run_fuzzer.sh FUZZER CORPUS RUNS [SEED_FILE...].
# Inputs it finds stay in CORPUS (inside the build folder).
set -euo pipefail
fuzzer=$1 corpus=$2 runs=$3
shift 3
rm -rf "$corpus"
mkdir -p "$corpus"
for seed in "$@"; do
    cp "$seed" "$corpus/$(basename "$seed")"
done
# -timeout: an input that takes seconds is a hang, the fault class these
# readers had (a vmodule pattern ran for minutes).
# What breaks a property is kept beside the corpus folder.
exec "$fuzzer" -runs="$runs" -seed=1 -timeout=10 \
    -artifact_prefix="$(dirname "$corpus")/" "$corpus"
