#!/usr/bin/python3
"""Draws the player's list symbols, drag cursors, icon and About logo (small PNGs kept in player/res).

A list symbol is 24 x 12: its left half is the picture (XORed onto the line),
its right half the mask (ANDed first): white in the mask keeps the line's
background, black clears it for the picture. Run it again after changing a
picture; the files are committed."""
import math
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))


def png(name, w, h, px):
    raw = b"".join(b"\0" + b"".join(bytes(px[y * w + x]) for x in range(w)) for y in range(h))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# 12 x 12 pictures: '.' background, other letters a colour of the table.
COLOURS = {
    "k": (0, 0, 0), "w": (255, 255, 255), "r": (200, 0, 0), "g": (0, 140, 0), "b": (0, 0, 200),
    "y": (230, 200, 0), "o": (255, 128, 0), "p": (128, 0, 255), "c": (0, 160, 160), "s": (128, 128, 128),
}

SYMBOLS = {
    # 144 a song or bundle: a sheet with a note
    "sym_song.png": [
        "..kkkkkkk...",
        "..kwwwwwkk..",
        "..kwwwwwwk..",
        "..kwwwbbwk..",
        "..kwwwbwbk..",
        "..kwwwbwwk..",
        "..kwwwbwwk..",
        "..kwbbbwwk..",
        "..kwbbbwwk..",
        "..kwwwwwwk..",
        "..kkkkkkkk..",
        "............",
    ],
    # 145 a MIDI file: a socket of five pins
    "sym_midi.png": [
        "...kkkkkk...",
        "..kppppppk..",
        ".kppwppwppk.",
        ".kpppppppppk"[:12],
        "kppwpppppwpk",
        "kpppppppppkk"[:12],
        "kppppwwppppk",
        ".kppppppppk.",
        ".kppppppppk.",
        "..kppkkppk..",
        "...kkkkkk...",
        "............",
    ],
    # 146 a wave: a waveform
    "sym_wave.png": [
        "............",
        "......g.....",
        "......g.....",
        "..g...gg....",
        "..g..ggg..g.",
        ".gg.gg.g..g.",
        "gg.gg..gg.gg",
        "g..g....ggg.",
        "...g....g...",
        "........g...",
        "............",
        "............",
    ],
    # 147 Auto Advance: an arrow to the right
    "sym_auto.png": [
        "............",
        "......k.....",
        "......kk....",
        "......kgk...",
        "kkkkkkkggk..",
        "kgggggggggk.",
        "kgggggggggk.",
        "kkkkkkkggk..",
        "......kgk...",
        "......kk....",
        "......k.....",
        "............",
    ],
    # 148 Wait for Keypress: a key cap
    "sym_wait.png": [
        "............",
        ".kkkkkkkkkk.",
        ".kwwwwwwwwks",
        ".kwsssssswks",
        ".kwsrrrrswks",
        ".kwsrsssswks",
        ".kwsrrrsswks",
        ".kwsrsssswks",
        ".kwsrrrrswks",
        ".kwwwwwwwwks",
        ".kkkkkkkkkks",
        "..ssssssssss",
    ],
    # 149 Time Delay: a clock
    "sym_delay.png": [
        "...kkkkkk...",
        "..kwwwwwwk..",
        ".kwwwbwwwwk.",
        "kwwwwbwwwwwk",
        "kwwwwbwwwwwk",
        "kwwwwbbbbwwk",
        "kwwwwwwwwwwk",
        "kwwwwwwwwwwk",
        ".kwwwwwwwwk.",
        "..kwwwwwwk..",
        "...kkkkkk...",
        "............",
    ],
    # 162 a file of another kind: a plain sheet
    "sym_other.png": [
        "..kkkkkkk...",
        "..kwwwwwkk..",
        "..kwwwwwwk..",
        "..kwsssswk..",
        "..kwwwwwwk..",
        "..kwsssswk..",
        "..kwwwwwwk..",
        "..kwsssswk..",
        "..kwwwwwwk..",
        "..kwwwwwwk..",
        "..kkkkkkkk..",
        "............",
    ],
}


def symbol(name, rows):
    px = []
    for y in range(12):
        row = rows[y].ljust(12, ".")
        left = [(0, 0, 0, 255) if c == "." else COLOURS[c] + (255,) for c in row]
        right = [(255, 255, 255, 255) if c == "." else (0, 0, 0, 255) for c in row]
        px += left + right
    png(name, 24, 12, px)


