#!/usr/bin/python3
"""Draws the effects bins' scroll arrows (kept in app/res): the down arrow (393)
and the up arrow (402), each also at twice the size, in the greys the button
drawing maps to the system's colours. Run it again after changing one; the
files are committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_app_images import picture  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")
W, H = 10, 8
FACE = (192, 192, 192, 255)
INK = (0, 0, 0, 255)


def down(u, v):
    # A solid triangle pointing down: 7 units wide at the top, a point below.
    row = v - 2
    return INK if 0 <= row < 4 and abs(u - 5) <= 3.5 - row else None


def up(u, v):
    row = 5 - v
    return INK if 0 <= row < 4 and abs(u - 5) <= 3.5 - row else None


for name, inside in (("bin-scroll-down", down), ("bin-scroll-up", up)):
    picture(OUT, name, W, H, inside, FACE)
