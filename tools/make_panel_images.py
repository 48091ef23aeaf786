#!/usr/bin/python3
"""Draws the pictures of the panel view's button row (kept in app/res): Snapshot,
Record, Update, Snap and Select, each also at twice the size, in the greys the
button drawing maps to the system's colours (the record dot stays red). Run it
again after changing one; the files are committed."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_app_images import picture  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")
SIZE = 16
FACE = (192, 192, 192, 255)
INK = (0, 0, 0, 255)
SHADOW = (128, 128, 128, 255)
LIGHT = (255, 255, 255, 255)
RED = (208, 0, 0, 255)


def snapshot(u, v):
    # A camera: a body with a viewfinder bump and a round lens.
    d = math.hypot(u - 8, v - 9)
    if d < 2.0:
        return LIGHT
    if d < 3.2:
        return INK
    if 1 <= u < 15 and 5 <= v < 14:
        return INK if (u < 2 or u >= 14 or v < 6 or v >= 13) else SHADOW
    if 5 <= u < 10 and 3 <= v < 5:
        return INK
    return None


def record(u, v):
    # A red dot with a dark rim.
    d = math.hypot(u - 7.5, v - 7.5)
    if d < 4.6:
        return RED
    if d < 5.6:
        return INK
    return None


def update(u, v):
    # Two arrows, right above and left below: values that follow.
    if 6 <= v < 7 and 2 <= u < 11 or 10 <= v < 11 and 5 <= u < 14:
        return INK
    if 11 <= u < 14 and abs(v - 6.5) <= 13.5 - u:
        return INK
    if 2 <= u < 5 and abs(v - 10.5) <= u - 1.5:
        return INK
    return None


def snap(u, v):
    # A grid of points with a square caught on one.
    if 6 <= u < 11 and 6 <= v < 11:
        return INK if (u < 7 or u >= 10 or v < 7 or v >= 10) else LIGHT
    if int(u) in (2, 6, 10, 14) and int(v) in (2, 6, 10, 14):
        return INK
    return None


def select(u, v):
    # The pointer: an arrow with a tail.
    x, y = u - 4, v - 1
    if 0 <= y < 11 and 0 <= x <= y * 0.7:
        edge = x < 1 or x > y * 0.7 - 1 or y >= 10
        return INK if edge else LIGHT
    if 9 <= v < 15 and 0 <= (u - 4) - (v - 9) * 0.5 - 2 < 2:
        return INK
    return None


for name, inside in (("panel-snapshot", snapshot), ("panel-record", record), ("panel-update", update),
                     ("panel-snap", snap), ("panel-select", select)):
    picture(OUT, name, SIZE, SIZE, inside, FACE)
