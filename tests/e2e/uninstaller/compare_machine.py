#!/usr/bin/env python3
"""Compares a machine before an installation with the same machine after
the installation was removed and the machine restarted.

A snapshot is a folder that snapshot() in leaves_nothing_test.sh fills:
drive.txt ("folder C:\\..." / "file C:\\..." lines), hklm.reg and
hkcu.reg (reg export of HKLM\\SOFTWARE and HKCU\\Software, UTF-8) and
firewall.txt (the recording firewall's list). What was added must be
exactly:
  - what the uninstall chapter's "what stays" table lists (its paths, with
    %APPDATA% and %COMMONFILES% for the prefix's folders; a path ending in
    "\\" stands for the folder and everything in it), each of which must be
    there;
  - the user's own files the test made (--user-file), which must be there;
  - the folders that hold those;
  - what the test itself brings (--ignore, prefixes of entries): the
    sample product's markers and the system's own first-use keys.
Nothing that was there before may be gone. Prints every difference and
exits 1 when there is one.
"""
import argparse
import re
import sys


def read_drive(path):
    entries = set()
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line:
                entries.add(line)
    return entries


def read_registry(path):
    """'key <KEY>' and 'value <KEY> <name>=<data>' lines of a reg export."""
    entries = set()
    key = None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                key = line[1:-1]
                entries.add("key " + key)
            elif key and line and not line.startswith(("Windows Registry", "REGEDIT")):
                entries.add("value %s %s" % (key, line))
    return entries


def read_firewall(path):
    with open(path, encoding="utf-8") as lines:
        return {"firewall " + line.rstrip("\n") for line in lines if line.strip()}


def snapshot(folder):
    return (read_drive(folder + "/drive.txt") | read_registry(folder + "/hklm.reg") |
            read_registry(folder + "/hkcu.reg") | read_firewall(folder + "/firewall.txt"))


def documented_paths(chapter, places):
    """The paths in the rows of the table between the chapter's markers."""
    text = open(chapter, encoding="utf-8").read()
    block = re.search(r"<!-- what stays: begin -->(.*?)<!-- what stays: end -->", text, re.S)
    if not block:
        sys.exit("%s has no 'what stays' table" % chapter)
    paths = []
    for row in block.group(1).splitlines():
        cell = re.match(r"\|\s*`([^`]+)`", row)
        if cell:
            path = cell.group(1)
            for name, value in places.items():
                path = path.replace("%" + name + "%", value)
            paths.append(path)
    if not paths:
        sys.exit("the 'what stays' table of %s lists nothing" % chapter)
    return paths


def lower(text):
    return text.lower()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--chapter", required=True)
    parser.add_argument("--place", action="append", default=[], help="NAME=C:\\path")
    parser.add_argument("--user-file", action="append", default=[])
    parser.add_argument("--ignore", action="append", default=[])
    args = parser.parse_args()

    before, after = snapshot(args.before), snapshot(args.after)
    places = dict(place.split("=", 1) for place in args.place)
    documented = documented_paths(args.chapter, places)
    problems = []

    stays = []  # (path, whole folder)
    for path in documented:
        whole = path.endswith("\\")
        path = path.rstrip("\\")
        kind = "folder" if whole else "file"
        if "%s %s" % (kind, path) not in after:
            problems.append("documented as staying but not there: %s %s" % (kind, path))
        stays.append((lower(path), whole))
    for path in args.user_file:
        if "file " + path not in after:
            problems.append("the user's file is gone: " + path)
        stays.append((lower(path), False))

    def expected(entry):
        if any(entry.startswith(prefix) for prefix in args.ignore):
            return True
        kind, _, path = entry.partition(" ")
        if kind not in ("file", "folder"):
            return False
        path = lower(path)
        for stay, whole in stays:
            if path == stay or (whole and path.startswith(stay + "\\")):
                return True
            if kind == "folder" and stay.startswith(path + "\\"):
                return True  # a folder that holds what stays
        return False

    for entry in sorted(after - before):
        if not expected(entry):
            problems.append("left behind: " + entry)
    for entry in sorted(before - after):
        if not any(entry.startswith(prefix) for prefix in args.ignore):
            problems.append("gone although it was there before: " + entry)

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
