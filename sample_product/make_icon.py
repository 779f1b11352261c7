#!/usr/bin/env python3
"""Writes a 16x16 32-bit icon (a blue square with a light border) to argv[1]."""
import struct
import sys

SIZE = 16


def pixel(x, y):
    edge = x in (0, SIZE - 1) or y in (0, SIZE - 1)
    return (0xF0, 0xE8, 0xE0, 0xFF) if edge else (0xCC, 0x66, 0x33, 0xFF)


def main():
    # Bottom-up BGRA rows, then an all-zero AND mask (rows padded to 4 bytes).
    pixels = b"".join(bytes(pixel(x, y)) for y in reversed(range(SIZE))
                      for x in range(SIZE))
    mask = bytes(4 * SIZE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    main()
