#!/usr/bin/env python3
"""Reads extract_bench.sh's result lines ("KIND KIND_ROUND rc=.. wall=..
cpu=.. hwm_kb=.. anon_kb=.. cmdline=..", KIND setup, 7zr (x) or 7zr_t) from
standard input and prints the ratios of each round, the table of medians
and the verdict against the targets.

Usage: summary.py "FILES BYTES"   (the size of the extracted tree)
"""
import statistics
import sys

# The extraction's own targets: well under the reference extractor, and
# near decoding alone.
MAX_RATIO_X = 0.35
MAX_RATIO_T = 1.5
MAX_EXTRA_MIB = 16
KINDS = (("setup", "setup"), ("7zr", "7zr x"), ("7zr_t", "7zr t"))


def main():
    runs = {kind: {} for kind, _ in KINDS}
    processes = {}
    for line in sys.stdin:
        fields, _, command = line.rstrip("\n").partition(" cmdline=")
        kind, name, *pairs = fields.split()
        processes.setdefault(kind, command)
        values = dict(pair.split("=", 1) for pair in pairs)
        runs[kind][name.rsplit("_", 1)[1]] = (
            float(values["wall"]), int(values["hwm_kb"]) / 1024,
            int(values["anon_kb"]) / 1024, float(values["cpu"]),
            float(values.get("load", "nan")))
    files, size = (int(value) for value in sys.argv[1].split())
    medians = {kind: [statistics.median(run[i] for run in runs[kind].values())
                      for i in range(4)] for kind, _ in KINDS}

    print(f"\nExtraction of {files} files, {size / 2**20:.1f} MiB, "
          f"{len(runs['setup'])} timed runs of each")
    print("per round, wall time setup / 7zr x / 7zr t (s), ratios setup/x, setup/t, "
          "load average after each run:")
    for round_name in sorted(runs["setup"], key=int):
        walls = [runs[kind][round_name][0] for kind, _ in KINDS]
        loads = [runs[kind][round_name][4] for kind, _ in KINDS]
        print(f"  round {round_name}: " + " / ".join(f"{wall:.2f}" for wall in walls) +
              f"   {walls[0] / walls[1]:.3f}, {walls[0] / walls[2]:.3f}   load " +
              " / ".join(f"{load:.1f}" for load in loads))
    print("\nmedians:")
    print(f"{'':26}" + "".join(f"{label:>10}" for _, label in KINDS) +
          f"{'setup - x':>12}")
    rows = (("wall time (s)", 0, "{:10.2f}"), ("peak resident (MiB)", 1, "{:10.1f}"),
            ("peak anonymous (MiB)", 2, "{:10.1f}"), ("CPU time (s)", 3, "{:10.2f}"))
    for label, i, form in rows:
        print(f"{label:26}" + "".join(form.format(medians[kind][i]) for kind, _ in KINDS) +
              f"{medians['setup'][i] - medians['7zr'][i]:+12.2f}")
    for kind, label in KINDS:
        print(f"  {label} process measured: {processes[kind]}")

    def verdict(ok):
        return "met" if ok else "MISSED"

    for kind, label, target in (("7zr", "7zr x", MAX_RATIO_X), ("7zr_t", "7zr t", MAX_RATIO_T)):
        ratio = medians["setup"][0] / medians[kind][0]
        print(f"wall-time ratio setup/{label}: {ratio:.3f} "
              f"(target <= {target}: {verdict(ratio <= target)})")
    # The setup reads the archive in place from its own mapped image, whose
    # pages count in its resident set (file-backed, reclaimable); the target
    # is on private memory.
    extra = medians["setup"][1] - medians["7zr"][1]
    print(f"peak resident: setup - 7zr x = {extra:+.1f} MiB (the mapped archive included)")
    extra = medians["setup"][2] - medians["7zr"][2]
    print(f"peak anonymous: setup - 7zr x = {extra:+.1f} MiB "
          f"(target <= +{MAX_EXTRA_MIB}: {verdict(extra <= MAX_EXTRA_MIB)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
