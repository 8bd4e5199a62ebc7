#!/usr/bin/env python3
"""Each screenshot of the white splash must show it under a black veil whose
alpha the fade's phases give for some moment in the real time span the
script recorded around drawing it (fade-in 1000, wait 2000, fade-out 1000)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pngPixels import pixel, read_png  # noqa: E402

FADE_IN, WAIT, FADE_OUT = 1000, 2000, 1000


def veil(elapsed):
    if elapsed < FADE_IN:
        return int(255 - elapsed / FADE_IN * 255)
    if elapsed < FADE_IN + WAIT:
        return 0
    if elapsed < FADE_IN + WAIT + FADE_OUT:
        return int((elapsed - WAIT - FADE_IN) * 255 / FADE_OUT)
    return 255


def main():
    game = sys.argv[1]
    failures = 0
    lines = open(os.path.join(game, "art", "times.txt")).read().split("\n")
    shots = [line.split() for line in lines if line.strip()]
    assert [s[0] for s in shots] == ["at300.png", "at2000.png", "at4500.png"], shots
    for name, start, end in shots:
        width, height, rows = read_png(os.path.join(game, name))
        # White under black of alpha a: 255 - a, give or take one for rounding
        # (away from 0, 0, where the cursor's red square is drawn).
        shades = {255 - veil(ms) + d for ms in range(int(start), int(end) + 1) for d in (-1, 0, 1)}
        for x, y in ((100, 100), (320, 240), (639, 479)):
            got = pixel(rows, x, y)
            if got[0] not in shades or got[0] != got[1] or got[1] != got[2]:
                print("%s at %d,%d is %r, drawn %s ... %s ms after play" % (name, x, y, got, start, end))
                failures += 1
    if failures:
        sys.exit(1)
    print("fade ok")


if __name__ == "__main__":
    main()
