#!/usr/bin/env python3
"""Makes a large synthetic payload archive for extraction benchmarks.

The tree has the top-level folders of the product's payload ("Files",
"Application Data", "LocalAppData", "Common", "SysDir") and, by default,
20 000 files of mixed sizes adding up to about 200 MB: text documents,
binary data and executables made from the sample product's programs. The
same seed gives the same tree and the same archive; the archive is packed
like the real payload (executables and libraries with BCJ2).
"""
import argparse
import math
import os
import random
import shutil
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "sample_product"))
import stage_payload  # noqa: E402  (the packer of the real payloads)

# Share of the files per top-level folder.
TOP_FOLDERS = [("Files", 0.70), ("Application Data", 0.10), ("Common", 0.10),
               ("LocalAppData", 0.05), ("SysDir", 0.05)]
# Share of the files per kind, and the extensions of each kind.
KINDS = [("text", 0.60, [".txt", ".xml", ".ini", ".html", ".css", ".js"]),
         ("data", 0.25, [".dat", ".bin", ".png", ".skn"]),
         ("executable", 0.15, [".dll", ".exe"])]
SYLLABLES = ("ve la lu mo or va ne ka ri to su mi ha ke no ra de si po "
             "tan lin mer sol dar vin").split()
FILES_PER_FOLDER = 24


def weighted(rng, table):
    point = rng.random()
    for entry in table:
        point -= entry[1]
        if point <= 0:
            return entry
    return table[-1]


def file_sizes(rng, count, total):
    """Log-normal sizes (many small files, a long tail) scaled to |total|."""
    raw = [rng.lognormvariate(0.0, 1.6) for _ in range(count)]
    scale = total / sum(raw)
    sizes = [max(1, int(size * scale)) for size in raw]
    sizes[0] += total - sum(sizes)
    return sizes


def vocabulary(rng, count=4000):
    return ["".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))
            for _ in range(count)]


# Every file gets content of its own: slices of one shared pool would let the
# compressor's dictionary find them again and pack far better than real files.
def text_content(rng, words, size):
    lines = []
    length = 0
    while length < size:
        line = " ".join(rng.choices(words, k=rng.randint(3, 14)))
        line = f"{line} = {rng.randrange(100000)}\r\n"
        lines.append(line)
        length += len(line)
    return "".join(lines).encode("ascii")[:size]


def data_content(rng, size):
    # Noise and runs, so that it compresses somewhat, like images and
    # databases do.
    blocks = [rng.randbytes(4096) if rng.random() < 0.6
              else bytes([rng.randrange(256)]) * 4096
              for _ in range(size // 4096 + 1)]
    return b"".join(blocks)[:size]


def sample_programs(sample_dir):
    programs = []
    for root, _, files in os.walk(sample_dir):
        for name in sorted(files):
            if name.lower().endswith((".exe", ".dll")):
                with open(os.path.join(root, name), "rb") as program:
                    programs.append(program.read())
    if not programs:
        sys.exit(f"no sample programs below {sample_dir}; build the win32 preset first")
    return programs


def executable(rng, program, code, size):
    """|program| followed by an overlay up to |size| of its own code mixed
    with noise, with a few bytes changed so that copies differ."""
    body = bytearray(program)
    while len(body) < size:
        if rng.random() < 0.5:
            start = rng.randrange(max(1, len(code) - 512))
            body += code[start:start + 512]
        else:
            body += rng.randbytes(512)
    del body[max(size, len(program)):]
    for _ in range(4):
        offset = rng.randrange(len(body) // 2, len(body))
        body[offset] = rng.randrange(256)
    return bytes(body)


def plan(rng, programs, count, total):
    """(kind, extension, size, program) per file. An executable is never
    smaller than the program it starts from; the other files give up what
    that adds, so the sizes still add up to |total|."""
    files = []
    for size in file_sizes(rng, count, total):
        kind, _, extensions = weighted(rng, KINDS)
        program = rng.choice(programs) if kind == "executable" else None
        if program is not None:
            size = max(size, len(program))
        files.append([kind, rng.choice(extensions), size, program])
    others = [entry for entry in files if entry[3] is None]
    excess = sum(entry[2] for entry in files) - total
    other_total = sum(entry[2] for entry in others)
    if excess > 0 and other_total > excess:
        keep = (other_total - excess) / other_total
        for entry in others:
            entry[2] = max(1, int(entry[2] * keep))
    return files


def folder_names(rng, count):
    """|count| relative folders, each below its top-level folder, nested up to
    four levels deep."""
    folders = []
    for _ in range(count):
        top = weighted(rng, TOP_FOLDERS)[0]
        depth = rng.randint(1, 4)
        parts = [f"{rng.choice(SYLLABLES).capitalize()}{rng.choice(SYLLABLES)}"
                 f"{rng.randint(0, 99)}" for _ in range(depth)]
        folders.append(os.path.join(top, "Orvane", *parts))
    return folders


def build_tree(stage, rng, programs, count, total):
    words = vocabulary(rng)
    code = b"".join(programs)
    folders = folder_names(rng, max(1, math.ceil(count / FILES_PER_FOLDER)))
    written = 0
    for index, (kind, extension, size, program) in enumerate(
            plan(rng, programs, count, total)):
        folder = os.path.join(stage, rng.choice(folders))
        os.makedirs(folder, exist_ok=True)
        name = f"{rng.choice(words)}_{index:05d}{extension}"
        if kind == "text":
            content = text_content(rng, words, size)
        elif kind == "data":
            content = data_content(rng, size)
        else:
            content = executable(rng, program, code, size)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)
        written += len(content)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output-dir", required=True,
                        help="where the archive (and, with --keep-tree, the tree) go")
    parser.add_argument("--name", default="bench_payload.7z")
    parser.add_argument("--seed", type=int, default=2013)
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--megabytes", type=int, default=200,
                        help="unpacked size in MiB")
    parser.add_argument("--sample-dir",
                        default=os.path.join(REPO, "build", "win32", "sample_product", "out"),
                        help="folder searched for the sample programs to copy")
    parser.add_argument("--sevenzip", default="7zz")
    parser.add_argument("--keep-tree", action="store_true",
                        help="keep the unpacked tree beside the archive")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    os.makedirs(args.output_dir, exist_ok=True)
    stage = os.path.join(args.output_dir, "bench_payload_tree")
    if os.path.exists(stage):
        shutil.rmtree(stage)
    written = build_tree(stage, rng, sample_programs(args.sample_dir), args.files,
                         args.megabytes << 20)
    stage_payload.fix_times(stage)
    output = os.path.join(args.output_dir, args.name)
    stage_payload.pack(args.sevenzip, stage, output)
    if not args.keep_tree:
        shutil.rmtree(stage)
    print(f"{output}: {args.files} files, {written} bytes unpacked, "
          f"{os.path.getsize(output)} bytes packed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
