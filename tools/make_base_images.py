#!/usr/bin/python3
"""Draws the base library's small pictures (PNGs kept in baselib/res).

Run it again after changing a picture; the PNGs are committed."""
import os
import sys

from make_app_images import png

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "baselib", "res")


COLORS = {
    ".": (255, 255, 255, 0), "k": (0, 0, 0, 255), "w": (255, 255, 255, 255), "g": (128, 128, 128, 255),
    "y": (230, 200, 0, 255), "o": (200, 140, 0, 255),
}


def glyph(name, rows):
    w, h = len(rows[0]), len(rows)
    png(os.path.join(OUT, name + ".png"), w, h, [COLORS[c] for r in rows for c in r])


# The padlock of markers locked to SMPTE time.
glyph("lock", ["...kkkk...", "..k....k..", ".k......k.", ".k......k.", "kkkkkkkkkk", "kyyyyyyyyk",
               "kyyykkyyyk", "kyyykkyyyk", "kyyyyyyyyk", "kkkkkkkkkk"])
# The bulb of the tip of the day.
glyph("bulb", ["......kkkk......", "....kkyyyykk....", "...kyyyyyyyyk...", "..kyyywyyyyyyk..",
               "..kyywyyyyyyyk..", ".kyywyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
               ".kyyyyyyyyyyyyk.", "..kyyyyyyyyyyk..", "..kyyyyyyyyyyk..", "...kyyyyyyyyk...",
               "....kyyyyyyk....", ".....kggggk.....", ".....kwwwwk.....", ".....kggggk.....",
               ".....kwwwwk.....", ".....kggggk.....", "......kkkk......", "................"])

# A strip of four 16 x 15 test images (the base library's tool-bar tests).

rows = []
for y in range(15):
    row = ""
    for i in range(4):
        row += "................" if y < 3 or y > 11 else "...kkkkkkkkkk..."
    rows.append(row)
OUT_TESTS = os.path.join(os.path.dirname(__file__), "..", "baselib", "tests", "data")
w, h = len(rows[0]), len(rows)
png(os.path.join(OUT_TESTS, "kitbar.png"), w, h, [COLORS[c] for r in rows for c in r])
