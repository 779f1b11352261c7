#!/usr/bin/env python3
"""Reads extract_bench.sh's result lines ("KIND NAME rc=.. wall=..
hwm_kb=.. anon_kb=.. cmdline=..") from standard input and prints the
table of medians and the verdict against the targets.

Usage: summary.py "FILES BYTES"   (the size of the extracted tree)
"""
import statistics
import sys

MAX_RATIO = 1.10
MAX_EXTRA_MIB = 16


def main():
    runs = {"setup": [], "7zr": []}
    processes = {}
    for line in sys.stdin:
        fields, _, command = line.rstrip("\n").partition(" cmdline=")
        kind, _, *pairs = fields.split()
        processes.setdefault(kind, command)
        values = dict(pair.split("=", 1) for pair in pairs)
        runs[kind].append((float(values["wall"]), int(values["hwm_kb"]) / 1024,
                           int(values["anon_kb"]) / 1024, float(values["cpu"])))
    files, size = (int(value) for value in sys.argv[1].split())
    setup = [statistics.median(run[i] for run in runs["setup"]) for i in range(4)]
    sevenzr = [statistics.median(run[i] for run in runs["7zr"]) for i in range(4)]

    print(f"\nExtraction of {files} files, {size / 2**20:.1f} MiB, "
          f"{len(runs['setup'])} timed runs of each (medians):")
    print(f"{'':26}{'setup':>10}{'7zr x':>10}{'difference':>12}")
    rows = (("wall time (s)", 0, "{:10.2f}"), ("peak resident (MiB)", 1, "{:10.1f}"),
            ("peak anonymous (MiB)", 2, "{:10.1f}"), ("CPU time (s)", 3, "{:10.2f}"))
    for label, i, form in rows:
        print(f"{label:26}" + form.format(setup[i]) + form.format(sevenzr[i]) +
              f"{setup[i] - sevenzr[i]:+12.2f}")
    for kind, values in runs.items():
        print(f"  {kind} wall times: " + ", ".join(f"{run[0]:.2f}" for run in values))
        print(f"  {kind} process measured: {processes[kind]}")

    def verdict(ok):
        return "met" if ok else "MISSED"

    ratio = setup[0] / sevenzr[0]
    print(f"\nwall-time ratio setup/7zr: {ratio:.3f} "
          f"(target <= {MAX_RATIO}: {verdict(ratio <= MAX_RATIO)})")
    for label, i in (("peak resident", 1), ("peak anonymous", 2)):
        extra = setup[i] - sevenzr[i]
        print(f"{label}: setup - 7zr = {extra:+.1f} MiB "
              f"(target <= +{MAX_EXTRA_MIB}: {verdict(extra <= MAX_EXTRA_MIB)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
