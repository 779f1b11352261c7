#!/usr/bin/python3
"""Writes a text as UTF-16 little-endian with a byte-order mark.

Usage: write_utf16.py OUTPUT (--file UTF8_SOURCE | --text TEXT)

The setup reads its licence and its slide count in this form. Line ends
become CR LF, which is what a Windows edit control breaks lines on.
"""

import sys


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("--file", "--text"):
        sys.exit(__doc__)
    out, kind, value = sys.argv[1:]
    if kind == "--file":
        with open(value, encoding="utf-8") as source:
            text = source.read()
    else:
        text = value
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    with open(out, "wb") as target:
        target.write(b"\xff\xfe" + text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
