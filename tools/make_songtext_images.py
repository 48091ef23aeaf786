#!/usr/bin/python3
"""Draws the pictures of the lyrics, file information and system-exclusive
bank views (their window icons, the Pick Track button and the bank view's
tool bar strip), kept in app/res.

Each picture is a grid of characters, one per pixel, '.' clear; an icon's
16-pixel grid is drawn at twice its size. Run it again after changing a
grid; the files are committed."""
import os
import sys

from make_app_images import png

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")

INK = {
    "k": (32, 32, 32, 255),     # outline, text
    "g": (128, 128, 128, 255),  # rules, shade
    "w": (255, 255, 255, 255),  # paper
    "b": (40, 90, 200, 255),    # notes, arrows
    "r": (200, 40, 40, 255),    # clear
    "y": (230, 180, 40, 255),   # folder, pencil
    "n": (40, 150, 60, 255),    # receive, auto
}


def pixels(grid, scale=1):
    rows = [r.ljust(len(grid[0]), ".") for r in grid]
    w, h = len(rows[0]) * scale, len(rows) * scale
    px = [INK.get(rows[y // scale][x // scale], (0, 0, 0, 0)) for y in range(h) for x in range(w)]
    return w, h, px


def picture(name, grid, scale=1):
    w, h, px = pixels(grid, scale)
    png(os.path.join(OUT, name), w, h, px)


def strip(name, grids):
    # Buttons of 16 x 15 side by side.
    h = 15
    px = []
    cells = [pixels(g) for g in grids]
    for y in range(h):
        for w, _, p in cells:
            px.extend(p[y * w:(y + 1) * w])
    png(os.path.join(OUT, name), 16 * len(grids), h, px)


LYRICS_ICON = [
    "................",
    "..........kk....",
    "..........kbk...",
    "..........k.bk..",
    "..........k.....",
    "..........k.....",
    "........bbk.....",
    ".......bbbk.....",
    "........bb......",
    "................",
    ".kkk.kk.kkk.kk..",
    "................",
    ".kk.kkkk.kk.kkk.",
    "................",
    ".kkkk.kk.kkk....",
    "................",
]

FILEINFO_ICON = [
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwwwbbwwkkkk..",
    "..kwwwbbwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwbbbwwwwwk..",
    "..kwwwbbwwwwwk..",
    "..kwwwbbwwwwwk..",
    "..kwwwbbwwwwwk..",
    "..kwwwbbwwwwwk..",
    "..kwwbbbbwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
]

SYSX_ICON = [
    "................",
    "..kkkkkkkkkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwbbwwwwbbwk..",
    "..kwbwwwwwwbwk..",
    "..kwbwwwwwwbwk..",
    "..kwbbwwwwbbwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
    "....kkk..kkk....",
    "...kgkgk.kgk....",
    "...kkgkk.kkk....",
    "....kkk.........",
    "................",
    "................",
]

PICK_TRACK = [
    "................",
    ".kkkkkkkkkkkk...",
    ".kwwwwwwwwwwk...",
    ".kggggggggggk...",
    ".kwwwwwwwwwwk...",
    ".kbbbbbbbbbbk...",
    ".kwwwwwwwwwwk...",
    ".kggggggggggk...",
    ".kwwwwwwwwwwk...",
    ".kkkkkkkkkkkk...",
    "........kk......",
    "........kwk.....",
    "........kwwk....",
    "........kwk.....",
    "........kk......",
]

SEND = [
    "................",
    "................",
    ".kkkkkk.........",
    ".kwwwwk.........",
    ".kwwwwk...b.....",
    ".kwwwwk...bb....",
    ".kwwwwkbbbbbb...",
    ".kwwwwkbbbbbbb..",
    ".kwwwwkbbbbbb...",
    ".kwwwwk...bb....",
    ".kwwwwk...b.....",
    ".kkkkkk.........",
    "................",
    "................",
    "................",
]

SEND_ALL = [
    "................",
    ".kkkkk..........",
    ".kwwwk..........",
    ".kwwwkkkk.......",
    ".kwwwkwwk..b....",
    ".kwwwkwwk..bb...",
    ".kwwwkwwkbbbbb..",
    ".kwwwkwwkbbbbbb.",
    ".kwwwkwwkbbbbb..",
    ".kkkkkwwk..bb...",
    "....kwwwk..b....",
    "....kkkkk.......",
    "................",
    "................",
    "................",
]

RECEIVE = [
    "................",
    "................",
    ".........kkkkkk.",
    ".........kwwwwk.",
    "....n....kwwwwk.",
    "...nn....kwwwwk.",
    "..nnnnnnnkwwwwk.",
    ".nnnnnnnnkwwwwk.",
    "..nnnnnnnkwwwwk.",
    "...nn....kwwwwk.",
    "....n....kwwwwk.",
    ".........kkkkkk.",
    "................",
    "................",
    "................",
]

CLEAR = [
    "................",
    "................",
    "..rr.......rr...",
    "...rr.....rr....",
    "....rr...rr.....",
    ".....rr.rr......",
    "......rrr.......",
    ".....rr.rr......",
    "....rr...rr.....",
    "...rr.....rr....",
    "..rr.......rr...",
    "................",
    "................",
    "................",
    "................",
]

NAME = [
    "................",
    "................",
    "................",
    "...kk...........",
    "..k..k..kkk.....",
    "..k..k..k..k....",
    "..kkkk..kkk.....",
    "..k..k..k..k....",
    "..k..k..kkk.....",
    "................",
    ".gggggggggggggg.",
    "................",
    "................",
    "................",
    "................",
]

AUTO_SEND = [
    "................",
    "................",
    "...nn...........",
    "..n..n..........",
    "..n..n.....b....",
    "..nnnn.....bb...",
    "..n..n.bbbbbbb..",
    "..n..n.bbbbbbbb.",
    "..n..n.bbbbbbb..",
    "...........bb...",
    "...........b....",
    "................",
    "................",
    "................",
    "................",
]

PORT = [
    "................",
    ".....kkkkk......",
    "...kk.....kk....",
    "..k....k....k...",
    "..k.k.....k.k...",
    ".k...........k..",
    ".k.k...k...k.k..",
    ".k...........k..",
    "..k.........k...",
    "..k.........k...",
    "...kk..k..kk....",
    ".....kkkkk......",
    "................",
    "................",
    "................",
]

EDIT = [
    "................",
    "...........kk...",
    "..........kyyk..",
    ".........kyyk...",
    "........kyyk....",
    ".......kyyk.....",
    "......kyyk......",
    ".....kyyk.......",
    "....kyyk........",
    "...kkyk.........",
    "...kkk..........",
    "..kkk...........",
    "................",
    ".k.k.kk.k.k.kk..",
    "................",
]

OPEN = [
    "................",
    "................",
    "................",
    ".kkkk...........",
    "kyyyyk..........",
    "kyyyyykkkkkkk...",
    "kyyyyyyyyyyyk...",
    "kyykkkkkkkkkkkk.",
    "kyky.yyyyyyyyk..",
    "kykyyyyyyyyyyk..",
    "kkyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
    "................",
]

SAVE = [
    "................",
    ".kkkkkkkkkkkkk..",
    ".kbkwwwwwwwkbk..",
    ".kbkwwwwwwwkbk..",
    ".kbkwwwwwwwkbk..",
    ".kbkkkkkkkkkbk..",
    ".kbbbbbbbbbbbk..",
    ".kbbkkkkkkkbbk..",
    ".kbbkwwkwwkbbk..",
    ".kbbkwwkwwkbbk..",
    ".kbbkwwkwwkbbk..",
    ".kkkkkkkkkkkkk..",
    "................",
    "................",
    "................",
]

# The bank view's buttons in the tool bar's order (separators take none).
SYSX_BAR = [SEND, SEND_ALL, RECEIVE, CLEAR, NAME, AUTO_SEND, PORT, EDIT, OPEN, SAVE]

if __name__ == "__main__":
    picture("lyricsview-32.png", LYRICS_ICON, 2)
    picture("fileinfoview-32.png", FILEINFO_ICON, 2)
    picture("sysxview-32.png", SYSX_ICON, 2)
    picture("picktrack.png", PICK_TRACK)
    strip("sysxbar.png", SYSX_BAR)
