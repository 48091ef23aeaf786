#!/usr/bin/python3
"""Draws the Save and Delete buttons of the preset row (kept in app/res),
each also at twice the size, in the four greys the button drawing maps to
the system's colours. Run it again after changing one; the files are
committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_app_images import png  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")
FACE = (192, 192, 192, 255)
INK = (0, 0, 0, 255)
SHADOW = (128, 128, 128, 255)
LIGHT = (255, 255, 255, 255)


def save(u, v):
    # A disk: a dark frame, a white label above and a grey shutter below.
    if not (1 <= u < 11 and 1 <= v < 11):
        return None
    if u < 2 or u >= 10 or v < 2 or v >= 10:
        return INK
    if 3 <= u < 9 and 2 <= v < 5:
        return LIGHT
    return SHADOW


def delete(u, v):
    # A cross.
    if 2 <= u < 10 and 2 <= v < 10 and (abs(u - v) < 1.2 or abs(u + v - 12) < 1.2):
        return INK
    return None


for name, inside in (("preset-save", save), ("preset-delete", delete)):
    for scale, suffix in ((1, ""), (2, "@2x")):
        px = []
        for y in range(12 * scale):
            for x in range(12 * scale):
                c = inside(x / scale, y / scale)
                px.append(c if c else FACE)
        png(os.path.join(OUT, name + suffix + ".png"), 12 * scale, 12 * scale, px)
