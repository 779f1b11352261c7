#!/usr/bin/python3
"""Packs a skin PNG as run-length pixels, which the setup turns into a GDI+
bitmap without an image decoder (ui/skin/pixel_runs.h holds the format).

The first window's images are embedded this way: decoding PNGs loads the
system's image codecs, whose memory the first window would otherwise carry.

Usage: pack_pixels.py IN.png OUT.pixels
"""

import struct
import sys

from PIL import Image

MAX_RUN = 0xFFFF


def pack(image):
    rgba = image.convert("RGBA")
    width, height = rgba.size
    out = bytearray(struct.pack("<II", width, height))
    pixels = list(rgba.getdata())
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < MAX_RUN and pixels[i + run] == pixels[i]:
            run += 1
        r, g, b, a = pixels[i]
        out += struct.pack("<HBBBB", run, b, g, r, a)
        i += run
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with Image.open(sys.argv[1]) as image:
        data = pack(image)
    with open(sys.argv[2], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
