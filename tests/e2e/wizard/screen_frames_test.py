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

    def __init__(self, bar, status_extent, slide_colours=631):
        self.dpi = 96
        self.at = 0.0
        self.bar = bar
        self.status = status_extent > 0
        self.status_extent = status_extent
        self.slide_colours = slide_colours

    painted = screen_frames.ProgressFrame.painted


def frames(*rows):
    return [Frame(*row) for row in rows]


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
             ["the status did not show within the page's first five frames"]),
            ("a bar that stands while the files are extracted",
             [(30, 69)] * 5 + REGISTER, ["the bar grew in 0 frames while extracting"]),
            ("a status that never changes", EXTRACT + [(482, 69)] * 6,
             ["the status never changed to the next stage's title",
              "the bar grew in 0 frames while registering"]),
            ("an empty body", EXTRACT + [(0, 93, 3)] + REGISTER[1:],
             ["frame 6: the page's body is empty"]),
            ("a bar short of three quarters while registering",
             EXTRACT + [(111, 93), (300, 93)] + [(300, 93)] * 4,
             ["the bar did not reach three quarters while registering"]),
            ("too few frames", EXTRACT[:3] + REGISTER[:3],
             ["the progress page was on the screen in 6 frames only"]),
        ]
        for name, rows, expected in cases:
            with self.subTest(name):
                faults = screen_frames.judge_progress(frames(*rows))
                self.assertEqual(len(expected), len(faults), faults)
                for want, got in zip(expected, faults):
                    self.assertTrue(got.startswith(want), (want, got))


if __name__ == "__main__":
    unittest.main()
