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


def picture(name, size, draw):
    # A square picture of the quick-start dialog: a face with a figure.
    px = []
    for y in range(size):
        for x in range(size):
            px.append(draw(x, y, size))
    png(os.path.join(OUT, name + ".png"), size, size, px)


def folder(x, y, s):
    if s // 4 <= y <= s - s // 5 and s // 8 <= x <= s - s // 8:
        return (200, 160, 40, 255) if y > s // 3 or x < s // 2 else (0, 0, 0, 0)
    return (0, 0, 0, 0)


def recent(x, y, s):
    c = s // 2
    d = (x - c) ** 2 + (y - c) ** 2
    if d <= (s // 2 - 2) ** 2:
        if (x == c and c - s // 3 <= y <= c) or (y == c and c <= x <= c + s // 4):
            return (0, 0, 0, 255)
        return (255, 255, 255, 255) if d < (s // 2 - 4) ** 2 else (40, 80, 160, 255)
    return (0, 0, 0, 0)


def new(x, y, s):
    if s // 5 <= x <= s - s // 5 and s // 8 <= y <= s - s // 8:
        if x in (s // 5, s - s // 5) or y in (s // 8, s - s // 8):
            return (0, 0, 0, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def helpq(x, y, s):
    c = s // 2
    if (x - c) ** 2 + (y - c) ** 2 <= (s // 2 - 2) ** 2:
        return (0, 120, 0, 255)
    return (0, 0, 0, 0)


for nm, fn in (("qs_open", folder), ("qs_recent", recent), ("qs_new", new), ("qs_help", helpq)):
    picture(nm, 32, fn)
    # The same figure drawn again on 64 pixels for screens scaled to twice the size.
    picture(nm + "@2x", 64, fn)


def wallpaper(x, y, s):
    # The built-in wallpaper: a quiet tile of staff lines on grey.
    c = (118, 124, 134, 255)
    if y % 8 == 0:
        c = (126, 132, 142, 255)
    if (x + y) % 32 == 0:
        c = (110, 116, 126, 255)
    return c


picture("wallpaper", 64, wallpaper)
