#!/usr/bin/env python3
"""Stages a payload tree and packs it into a 7z archive with 7zz.

The tree is the data folder (if given) plus the manifest's items, one per
line: "<path in the archive>\\t<source file>", or "<folder>/\\t" for an empty
folder. Every file and folder gets one fixed modification time and no
attributes are stored, so the same input gives the same archive. Executables
and libraries are packed in their own block with the BCJ2 filter, everything
else in a plain LZMA2 block.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# 2013-06-01 00:00:00 UTC
FIXED_TIME = 1370044800
BCJ2_EXTENSIONS = (".exe", ".dll")


def stage(data_dir, manifest, stage_dir):
    if os.path.exists(stage_dir):
        shutil.rmtree(stage_dir)
    if data_dir:
        shutil.copytree(data_dir, stage_dir)
    else:
        os.makedirs(stage_dir)
    with open(manifest, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line:
                continue
            target, source = line.split("\t", 1)
            destination = os.path.join(stage_dir, os.path.normpath(target))
            if target.endswith("/"):
                os.makedirs(destination, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(destination), exist_ok=True)
            shutil.copyfile(source, destination)


def fix_times(stage_dir):
    for root, dirs, files in os.walk(stage_dir, topdown=False):
        for name in files + dirs:
            os.utime(os.path.join(root, name), (FIXED_TIME, FIXED_TIME))


def executables(stage_dir):
    found = []
    for root, _, files in os.walk(stage_dir):
        for name in files:
            if name.lower().endswith(BCJ2_EXTENSIONS):
                found.append(os.path.relpath(os.path.join(root, name), stage_dir))
    return sorted(found)


def pack(sevenzip, stage_dir, output):
    output = os.path.abspath(output)
    if os.path.exists(output):
        os.remove(output)
    add(sevenzip, stage_dir, output)


def add(sevenzip, stage_dir, output):
    """Packs the tree into |output|, a new archive or beside what an
    existing one holds."""
    output = os.path.abspath(output)
    # A fixed thread count: LZMA2 splits its stream by it.
    common = [sevenzip, "a", "-t7z", "-bd", "-bso0", "-mtr=off", "-mmt=2",
              "-scsUTF-8", output]
    tops = sorted(os.listdir(stage_dir))
    exes = executables(stage_dir)
    with tempfile.TemporaryDirectory() as work:
        listing = os.path.join(work, "executables.txt")
        with open(listing, "w", encoding="utf-8") as out:
            out.write("".join(path + "\n" for path in exes))
        run = lambda args: subprocess.run(args, cwd=stage_dir, check=True)
        run(common + ["-mf=off", "-x@" + listing, "--"] + tops)
        if exes:
            run(common + ["-mf=BCJ2", "@" + listing])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sevenzip", default="7zz")
    parser.add_argument("--data")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--stage", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    stage(args.data, args.manifest, args.stage)
    fix_times(args.stage)
    pack(args.sevenzip, args.stage, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
