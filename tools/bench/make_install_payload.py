#!/usr/bin/env python3
"""Makes the install benchmark's payload: the generated archive
(make_payload.py) with the sample product's own files packed beside its
generated ones, so that a whole installation finds the programs it
registers, links and starts, and still unpacks the generated bulk.

Usage: make_install_payload.py --base bench_payload.7z
           --product build/win32/sample_product/payload101 --output OUT.7z
"""
import argparse
import os
import shutil
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "sample_product"))
import stage_payload  # noqa: E402  (the packer of the real payloads)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, help="the generated archive")
    parser.add_argument("--product", required=True,
                        help="the staged tree of the product's payload 101")
    parser.add_argument("--output", required=True)
    parser.add_argument("--sevenzip", default="7zz")
    args = parser.parse_args()
    partial = args.output + ".partial"
    shutil.copyfile(args.base, partial)
    stage_payload.add(args.sevenzip, args.product, partial)
    os.replace(partial, args.output)
    print(f"{args.output}: {os.path.getsize(args.output)} bytes packed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