# 32 x 32 cursors: the arrow with a badge. 'k' outline, 'w' fill, others a colour.
ARROW = [
    "k...........",
    "kk..........",
    "kwk.........",
    "kwwk........",
    "kwwwk.......",
    "kwwwwk......",
    "kwwwwwk.....",
    "kwwwwwwk....",
    "kwwwwwwwk...",
    "kwwwwwwwwk..",
    "kwwwwwkkkkk.",
    "kwwkwwk.....",
    "kwk.kwwk....",
    "kk..kwwk....",
    "k....kwwk...",
    ".....kwwk...",
    "......kk....",
]

BADGES = {
    # 139 duplicate: a box with a plus
    "cur_duplicate.png": [
        "kkkkkkkkkk",
        "kwwwwwwwwk",
        "kwwwkkwwwk",
        "kwwwkkwwwk",
        "kwkkkkkkwk",
        "kwkkkkkkwk",
        "kwwwkkwwwk",
        "kwwwkkwwwk",
        "kwwwwwwwwk",
        "kkkkkkkkkk",
    ],
    # 140 move: a dotted box
    "cur_move.png": [
        "k.k.k.k.k.",
        "..........",
        "k........k",
        "..........",
        "k........k",
        "..........",
        "k........k",
        "..........",
        "k........k",
        ".k.k.k.k.k",
    ],
    # 170 drop on another program: a sheet with a down arrow
    "cur_drop.png": [
        "kkkkkkkk..",
        "kwwwwwwkk.",
        "kwwwbwwwwk",
        "kwwwbwwwwk",
        "kwwwbwwwwk",
        "kwbbbbbwwk",
        "kwwbbbwwwk",
        "kwwwbwwwwk",
        "kwwwwwwwwk",
        "kkkkkkkkkk",
    ],
}


def cursor(name, badge):
    grid = [[(0, 0, 0, 0)] * 32 for _ in range(32)]

    def put(rows, ox, oy):
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c != ".":
                    grid[oy + y][ox + x] = COLOURS[c] + (255,)

    put(ARROW, 0, 0)
    put(badge, 12, 18)
    png(name, 32, 32, [p for row in grid for p in row])


def icon():
    # 32 x 32: a turntable of coloured records round a centre
    px = []
    for y in range(32):
        for x in range(32):
            dx, dy = x - 15.5, y - 15.5
            r = math.hypot(dx, dy)
            if r > 15:
                px.append((0, 0, 0, 0))
            elif r > 14:
                px.append((0, 0, 0, 255))
            elif r < 3:
                px.append((255, 255, 255, 255))
            else:
                a = (math.atan2(dy, dx) + math.pi) / (2 * math.pi)
                seg = int(a * 6)
                c = [(255, 128, 0), (128, 0, 255), (255, 0, 128), (0, 160, 160), (128, 128, 0), (0, 0, 200)][seg]
                shade = 0.75 if int(r) % 3 == 0 else 1.0
                px.append(tuple(int(v * shade) for v in c) + (255,))
    png("carouset.png", 32, 32, px)


def logo():
    # 160 x 60: the program's name in block letters over a ribbon, in
    # colours of the program palette's ramps.
    w, h = 160, 60
    font = {
        "C": [".###", "#...", "#...", "#...", ".###"],
        "A": [".##.", "#..#", "####", "#..#", "#..#"],
        "R": ["###.", "#..#", "###.", "#.#.", "#..#"],
        "O": [".##.", "#..#", "#..#", "#..#", ".##."],
        "U": ["#..#", "#..#", "#..#", "#..#", ".##."],
        "S": [".###", "#...", ".##.", "...#", "###."],
        "E": ["####", "#...", "###.", "#...", "####"],
        "T": ["####", ".#..", ".#..", ".#..", ".#.."],
    }
    px = [(255, 255, 255, 255)] * (w * h)
    for y in range(40, 52):
        for x in range(w):
            t = x / (w - 1)
            px[y * w + x] = (int(255 * (1 - t) + 128 * t), int(128 * (1 - t)), int(255 * t), 255)
    text, scale, x0, y0 = "CAROUSET", 4, 4, 8
    for i, ch in enumerate(text):
        for gy, row in enumerate(font[ch]):
            for gx, c in enumerate(row):
                if c != "#":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = x0 + i * 5 * scale // 1 + gx * scale + sx - i * scale // 2
                        y = y0 + gy * scale + sy
                        if 0 <= x < w and 0 <= y < h:
                            px[y * w + x] = (0, 0, 128, 255)
    png("logo.png", w, h, px)


for n, rows in SYMBOLS.items():
    symbol(n, rows)
for n, rows in BADGES.items():
    cursor(n, rows)
icon()
logo()
