#!/usr/bin/env python3
"""Frames of the wizard as the screen shows it, grabbed from the X server
as fast as it goes, and judged as a person would see them.

  screen_frames.py steps --shots DIR --name NAME --labels L,T,R,B;... \
      --current N [--after K] [--deadline S]
      From a page switch on: frames of the step bar until label N (0-based
      in --labels) shows white, the current step's colour, then K more.
      Every label of every frame must show its word (white or dark navy
      pixels) and must not be a black block (what Wine leaves where a
      window was never drawn).

  screen_frames.py progress --shots DIR --page X,Y --dpi D \
      --install-label L,T,R,B --finish-label L,T,R,B --log FILE \
      --until PATTERN [--deadline S]
      From the click on Install on: frames of the progress page (on the
      screen once its step label "安装" shows white) until the log has a
      line matching PATTERN, the completed page or the deadline. Judges
      what the page shows while the files are extracted and registered:
      its slide, its status text, its bar.

Screen coordinates; every frame is kept in DIR as NAME_NNN.png. Exit code
0 when the frames pass, 1 with the reasons on standard error.
"""
import argparse
import os
import re
import sys
import time

from PIL import ImageGrab


def capture(left, top, width, height):
    # In-process grab of $DISPLAY: tens of milliseconds a frame, where a
    # process per frame took half a second on a loaded machine and left a
    # short stage with too few frames to judge.
    return ImageGrab.grab(bbox=(left, top, left + width, top + height)).convert("RGB")


def rect(text):
    values = [int(v) for v in text.split(",")]
    if len(values) != 4:
        raise argparse.ArgumentTypeError(f"not L,T,R,B: {text}")
    return values


def pixels(image, box):
    """The pixels of |box| (left, top, right, bottom in image coordinates)."""
    return list(image.crop(box).getdata())


def is_white(p):
    return p[0] > 200 and p[1] > 200


def is_navy(p):
    return p[1] < 100 and p[2] > 80


def is_black(p):
    return p[0] < 40 and p[1] < 40 and p[2] < 40


def label_faults(image, box):
    """Why a step label does not show its word, or None."""
    area = pixels(image, box)
    black = sum(is_black(p) for p in area) / len(area)
    if black > 0.5:
        return f"black block ({black:.0%} black)"
    if len(set(area)) == 1:
        return f"uniform {area[0]}"
    if sum(is_white(p) or is_navy(p) for p in area) < 3:
        return "no word"
    return None


def steps(args):
    labels = [rect(r) for r in args.labels.split(";")]
    left = min(r[0] for r in labels) - 2
    top = min(r[1] for r in labels) - 2
    right = max(r[2] for r in labels) + 2
    bottom = max(r[3] for r in labels) + 2
    local = [(r[0] - left, r[1] - top, r[2] - left, r[3] - top) for r in labels]
    deadline = time.monotonic() + args.deadline
    faults = []
    frames = 0
    after = None
    while after is None or after < args.after:
        if time.monotonic() > deadline:
            faults.append(f"label {args.current} never showed as the current step")
            break
        image = capture(left, top, right - left, bottom - top)
        frames += 1
        image.save(os.path.join(args.shots, f"{args.name}_{frames:03d}.png"), compress_level=1)
        for index, box in enumerate(local):
            fault = label_faults(image, box)
            if fault:
                faults.append(f"frame {frames}, label {index}: {fault}")
        if after is not None:
            after += 1
        elif sum(is_white(p) for p in pixels(image, local[args.current])) >= 5:
            after = 0
    print(f"{args.name}: {frames} frames of the step bar")
    return faults


def scale(value, dpi):
    return (value * dpi * 2 + 96) // (96 * 2)


class ProgressFrame:
    def __init__(self, image, dpi, install, finish, at):
        s = lambda v: scale(v, dpi)
        self.dpi = dpi
        self.at = at
        self.install_current = sum(is_white(p) for p in pixels(image, install)) >= 5
        self.finish_current = sum(is_white(p) for p in pixels(image, finish)) >= 5
        # The slide: distinct colours of its middle, where every slide draws.
        slide = image.crop((s(40), s(90), s(500), s(330))).reduce(4)
        self.slide_colours = len(set(slide.getdata()))
        # What Wine leaves where the page was never drawn.
        self.black = sum(is_black(p) for p in slide.getdata()) / len(slide.getdata())
        # The bar: its fill (green) along the middle row.
        row = s(361) + s(10) // 2
        bar = pixels(image, (s(2), row, s(538), row + 1))
        self.bar = sum(p[1] > p[0] + 40 and p[1] > p[2] for p in bar)
        # The status text below the bar: dark pixels, and how far they reach.
        status = image.crop((s(5), s(371), s(300), s(371) + s(20))).convert("L")
        dark = status.point(lambda v: 255 if v < 110 else 0)
        self.status = dark.histogram()[255] >= 10
        self.status_extent = dark.getbbox()[2] if self.status else 0

    def painted(self):
        # A slide, or while one gives way to the next (its background alone
        # for a tick or two), the status; never a black body.
        return self.black < 0.5 and (self.slide_colours >= 50 or self.status)

    def __str__(self):
        return (f"+{self.at * 1000:.0f} ms: slide colours {self.slide_colours}, bar {self.bar} px, status "
                f"{'to ' + str(self.status_extent) if self.status else 'none'}")


