#!/usr/bin/env python3
"""Compares the third frame pixel by pixel with what main.cs asks for: the
border lines of styles 1 to 4 as the style table lists them (later lines
over earlier ones), the fills, the stacked dialogs and the red cursor."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pngPixels import pixel, read_png  # noqa: E402

WIDTH, HEIGHT = 640, 480
BACKGROUND = (100, 100, 100)
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
BORDER, BORDER_NA, FILL = (255, 0, 0), (0, 0, 255), (0, 255, 0)

# (colour, x1, y1, x2, y2) with L, T, R, B the rectangle's edges.
STYLES = {
    1: lambda L, T, R, B: [(BORDER, L, T, R, T), (BORDER, R, T, R, B), (BORDER, L, B, R, B), (BORDER, L, T, L, B)],
    2: lambda L, T, R, B: [(WHITE, L + 1, T + 1, L + 1, B - 2), (WHITE, L + 2, T + 1, R - 2, T + 1),
                           (WHITE, R, T, R, B), (WHITE, L, B, R - 1, B),
                           (BORDER_NA, L, T, R - 1, T), (BORDER_NA, L, T + 1, L, B - 1),
                           (BORDER_NA, L + 1, B - 1, R - 1, B - 1), (BORDER_NA, R - 1, T + 1, R - 1, B - 2)],
    3: lambda L, T, R, B: [(WHITE, L, B, R, B), (WHITE, R, T, R, B - 1),
                           (FILL, L + 1, B - 1, R - 1, B - 1), (FILL, R - 1, T + 1, R - 1, B - 2),
                           (BORDER_NA, L, T, L, B - 1), (BORDER_NA, L + 1, T, R - 1, T),
                           (BLACK, L + 1, T + 1, L + 1, B - 2), (BLACK, L + 2, T + 1, R - 2, T + 1)],
    4: lambda L, T, R, B: [(WHITE, L, T, L, B - 1), (WHITE, L + 1, T, R, T),
                           (BLACK, L, B, R, B), (BLACK, R, T + 1, R, B - 1),
                           (BORDER, L + 1, B - 1, R - 1, B - 1), (BORDER, R - 1, T + 1, R - 1, B - 2)],
}


def expected_picture():
    picture = {}

    def fill(x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                picture[(xx, yy)] = colour

    fill(0, 0, WIDTH, HEIGHT, BACKGROUND)
    for style in range(1, 5):
        L, T = 20 + 50 * (style - 1), 40
        for colour, x1, y1, x2, y2 in STYLES[style](L, T, L + 39, T + 29):
            assert x1 == x2 or y1 == y2
            for y in range(min(y1, y2), max(y1, y2) + 1):
                for x in range(min(x1, x2), max(x1, x2) + 1):
                    picture[(x, y)] = colour
    fill(20, 100, 50, 40, (10, 20, 30))
    fill(300, 100, 100, 100, (200, 0, 0))
    fill(350, 150, 100, 100, (0, 0, 200))
    fill(10, 20, 2, 2, (255, 0, 0))
    return picture


def main():
    width, height, rows = read_png(os.path.join(sys.argv[1], "frame.png"))
    assert (width, height) == (WIDTH, HEIGHT), "frame is %dx%d" % (width, height)
    wrong = [(x, y, pixel(rows, x, y), colour) for (x, y), colour in sorted(expected_picture().items())
             if pixel(rows, x, y) != colour]
    if wrong:
        print("%d pixels differ, the first:" % len(wrong))
        for x, y, got, want in wrong[:12]:
            print("  %d,%d is %r, expected %r" % (x, y, got, want))
        sys.exit(1)
    print("frame ok")


if __name__ == "__main__":
    main()
