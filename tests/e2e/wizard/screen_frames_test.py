#!/usr/bin/env python3
"""Tests of the progress page's judge in screen_frames.py on made-up frames:
the page's frames as the screen showed them, the faults it must name."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_frames  # noqa: E402


class Frame:
    """What ProgressFrame reads from a screenshot, given directly."""

    def __init__(self, bar, status_extent, slide_colours=631, black=0.0):
        self.dpi = 96
        self.at = 0.0
        self.black = black
        self.bar = bar
        self.status = status_extent > 0
        self.status_extent = status_extent
        self.slide_colours = slide_colours

    painted = screen_frames.ProgressFrame.painted


def frames(rows, every):
    made = [Frame(*row) for row in rows]
    for number, frame in enumerate(made):
        frame.at = number * every
    return made


# Extracting (status 69 wide) with the bar growing, then registering (93).
EXTRACT = [(0, 69), (62, 69), (141, 69), (225, 69), (271, 69)]
REGISTER = [(111, 93), (376, 93), (482, 93), (482, 93), (482, 93), (482, 93)]


class JudgeProgressTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a page that does all it should", EXTRACT + REGISTER, []),
            # Under load the page may come up before its status does; the
            # status showing is not the change to the registering title.
            ("the status shows in the page's second frame",
             [(0, 0)] + EXTRACT[1:] + REGISTER, []),
            ("the status later than the fifth frame",
             [(0, 0)] * 5 + EXTRACT[1:] + REGISTER,
             ["the status did not show within the page's first five frames or half second"]),
            ("the status in the seventh frame, 0.3 s after the first",
             [(0, 0)] * 6 + EXTRACT[1:] + REGISTER, [], 0.05),
            ("a bar that stands while the files are extracted",
             [(30, 69)] * 5 + REGISTER, ["the bar grew in 0 frames while extracting"]),
            ("a status that never changes", EXTRACT + [(482, 69)] * 6,
             ["the status never changed to the next stage's title",
              "the bar grew in 0 frames while registering"]),
            # One slide gives way to the next through the background alone
            # as the registering stage starts its bar again.
            ("the background alone between two slides", EXTRACT + [(0, 93, 1)] + REGISTER[1:], []),
            ("a black body", EXTRACT + [(0, 93, 1, 0.9)] + REGISTER[1:],
             ["frame 6: the page's body is empty"]),
            ("neither a slide nor the status", [(0, 0, 3)] + EXTRACT[1:] + REGISTER,
             ["frame 1: the page's body is empty"]),
            ("a bar short of three quarters while registering",
             EXTRACT + [(111, 93), (300, 93)] + [(300, 93)] * 4,
             ["the bar did not reach three quarters while registering"]),
            ("too few frames", EXTRACT[:3] + REGISTER[:3],
             ["the progress page was on the screen in 6 frames only"]),
        ]
        for name, rows, expected, *every in cases:
            with self.subTest(name):
                # Half a second a frame unless the case says otherwise.
                faults = screen_frames.judge_progress(frames(rows, *(every or [0.5])))
                self.assertEqual(len(expected), len(faults), faults)
                for want, got in zip(expected, faults):
                    self.assertTrue(got.startswith(want), (want, got))


if __name__ == "__main__":
    unittest.main()