def progress(args):
    x, y = (int(v) for v in args.page.split(","))
    width, height = scale(540, args.dpi), scale(400, args.dpi)
    install = [v - o for v, o in zip(rect(args.install_label), (x, y, x, y))]
    finish = [v - o for v, o in zip(rect(args.finish_label), (x, y, x, y))]
    until = re.compile(args.until)
    deadline = time.monotonic() + args.deadline
    frames = []
    seen = 0

    def done():
        try:
            with open(args.log, encoding="utf-8", errors="replace") as log:
                return any(until.search(line) for line in log)
        except OSError:
            return False

    while time.monotonic() < deadline:
        ended = done()
        image = capture(x, y, width, height)
        seen += 1
        frame = ProgressFrame(image, args.dpi, install, finish,
                              time.monotonic() - deadline + args.deadline)
        if frame.install_current:
            image.save(os.path.join(args.shots, f"progress_{len(frames) + 1:03d}.png"),
                       compress_level=1)
            frames.append(frame)
        if ended or frame.finish_current:
            break
    else:
        return ["no end of the installation before the deadline"]
    print(f"progress page in {len(frames)} of {seen} frames")
    for number, frame in enumerate(frames, 1):
        print(f"  {number:3d}: {frame}")
    return judge_progress(frames)


def judge_progress(frames):
    faults = []
    if len(frames) < 10:
        return [f"the progress page was on the screen in {len(frames)} frames only"]
    for number, frame in enumerate(frames, 1):
        if not frame.painted():
            faults.append(f"frame {number}: the page's body is empty ({frame})")
    # At once, as a person sees it: within the page's first five frames, or
    # its first half second where frames come faster than that.
    first_status = next((n for n, f in enumerate(frames) if f.status), None)
    if first_status is None or (first_status > 4 and frames[first_status].at - frames[0].at > 0.5):
        faults.append("the status did not show within the page's first five frames or half second")
    else:
        gone = [n + 1 for n, f in enumerate(frames) if n > first_status and not f.status]
        if gone:
            faults.append(f"the status went away in frames {gone}")
    # The registering title is longer than the extracting one: where it
    # first shows, the extraction's stage has ended. The status coming up
    # in the page's first frames is not that change.
    extents = [f.status_extent for f in frames]
    start = (first_status or 0) + 1
    change = next((n for n in range(start, len(frames)) if extents[n] > extents[n - 1] + 5), None)
    if change is None:
        faults.append("the status never changed to the next stage's title")
        change = len(frames)
    # The extraction takes seconds; the registration may be over in a few
    # frames, but takes the bar most of its way.
    for name, stage, least in (("extracting", frames[:change], 3),
                               ("registering", frames[change:], 1)):
        grew = sum(b.bar > a.bar for a, b in zip(stage, stage[1:]))
        if grew < least:
            faults.append(f"the bar grew in {grew} frames while {name}")
    bar_width = scale(536, frames[0].dpi)
    if change < len(frames) and max(f.bar for f in frames[change:]) < bar_width * 3 // 4:
        faults.append("the bar did not reach three quarters while registering")
    drops = [n + 1 for n in range(1, len(frames)) if frames[n].bar < frames[n - 1].bar]
    if len(drops) > 2:
        faults.append(f"the bar went back in frames {drops} (a stage begins at most twice)")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("steps")
    s.add_argument("--shots", required=True)
    s.add_argument("--name", required=True)
    s.add_argument("--labels", required=True)
    s.add_argument("--current", type=int, required=True)
    s.add_argument("--after", type=int, default=5)
    s.add_argument("--deadline", type=float, default=60)
    p = sub.add_parser("progress")
    p.add_argument("--shots", required=True)
    p.add_argument("--page", required=True)
    p.add_argument("--dpi", type=int, default=96)
    p.add_argument("--install-label", required=True)
    p.add_argument("--finish-label", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--until", required=True)
    p.add_argument("--deadline", type=float, default=240)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    faults = steps(args) if args.command == "steps" else progress(args)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
