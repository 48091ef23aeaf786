#!/usr/bin/python3
"""Draws the track view's small pictures (kept in app/res): the marks before
MIDI and audio ports and sources, and the frame's zoom, lasso and snap
buttons, each also at twice the size. Run it again after changing one; the
files are committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_app_images import picture  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")
KEY = (192, 192, 192, 255)  # the marks' top-left colour: drawn transparent
FACE = (212, 208, 200, 255)
INK = (0, 0, 0, 255)


def dest_midi(x, y):
    # A MIDI socket: a ring with three pins.
    dx, dy = x - 5, y - 5
    r2 = dx * dx + dy * dy
    if 12.0 <= r2 <= 20.0:
        return (0, 0, 128, 255)
    for px, py in ((3, 5), (5, 3), (7, 5)):
        if abs(x - px - 0.5) < 0.8 and abs(y - py - 0.5) < 0.8:
            return (0, 0, 128, 255)
    return None


def dest_audio(x, y):
    # A loudspeaker.
    if 1 <= x < 4 and 4 <= y < 7:
        return (128, 0, 0, 255)
    if 4 <= x < 8 and abs(y - 5.5) <= (x - 3) * 0.9 + 1:
        return (128, 0, 0, 255)
    return None


def plus(x, y):
    if 2 <= x < 11 and 6 <= y < 7 or 6 <= x < 7 and 2 <= y < 11:
        return INK
    return None


def minus(x, y):
    return INK if 2 <= x < 11 and 6 <= y < 7 else None


def lasso(x, y):
    dx, dy = (x - 6.5) / 5, (y - 5) / 3.2
    r = dx * dx + dy * dy
    if 0.7 <= r <= 1.05:
        return INK
    if 5 <= x < 7 and 8 <= y < 12 and abs(x - 6 - (y - 8) * 0.25) < 0.8:
        return INK
    return None


def snap(x, y):
    # A magnet's horseshoe above grid ticks.
    if y >= 10 and int(x) % 3 == 0:
        return INK
    dx, dy = x - 6.5, y - 5
    r2 = dx * dx + dy * dy
    if y >= 5 and 6 <= r2 <= 16 or y < 5 and (2 <= x < 4 or 9 <= x < 11) and y >= 1:
        return (160, 0, 0, 255)
    return None


if __name__ == "__main__":
    picture(OUT, "destmidi", 11, 11, dest_midi, KEY)
    picture(OUT, "destaudio", 11, 11, dest_audio, KEY)
    picture(OUT, "trkv-zoomin", 13, 13, plus, FACE)
    picture(OUT, "trkv-zoomout", 13, 13, minus, FACE)
    picture(OUT, "trkv-lasso", 13, 13, lasso, FACE)
    picture(OUT, "trkv-snap", 13, 13, snap, FACE)
