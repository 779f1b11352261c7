#!/usr/bin/env python3
"""Stages a payload tree and packs it into a 7z archive with 7zz.

The tree is the data folder (if given) plus the manifest's items, one per
line: "<path in the archive>\\t<source file>", or "<folder>/\\t" for an empty
folder. Every file and folder gets one fixed modification time and no
attributes are stored, so the same input gives the same archive. Executables
and libraries are packed in their own block with the BCJ2 filter, everything
else in a plain LZMA2 block.

With --write-list it only writes the archive's item list (folders and
files, as the archive names them) as the uninstaller embeds it, from the
data folder and the manifest's paths: the product's archive holds the
uninstaller, so the list must exist before the archive does. Packing with
--check-list then fails unless the archive holds exactly that list.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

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


def list_items(data_dir, manifest):
    """The archive's items as (kind, path) with "\\" separators, sorted:
    every folder and file of the data folder and of the manifest."""
    files, folders = set(), set()

    def add(relative, is_folder):
        parts = [part for part in relative.replace("\\", "/").split("/") if part not in ("", ".")]
        for depth in range(1, len(parts)):
            folders.add("\\".join(parts[:depth]))
        (folders if is_folder else files).add("\\".join(parts))

    if data_dir:
        for root, dirs, names in os.walk(data_dir):
            for name in dirs:
                add(os.path.relpath(os.path.join(root, name), data_dir), True)
            for name in names:
                add(os.path.relpath(os.path.join(root, name), data_dir), False)
    with open(manifest, encoding="utf-8") as lines:
        for line in lines:
            target = line.rstrip("\n").split("\t", 1)[0]
            if target:
                add(target, target.endswith("/"))
    return sorted([("Dir", path) for path in folders] + [("File", path) for path in files],
                  key=lambda item: (item[1], item[0]))


def write_list(items, output):
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("<PayloadFiles>\n")
        for kind, path in items:
            out.write("  <%s path=%s/>\n" % (kind, quoteattr(path)))
        out.write("</PayloadFiles>\n")


def archive_items(sevenzip, archive):
    """(kind, path) of every item 7zz lists in |archive|: its table, whose
    attributes start with "D" for a folder (none others are stored)."""
    listing = subprocess.run([sevenzip, "l", "-sccUTF-8", archive], check=True,
                             capture_output=True, text=True, encoding="utf-8").stdout
    lines = listing.splitlines()
    # The dashes under the table's header mark its columns: date and time,
    # attributes, size, packed size, name.
    rule = next(i for i, line in enumerate(lines) if line.startswith("-----"))
    columns = [match.start() for match in re.finditer(r"-+", lines[rule])]
    attr_column, name_column = columns[1], columns[-1]
    items = []
    for line in lines[rule + 1:]:
        if line.startswith("-----"):
            break
        kind = "Dir" if line[attr_column:attr_column + 1] == "D" else "File"
        items.append((kind, line[name_column:].replace("/", "\\")))
    return sorted(items, key=lambda item: (item[1], item[0]))


def check_list(sevenzip, archive, items):
    held = archive_items(sevenzip, archive)
    if held != items:
        missing = sorted(set(items) - set(held))
        extra = sorted(set(held) - set(items))
        sys.exit("%s: the item list differs from the archive: listed but not held %s, "
                 "held but not listed %s" % (archive, missing, extra))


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
    parser.add_argument("--stage")
    parser.add_argument("--output")
    parser.add_argument("--write-list")
    parser.add_argument("--check-list", action="store_true",
                        help="fail unless the archive holds exactly the item list")
    args = parser.parse_args()
    items = list_items(args.data, args.manifest)
    if args.write_list:
        write_list(items, args.write_list)
        return 0
    if not args.stage or not args.output:
        parser.error("--stage and --output are needed to pack")
    stage(args.data, args.manifest, args.stage)
    fix_times(args.stage)
    pack(args.sevenzip, args.stage, args.output)
    if args.check_list:
        check_list(args.sevenzip, args.output, items)
    return 0


if __name__ == "__main__":
    sys.exit(main())
