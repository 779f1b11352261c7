#!/usr/bin/env python3
"""Reads a benchmark's result lines ("KIND NAME rc=0 wall=.. hwm_kb=..
anon_kb=.. [cpu=..] [shown=..] cmdline=..") from standard input and prints
the medians of the measured program and of its yardstick, the wall-time
ratio between them and the verdict against the target; peak memory is
reported beside it.

Usage: ratio_summary.py --title TEXT --measured KIND --yardstick KIND
                        --max-ratio RATIO [--max-extra-memory MIB]
(--max-extra-memory: verdicts on peak memory too, the resident set and the
anonymous (private) memory each at most the yardstick's plus MIB)
"""
import argparse
import statistics
import sys

ROWS = (("wall time (s)", "wall", 1, "{:12.2f}"),
        ("window first shown (s)", "shown", 1, "{:12.2f}"),
        ("CPU time (s)", "cpu", 1, "{:12.2f}"),
        ("peak resident (MiB)", "hwm_kb", 1024, "{:12.1f}"),
        ("peak anonymous (MiB)", "anon_kb", 1024, "{:12.1f}"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--title", required=True)
    parser.add_argument("--measured", required=True)
    parser.add_argument("--yardstick", required=True)
    parser.add_argument("--max-ratio", type=float, required=True)
    parser.add_argument("--max-extra-memory", type=float)
    args = parser.parse_args()

    runs = {args.measured: [], args.yardstick: []}
    processes = {}
    for line in sys.stdin:
        fields, _, command = line.rstrip("\n").partition(" cmdline=")
        kind, _, *pairs = fields.split()
        processes.setdefault(kind, command)
        runs[kind].append(dict(pair.split("=", 1) for pair in pairs))
    kinds = (args.measured, args.yardstick)
    print(f"\n{args.title}, {len(runs[args.measured])} and "
          f"{len(runs[args.yardstick])} timed runs (medians):")
    print(f"{'':26}" + "".join(f"{kind:>12}" for kind in kinds) + f"{'difference':>12}")
    medians = {}
    for label, key, scale, form in ROWS:
        if not all(key in run for kind in kinds for run in runs[kind]):
            continue
        values = [statistics.median(float(run[key]) / scale for run in runs[kind])
                  for kind in kinds]
        medians[key] = values
        print(f"{label:26}" + "".join(form.format(value) for value in values) +
              f"{values[0] - values[1]:+12.2f}")
    for kind in kinds:
        print(f"  {kind} wall times: " + ", ".join(run["wall"] for run in runs[kind]))
        print(f"  {kind} process measured: {processes[kind]}")

    ratio = medians["wall"][0] / medians["wall"][1]
    verdict = "met" if ratio <= args.max_ratio else "MISSED"
    print(f"\nwall-time ratio {args.measured}/{args.yardstick}: {ratio:.3f} "
          f"(target <= {args.max_ratio}: {verdict})")
    if args.max_extra_memory is not None:
        for label, key in (("peak resident", "hwm_kb"), ("peak private (anonymous)", "anon_kb")):
            if key not in medians:
                continue
            extra = medians[key][0] - medians[key][1]
            verdict = "met" if extra <= args.max_extra_memory else "MISSED"
            print(f"{label} {args.measured} - {args.yardstick}: {extra:+.1f} MiB "
                  f"(target <= +{args.max_extra_memory:g} MiB: {verdict})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
