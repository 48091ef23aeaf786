#!/usr/bin/python3
"""Draws the button strips of the main window's field bars (Position, Loop,
Markers, Metronome, Record, Select, Sync, Tempo), kept in app/res at one and
two pixels a unit. Run it again after changing a drawing; the files are
committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_app_images as m  # noqa: E402

if len(sys.argv) > 1:
    m.OUT = sys.argv[1]

K, W, R, G, B, Y = m.COLORS["k"], m.COLORS["w"], m.COLORS["r"], m.COLORS["G"], m.COLORS["b"], m.COLORS["y"]


def go_time(c):
    c.outlined(m.disc(7.5, 7.5, 6.5), W)
    c.fill(m.line([(7.5, 7.5), (7.5, 3)], 1.0), K)
    c.fill(m.line([(7.5, 7.5), (10.5, 9)], 1.0), K)


def go_end(c):
    c.fill(m.cells(12, 2, 13, 12), K)
    c.fill(m.polygon([(12.2, 7.5), (7, 2.3), (7, 12.7)]), K)
    c.fill(m.polygon([(7.2, 7.5), (1, 2.3), (1, 12.7)]), K)


def _bracket(c, x, left, color):
    d = 2.5 if left else -2.5
    c.fill(m.line([(x + d, 2), (x, 2), (x, 13), (x + d, 13)], 1.3), color)


def loop(c):
    c.fill(m.ring(7.5, 7.5, 5, 1.3, lambda x, y: not (x > 9 and y < 6)), G)
    c.fill(m.polygon([(9, 1), (13.5, 3), (9.5, 6.5)]), G)


def set_loop(c):
    _bracket(c, 2, True, G)
    _bracket(c, 13, False, G)
    c.fill(m.line([(5, 7.5), (10, 7.5)], 1.2), K)


def settings(c, color):
    c.fill(m.ring(7.5, 7.5, 4.2, 1.8), color)
    for dx, dy in ((0, -6), (0, 6), (-6, 0), (6, 0)):
        c.fill(m.disc(7.5 + dx, 7.5 + dy, 1.4), color)


def _flag(c, x):
    c.fill(m.line([(x, 2), (x, 13)], 1.0), K)
    c.outlined(m.polygon([(x + 0.5, 2), (x + 6, 4), (x + 0.5, 6.5)]), Y)


def prev_marker(c):
    _flag(c, 8)
    c.fill(m.polygon([(1, 10), (5.5, 7), (5.5, 13)]), B)


def next_marker(c):
    _flag(c, 2)
    c.fill(m.polygon([(14, 10), (9.5, 7), (9.5, 13)]), B)


def insert_marker(c):
    _flag(c, 2)
    c.fill(m.line([(11.5, 7), (11.5, 14)], 1.3), K)
    c.fill(m.line([(8, 10.5), (15, 10.5)], 1.3), K)


def punch(c):
    _bracket(c, 2, True, R)
    _bracket(c, 13, False, R)
    c.outlined(m.disc(7.5, 7.5, 2.8), R)


def set_punch(c):
    _bracket(c, 2, True, R)
    _bracket(c, 13, False, R)
    c.fill(m.line([(5, 7.5), (10, 7.5)], 1.2), K)


def record_options(c):
    c.outlined(m.disc(5, 5, 3.5), R)
    for y in (10, 13):
        c.fill(m.line([(2, y), (14, y)], 1.0), K)


def select_all(c):
    for x0 in range(2, 14, 3):
        c.fill(m.line([(x0, 2), (x0 + 1.5, 2)], 1.0), K)
        c.fill(m.line([(x0, 13), (x0 + 1.5, 13)], 1.0), K)
    for y0 in range(2, 13, 3):
        c.fill(m.line([(2, y0), (2, y0 + 1.5)], 1.0), K)
        c.fill(m.line([(14, y0), (14, y0 + 1.5)], 1.0), K)
    c.fill(m.cells(5, 5, 10, 10), B)


def from_now(c):
    c.fill(m.line([(5, 1), (5, 14)], 1.2), R)
    _bracket(c, 8, True, B)


def thru_now(c):
    c.fill(m.line([(10, 1), (10, 14)], 1.2), R)
    _bracket(c, 7, False, B)


def mmc(c):
    c.outlined(m.polygon([(2, 3), (8, 7.5), (2, 12)]), G)
    c.fill(m.ring(8, 7.5, 3.5, 0.9, lambda x, y: x > 9), K)
    c.fill(m.ring(8, 7.5, 6, 0.9, lambda x, y: x > 10.5), K)


def ratio(n):
    def draw(c):
        for i in range(n):
            c.fill(m.cells(2 + 4 * i, 12 - 3 * (i + 1), 4 + 4 * i, 12), B)
    return draw


def insert_tempo(c):
    c.fill(m.disc(4.5, 11, 2.5), K)
    c.fill(m.line([(6.5, 11), (6.5, 2)], 1.0), K)
    c.fill(m.line([(11.5, 4), (11.5, 11)], 1.3), K)
    c.fill(m.line([(8, 7.5), (15, 7.5)], 1.3), K)


# The large transport bar's buttons: 24 x 20 units each, one file apiece.
def big(name, draw):
    for scale, suffix in ((1, ""), (2, "@2x")):
        # On the button face's key grey, which the button maps to the face colour.
        c = m.Canvas(24, 20, scale, background=(192, 192, 192, 255))
        draw(c)
        c.save(os.path.join(m.OUT, name + suffix + ".png"))


def big_stop(c):
    c.outlined(m.rounded(6, 4, 18, 16, 0.8), B)


def big_play(c):
    c.outlined(m.polygon([(7, 3), (18, 10), (7, 17)]), G)


def big_record(c):
    c.outlined(m.disc(12, 10, 7), R)
    c.fill(m.ring(12, 10, 4.6, 0.9, lambda x, y: x < 11 and y < 9), W)


def big_reset(c):
    c.fill(m.line([(12, 3), (12, 12)], 2.6), K)
    c.fill(m.disc(12, 16, 1.6), K)


def big_rewind(c):
    c.fill(m.cells(3, 4, 5, 15), K)
    c.fill(m.polygon([(5.5, 10), (13, 3.5), (13, 16.5)]), K)
    c.fill(m.polygon([(12.5, 10), (20, 3.5), (20, 16.5)]), K)


def big_end(c):
    c.fill(m.cells(18, 4, 20, 15), K)
    c.fill(m.polygon([(18.5, 10), (11, 3.5), (11, 16.5)]), K)
    c.fill(m.polygon([(11.5, 10), (4, 3.5), (4, 16.5)]), K)


def main():
    m.drawn_strip("positionbar", [go_time, m.g_rewind, go_end])
    m.drawn_strip("loopbar", [loop, set_loop, lambda c: settings(c, G)])
    m.drawn_strip("markersbar", [prev_marker, next_marker, insert_marker])
    m.drawn_strip("metronomebar", [lambda c: settings(c, K)])
    m.drawn_strip("recordbar", [punch, set_punch, record_options])
    m.drawn_strip("selectbar", [select_all, from_now, thru_now])
    m.drawn_strip("syncbar", [lambda c: settings(c, K), mmc])
    m.drawn_strip("tempobar", [ratio(1), ratio(2), ratio(3), insert_tempo])
    for name, draw in (("tb-stop", big_stop), ("tb-play", big_play), ("tb-record", big_record),
                       ("tb-reset", big_reset), ("tb-rewind", big_rewind), ("tb-end", big_end)):
        big(name, draw)


if __name__ == "__main__":
    main()
