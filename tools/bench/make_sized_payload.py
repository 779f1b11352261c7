#!/usr/bin/env python3
"""Makes a payload archive |factor| times the size of a given one for the
start-up benchmark: a copy of the base archive (its files kept)
with files of noise added, stored uncompressed, until the archive is that
large. Noise does not compress, so storing costs nothing in size and takes
seconds; the start-up benchmark never extracts the payload, it only makes
the image the signature check hashes that much larger. The same seed gives
the same archive.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

CHUNK = 16 << 20


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, help="the archive to grow")
    parser.add_argument("--factor", type=float, required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--sevenzip", default="7zz")
    parser.add_argument("--seed", type=int, default=2013)
    args = parser.parse_args()

    base_size = os.path.getsize(args.base)
    missing = int(base_size * args.factor) - base_size
    if missing <= 0:
        sys.exit(f"factor {args.factor} adds nothing to {args.base}")
    rng = random.Random(args.seed)
    partial = args.output + ".partial"
    shutil.copyfile(args.base, partial)
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(args.output))) as stage:
        folder = os.path.join(stage, "Files", "Orvane", "Bulk")
        os.makedirs(folder)
        index = 0
        while missing > 0:
            size = min(CHUNK, missing)
            with open(os.path.join(folder, f"bulk_{index:03d}.dat"), "wb") as out:
                out.write(rng.randbytes(size))
            missing -= size
            index += 1
        subprocess.run([args.sevenzip, "a", "-bd", "-bso0", "-mx0", partial, "Files"],
                       cwd=stage, check=True)
    os.replace(partial, args.output)
    print(f"{args.output}: {os.path.getsize(args.output)} bytes "
          f"({os.path.getsize(args.output) / base_size:.2f} x {args.base})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
