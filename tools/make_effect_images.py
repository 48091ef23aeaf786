#!/usr/bin/python3
"""Draws the framework effects' pictures: the knobs' vertical-drag cursor,
the About box's picture and icon, and each library's panel picture (PNGs
kept beside each library's resources).

Run it again after changing a picture; the files are committed."""
import math
import os

from make_app_images import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "PlugIn")


def picture(path, w, h, colour):
    png(path, w, h, [colour(x, y) for y in range(h) for x in range(w)])


def drag_cursor():
    # A double arrow up and down, black with a white edge, hot spot at its middle.
    def inside(x, y):
        cx = 7.5
        if 4 <= y <= 11 and abs(x - cx) <= 1:
            return True
        if y < 5:
            return abs(x - cx) <= y - 0.5
        if y > 10:
            return abs(x - cx) <= 15 - y - 0.5
        return False

    def colour(x, y):
        if inside(x, y):
            return (0, 0, 0, 255)
        if any(inside(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return (255, 255, 255, 255)
        return (0, 0, 0, 0)

    picture(os.path.join(ROOT, "Framework", "res", "dragvert.png"), 16, 16, colour)


def knob_badge(w, h, face, accent):
    # A panel picture: a dark plate with a row of little knobs in the accent colour.
    def colour(x, y):
        if x == 0 or y == 0 or x == w - 1 or y == h - 1:
            return (40, 40, 48, 255)
        t = y / h
        base = tuple(int(c * (1.0 - 0.35 * t)) for c in face)
        for i in range(3):
            cx, cy, r = w * (0.2 + 0.3 * i), h / 2, h * 0.32
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d < r * 0.35:
                return accent + (255,)
            if d < r:
                return (70, 70, 80, 255)
            if d < r + 1:
                return (20, 20, 24, 255)
        return base + (255,)

    return colour


def about_picture(path, w, h, accent):
    def colour(x, y):
        # Rings spreading from the left, as a sound does.
        d = math.hypot(x - 30, y - h / 2)
        wave = 0.5 + 0.5 * math.cos(d / 5.0)
        fade = max(0.0, 1.0 - d / w)
        mix = wave * fade
        return tuple(int(255 * (1 - mix) + a * mix) for a in accent) + (255,)

    picture(path, w, h, colour)


def about_icon(path, accent):
    def colour(x, y):
        d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
        if d < 5:
            return (255, 255, 255, 255)
        if d < 13:
            return accent + (255,)
        if d < 15:
            return (30, 30, 60, 255)
        return (0, 0, 0, 0)

    picture(path, 32, 32, colour)


def main():
    os.makedirs(os.path.join(ROOT, "Framework", "res"), exist_ok=True)
    drag_cursor()
    about_picture(os.path.join(ROOT, "Framework", "res", "about.png"), 352, 80, (90, 90, 180))
    about_icon(os.path.join(ROOT, "Framework", "res", "abouticon.png"), (110, 110, 200))
    panels = {"Hallmere": ((150, 170, 200), (0, 0, 255)), "Echomere": ((170, 200, 160), (255, 0, 0)),
              "Bandmere": ((200, 190, 150), (0, 0, 128)), "Tubeforge": ((90, 60, 40), (255, 160, 0))}
    for lib, (face, accent) in panels.items():
        os.makedirs(os.path.join(ROOT, lib, "res"), exist_ok=True)
        picture(os.path.join(ROOT, lib, "res", "panel.png"), 112, 35, knob_badge(112, 35, face, accent))
    about_picture(os.path.join(ROOT, "Tubeforge", "res", "about.png"), 352, 80, (200, 120, 40))
    about_icon(os.path.join(ROOT, "Tubeforge", "res", "abouticon.png"), (220, 140, 40))


main()
