#!/usr/bin/env python3
"""Checks the screenshots the player wrote: sizes, formats and the pixels of
the waiting screen (colour 0x2900BD as Windows writes it, "Please wait..." in
white in the middle)."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pngPixels import pixel, read_png  # noqa: E402

WAITING = (0xBD, 0x00, 0x29)
WIDTH, HEIGHT = 640, 480


def jpeg_size(path):
    data = open(path, "rb").read()
    assert data[:2] == b"\xff\xd8", "%s is not a JPEG" % path
    pos = 2
    while pos < len(data):
        marker, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return width, height, data[pos + 9]
        pos += 2 + length
    raise AssertionError("no frame header in %s" % path)


def main():
    shots = os.path.join(sys.argv[1], "shots")
    for name in ("window.png", "lower.png"):
        width, height, rows = read_png(os.path.join(shots, name))
        assert (width, height) == (WIDTH, HEIGHT), "%s is %dx%d" % (name, width, height)
        for x, y in ((0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1), (100, 240)):
            assert pixel(rows, x, y) == WAITING, "%s pixel %d,%d is %r" % (name, x, y, pixel(rows, x, y))
        middle = [pixel(rows, x, y) for y in range(HEIGHT // 2 - 20, HEIGHT // 2 + 20)
                  for x in range(WIDTH // 2 - 100, WIDTH // 2 + 100)]
        assert middle.count((255, 255, 255)) > 100, "%s shows no text in the middle" % name
    assert jpeg_size(os.path.join(shots, "window.jpg")) == (WIDTH, HEIGHT, 3), "window.jpg has the wrong size"
    print("screenshots ok")


if __name__ == "__main__":
    main()
