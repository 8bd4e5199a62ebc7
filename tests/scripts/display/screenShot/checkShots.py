#!/usr/bin/env python3
"""Checks the screenshots the player wrote: sizes, formats and the pixels of
the waiting screen (colour 0x2900BD as Windows writes it, "Please wait..." in
white in the middle)."""
import os
import struct
import sys
import zlib

WAITING = (0xBD, 0x00, 0x29)
WIDTH, HEIGHT = 640, 480


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 2, 0), "unexpected PNG kind %r" % (header,)
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            corner = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def pixel(rows, x, y):
    return tuple(rows[y][x * 3:x * 3 + 3])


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
