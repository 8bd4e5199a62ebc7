"""Writes the small PNG images that the scene cases draw from: RGB or RGBA,
filled by a function of (x, y), with no library beyond zlib."""
import os
import struct
import zlib

MAGENTA = (255, 0, 255, 255)


def write_png(path, width, height, colour_at, alpha=False):
    """colour_at(x, y) gives (r, g, b) or (r, g, b, a)."""
    channels = 4 if alpha else 3
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(colour_at(x, y)[:channels]))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows))) + \
        chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def solid(colour):
    return lambda x, y: colour


def keyed_blocks(blocks, colour=(20, 200, 30, 255)):
    """Magenta everywhere but in the (x, y, w, h) blocks."""
    def at(x, y):
        for bx, by, bw, bh in blocks:
            if bx <= x < bx + bw and by <= y < by + bh:
                return colour
        return MAGENTA
    return at
