#!/usr/bin/env python3
"""Makes every picture and sound of the demo game from code.

    makeAssets.py <data folder> [--encoder path/to/encodeOgg]

Nothing here is drawn by hand or taken from elsewhere: the pictures are pixel
art painted by the functions below on one palette, the sound effects and
samples are synthesised, and the tunes are written note by note. Every run
writes the same bytes (no clock, no random generator but our own), and each
file is replaced atomically, so a game running from the folder never reads a
half-written file.

What it writes (names relative to the data folder):
  images/walls.png      KEY sheet: four wall blocks on a magenta key
  images/player.png     CELL sheet 16 x 16: idle 0-1, walk 2-5, hurt 6-7
  images/gem.png        CELL sheet 16 x 16: eight frames of a spinning gem
  images/sparkle.png    CELL sheet 16 x 16: six frames of a pickup sparkle
  images/hazard.png     CELL sheet 16 x 16: two frames of a spiky ball
  images/floor.png      640 x 480 (not a power of two): the level's floor
  images/backdrop.png   640 x 480: the menu's background
  images/splash.png     640 x 480: the splash screen
  images/logo.png       the title
  images/button_n/_h/_d/_i.png   button skin: normal, hover, pressed, inactive
  images/checkbox.png, images/radio.png   four pieces each: off, on, off and on pressed
  images/slider.png     the light bed drawn under the volume sliders
  images/panel.png      the dialogs' frame: eight pieces on the key colour
  images/cursor.png     the mouse pointer (hot spot 1 1)
  sounds/*.wav          16-bit mono effects: click, pickup, hurt, dash, win, lose
  music/menu.mod        4-channel tracker module with its own generated samples
  music/level1.ogg, music/level2.ogg   the two game tunes (with --encoder)
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# ---- palette ------------------------------------------------------------------------------------
# One small palette for everything, so the sprites, the level and the menu
# belong together: a dusky violet cave, warm orange hero, cyan gems, red danger.

INK = (28, 20, 40, 255)          # outlines and the darkest shadows
CLEAR = (0, 0, 0, 0)
KEY = (255, 0, 255, 255)         # the key colour of KEY sheets and piece images

STONE = [(58, 48, 82, 255), (88, 74, 118, 255), (122, 106, 156, 255), (164, 148, 196, 255)]
MOSS = [(48, 96, 70, 255), (78, 140, 92, 255)]
FLOOR = [(30, 38, 56, 255), (38, 48, 68, 255), (46, 58, 80, 255), (56, 70, 94, 255)]
HERO = [(150, 62, 34, 255), (214, 108, 48, 255), (246, 160, 72, 255), (255, 214, 140, 255)]
HURT = [(120, 24, 40, 255), (200, 48, 64, 255), (240, 96, 104, 255), (255, 190, 190, 255)]
GEM = [(22, 92, 128, 255), (40, 160, 196, 255), (96, 220, 236, 255), (214, 255, 255, 255)]
DANGER = [(104, 22, 56, 255), (184, 40, 80, 255), (234, 84, 108, 255), (255, 170, 170, 255)]
GOLD = [(140, 86, 20, 255), (214, 150, 40, 255), (250, 206, 88, 255), (255, 244, 190, 255)]
WHITE = (255, 255, 255, 255)
CREAM = (250, 240, 220, 255)
UI = [(36, 28, 58, 255), (58, 46, 92, 255), (84, 68, 130, 255), (118, 100, 170, 255)]
GREY = [(60, 58, 66, 255), (92, 90, 100, 255), (120, 118, 128, 255), (150, 148, 158, 255)]


def hash2(x, y, seed=0):
    """A fixed pseudo-random number 0..1 for a grid cell (the same on every run)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


# ---- images -------------------------------------------------------------------------------------

class Image:
    """An RGBA picture with the few painting operations the art needs."""

    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [fill] * (width * height)

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y * self.width + x]
        return CLEAR

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def blit(self, source, dx, dy):
        """Copies the opaque pixels of source with its top-left corner at (dx, dy)."""
        for y in range(source.height):
            for x in range(source.width):
                c = source.pixels[y * source.width + x]
                if c[3]:
                    self.put(dx + x, dy + y, c if c[3] == 255 else blend(self.get(dx + x, dy + y), c))

    def outlined(self, colour=INK):
        """A copy with every clear pixel next to an opaque one painted in colour."""
        out = Image(self.width, self.height)
        out.pixels = list(self.pixels)
        for y in range(self.height):
            for x in range(self.width):
                if self.get(x, y)[3] == 0 and any(self.get(x + dx, y + dy)[3] == 255
                                                  for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    out.put(x, y, colour)
        return out

    def crop(self, x, y, w, h):
        out = Image(w, h)
        for yy in range(h):
            for xx in range(w):
                out.pixels[yy * w + xx] = self.get(x + xx, y + yy)
        return out

    def scaled(self, factor):
        out = Image(self.width * factor, self.height * factor)
        for y in range(out.height):
            for x in range(out.width):
                out.pixels[y * out.width + x] = self.pixels[(y // factor) * self.width + x // factor]
        return out

    def png(self):
        """The picture as PNG bytes: 8-bit RGBA, no filtering, deflated by zlib."""
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for c in self.pixels[y * self.width:(y + 1) * self.width]:
                raw.extend(c)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        return (b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def blend(under, over):
    a = over[3] / 255.0
    return tuple(int(round(under[i] * (1 - a) + over[i] * a)) for i in range(3)) + (max(under[3], over[3]),)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def shade(ramp, nx, ny, base=1):
    """Picks a colour of a four-step ramp for a surface normal, lit from the top left."""
    light = -(nx * 0.6 + ny * 0.8)
    if light > 0.55:
        return ramp[min(base + 2, 3)]
    if light > 0.05:
        return ramp[min(base + 1, 3)]
    if light > -0.5:
        return ramp[base]
    return ramp[max(base - 1, 0)]


def ball(image, cx, cy, rx, ry, ramp, base=1):
    """A shaded ellipse centred on (cx, cy) (pixel centres at +0.5)."""
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                image.put(x, y, shade(ramp, dx, dy, base))


# ---- a small pixel font for the title and the splash ----------------------------------------------

GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["000", "000", "000", "000", "000", "000", "000"],
}


def lettering(text, ramp, scale):
    """Text in the pixel font: each font pixel a scale x scale block, shaded top to bottom, outlined."""
    width = sum(len(GLYPHS[ch][0]) + 1 for ch in text) - 1
    image = Image(width * scale + 4, 7 * scale + 4)
    x0 = 2
    for ch in text:
        glyph = GLYPHS[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for y in range(scale):
                        t = (gy * scale + y) / (7.0 * scale)
                        colour = ramp[3] if t < 0.15 else ramp[2] if t < 0.55 else ramp[1]
                        for x in range(scale):
                            image.put(x0 + gx * scale + x, 2 + gy * scale + y, colour)
        x0 += (len(glyph[0]) + 1) * scale
    return image.outlined().outlined()


# ---- sprites ------------------------------------------------------------------------------------

def hero_cell(frame):
    """The player, facing right: a round little explorer with a lamp-lit face."""
    cell = Image(16, 16)
    kind = "idle" if frame < 2 else "walk" if frame < 6 else "hurt"
    ramp = HURT if kind == "hurt" else HERO
    bob = {"idle": [0, 1], "walk": [0, 1, 0, 1], "hurt": [0, 0]}[kind][(frame - (0 if kind == "idle" else 2 if kind == "walk" else 6))]
    # Feet: apart and together in turn while walking.
    step = frame - 2 if kind == "walk" else -1
    feet = [(4, 6), (5, 9), (6, 10), (5, 9)][step] if step >= 0 else (5, 9)
    for fx in feet:
        cell.rect(fx, 13, 3, 2, ramp[0])
    height = 5.5 - (0.5 if kind == "idle" and bob else 0)
    ball(cell, 8, 8.5 + bob * 0.5, 6, height, ramp)
    # A bandana across the top.
    for x in range(3, 13):
        y = 4 + bob // 1 if abs(x - 8) < 4 else 5 + bob
        if cell.get(x, y)[3]:
            cell.put(x, y, GEM[1])
    cell.put(2, 6 + bob, GEM[1])
    cell.put(1, 5 + bob, GEM[2])
    # Eyes looking right; shut while hurt, and a blink on the second idle frame.
    eye_y = 7 + bob
    if kind == "hurt":
        for ex in (9, 12):
            cell.put(ex - 1, eye_y - 1, INK)
            cell.put(ex, eye_y, INK)
            cell.put(ex - 1, eye_y + 1, INK)
        if frame == 7:  # the second hurt frame flashes pale
            cell.pixels = [mix(c, WHITE, 0.55)[:3] + (c[3],) if c[3] else c for c in cell.pixels]
    elif kind == "idle" and frame == 1:
        cell.rect(9, eye_y + 1, 2, 1, INK)
        cell.rect(12, eye_y + 1, 2, 1, INK)
    else:
        for ex in (9, 12):
            cell.rect(ex, eye_y, 2, 2, WHITE)
            cell.put(ex + 1, eye_y + 1, INK)
    # Cheek.
    cell.put(11, eye_y + 3, ramp[2] if kind != "hurt" else ramp[3])
    return cell.outlined()


def gem_cell(frame):
    """A cut gem turning about its upright axis: eight frames make a half turn."""
    cell = Image(16, 16)
    angle = frame * math.pi / 8
    half = max(0.6, 5.5 * abs(math.cos(angle)))
    front_light = math.sin(angle) < 0  # which facet faces the light
    for y in range(2, 14):
        t = (y - 2) / 11.0
        w = half * (t / 0.35 if t < 0.35 else (1 - t) / 0.65)
        for x in range(16):
            d = x + 0.5 - 8
            if abs(d) <= w + 0.01:
                left = d < 0
                if y < 6:
                    c = GEM[3] if left == front_light else GEM[2]
                else:
                    c = GEM[2] if left == front_light else GEM[1]
                if abs(d) > w - 1 and y >= 6:
                    c = GEM[0] if not left else GEM[1]
                cell.put(x, y, c)
    cell.put(7, 4, WHITE)
    return cell.outlined()


def sparkle_cell(frame):
    """A burst of four-pointed stars that flies apart and fades."""
    cell = Image(16, 16)
    radius = 1 + frame * 1.2
    colours = [WHITE, GOLD[3], GOLD[3], GOLD[2], GOLD[2], GOLD[1]]
    c = colours[frame]
    for k in range(6):
        a = k * math.pi / 3 + frame * 0.25
        sx = int(round(8 + radius * math.cos(a) - 0.5))
        sy = int(round(8 + radius * math.sin(a) - 0.5))
        cell.put(sx, sy, c)
        if frame < 4:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cell.put(sx + dx, sy + dy, colours[min(frame + 2, 5)])
    if frame < 2:
        cell.rect(7, 7, 2, 2, WHITE)
    return cell


def hazard_cell(frame):
    """A spiky ball with an angry slit of an eye; the spikes turn between frames."""
    cell = Image(16, 16)
    for k in range(8):
        a = k * math.pi / 4 + frame * math.pi / 8
        for r in (5.5, 6.5, 7.3):
            cell.put(int(8 + r * math.cos(a)), int(8 + r * math.sin(a)), DANGER[2] if r < 7 else DANGER[3])
    ball(cell, 8, 8, 5, 5, DANGER)
    cell.rect(6, 7, 5, 2, GOLD[3])
    cell.rect(8, 7, 2, 2, INK)
    return cell.outlined()


def sheet(cells, columns):
    """Cells of 16 x 16 laid out row by row."""
    rows = (len(cells) + columns - 1) // columns
    image = Image(16 * columns, 16 * rows)
    for i, cell in enumerate(cells):
        image.blit(cell, 16 * (i % columns), 16 * (i // columns))
    return image


def wall_block(variant):
    """A 16 x 16 stone block with a bevel; variants: plain, mossy, cracked, dark."""
    block = Image(16, 16)
    ramp = STONE if variant != 3 else [mix(c, INK, 0.35) for c in STONE]
    for y in range(16):
        for x in range(16):
            # Two courses of bricks with offset joints.
            course = y // 8
            joint = (x + (4 if course else 0)) % 16 == 0 or y % 8 == 7
            if joint:
                c = ramp[0]
            elif y % 8 == 0 or (x + (4 if course else 0)) % 16 == 1:
                c = ramp[3] if hash2(x, y, variant) > 0.25 else ramp[2]
            else:
                c = ramp[2] if hash2(x // 3, y // 3, variant + 9) > 0.7 else ramp[1]
            block.put(x, y, c)
    if variant == 1:
        for x in range(16):
            for y in range(0, 3 + int(hash2(x, 0, 5) * 4)):
                block.put(x, y, MOSS[1] if y < 2 else MOSS[0])
    if variant == 2:
        crack = [(5, 1), (6, 2), (6, 3), (7, 4), (8, 5), (8, 6), (9, 9), (10, 10), (10, 11), (11, 12)]
        for x, y in crack:
            block.put(x, y, INK)
    return block


def key_sheet(blocks):
    """A KEY sheet: the blocks side by side on the key colour, each grown by a one-pixel rim copied
    from its edge (the image map shrinks every key frame by one texel on each side)."""
    image = Image(len(blocks) * 19 - 1, 20, KEY)
    for i, block in enumerate(blocks):
        x0 = i * 19
        for y in range(18):
            for x in range(18):
                sx = min(max(x - 1, 0), 15)
                sy = min(max(y - 1, 0), 15)
                image.put(x0 + x, 1 + y, block.get(sx, sy))
    return image


def pieces(bands):
    """A piece image for the GUI: bands of pieces on the key colour, one band under the other, the
    pieces of a band side by side from the left edge (the engine cuts them apart in that order)."""
    width = max(sum(piece.width for piece in band) + len(band) - 1 for band in bands)
    height = sum(max(piece.height for piece in band) for band in bands) + len(bands) + 1
    image = Image(width, height, KEY)
    y = 1
    for band in bands:
        x = 0
        for piece in band:
            image.rect(x, y, piece.width, piece.height, CLEAR)
            image.blit(piece, x, y)
            x += piece.width + 1
        y += max(piece.height for piece in band) + 1
    return image


# ---- backgrounds ----------------------------------------------------------------------------------

def floor():
    """The level's floor: 40 x 30 flagstones of 16 pixels, each a little different."""
    image = Image(640, 480)
    for y in range(480):
        for x in range(640):
            tx, ty = x // 16, y // 16
            lx, ly = x % 16, y % 16
            tone = 1 + (hash2(tx, ty) > 0.6) - (hash2(tx, ty, 3) > 0.85)
            if lx == 15 or ly == 15:
                c = FLOOR[0]
            elif lx == 0 or ly == 0:
                c = FLOOR[min(tone + 1, 3)]
            else:
                c = FLOOR[tone]
                if hash2(x, y, 7) > 0.985:
                    c = FLOOR[min(tone + 1, 3)]
            image.pixels[y * 640 + x] = c
    # A few tufts of moss between the stones.
    for k in range(60):
        tx, ty = int(hash2(k, 1, 11) * 40), int(hash2(k, 2, 11) * 30)
        for dx in range(3):
            image.put(tx * 16 + 14 + dx, ty * 16 + 15, MOSS[dx % 2])
            image.put(tx * 16 + 15, ty * 16 + 14 + dx, MOSS[0])
    return image


def backdrop(with_title):
    """The menu's night sky over the cave wall, or the splash (same sky, the title and a credit)."""
    image = Image(640, 480)
    top, bottom = (20, 14, 36, 255), (54, 40, 92, 255)
    for y in range(480):
        # A banded gradient reads as pixel art rather than as a smooth blur.
        c = mix(top, bottom, (y // 24) / 19.0)
        for x in range(640):
            image.pixels[y * 640 + x] = c
    for k in range(90):
        x, y = int(hash2(k, 0, 21) * 640), int(hash2(k, 1, 21) * 330)
        star = GOLD[3] if k % 7 == 0 else CREAM if k % 3 else UI[3]
        image.put(x, y, star)
        if k % 11 == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                image.put(x + dx, y + dy, UI[3])
    # The cave wall at the bottom, blocks at twice their size, with gems set in it.
    blocks = [wall_block(v).scaled(2) for v in range(4)]
    for bx in range(20):
        for by in range(2):
            v = 1 if by == 0 else (2 if hash2(bx, by, 4) > 0.7 else 0)
            image.blit(blocks[v], bx * 32, 416 + by * 32)
    for frame, bx in ((0, 2), (1, 7), (7, 13), (2, 17)):
        image.blit(gem_cell(frame).scaled(2), bx * 32, 384)
    if with_title:
        logo = lettering("GEM DASH", GOLD, 8)
        image.blit(logo, (640 - logo.width) // 2, 140)
        credit = lettering("MADE WITH THE PLAYER", [UI[1], UI[3], CREAM, WHITE], 2)
        image.blit(credit, (640 - credit.width) // 2, 240)
    return image


# ---- GUI skins ----------------------------------------------------------------------------------

def rounded(width, height, fill_top, fill_bottom, rim, radius=5):
    """A rounded panel: an outline, a rim colour inside it and a vertical gradient fill."""
    image = Image(width, height)

    def inside(x, y, inset):
        r = radius - inset
        lx = min(x - inset, width - 1 - inset - x)
        ly = min(y - inset, height - 1 - inset - y)
        if lx < 0 or ly < 0:
            return False
        if lx < r and ly < r:
            return (r - lx - 0.5) ** 2 + (r - ly - 0.5) ** 2 <= r * r
        return True

    for y in range(height):
        for x in range(width):
            if inside(x, y, 2):
                image.put(x, y, mix(fill_top, fill_bottom, y / (height - 1)))
            elif inside(x, y, 1):
                image.put(x, y, rim)
            elif inside(x, y, 0):
                image.put(x, y, INK)
    return image


def button(state):
    """The menu's button skin, 192 x 40, in the state normal, hover, pressed or inactive."""
    ramp = {"n": UI, "h": [UI[1], UI[2], UI[3], GOLD[2]], "d": [INK, UI[0], UI[1], UI[2]], "i": GREY}[state]
    rim = GOLD[2] if state == "h" else GOLD[1] if state in "nd" else GREY[2]
    image = rounded(192, 40, ramp[2], ramp[1], rim)
    # A highlight along the top and a shadow along the bottom give the face depth.
    for x in range(8, 184):
        if state != "d":
            image.put(x, 3, ramp[3])
        image.put(x, 36, ramp[0])
    return image


def check_piece(on, pressed, round_shape):
    size = 20
    face = [UI[0], UI[1]] if pressed else [UI[1], UI[2]]
    image = Image(size, size)
    if round_shape:
        ball(image, 10, 10, 9, 9, [INK, face[0], face[1], UI[3]])
        if on:
            ball(image, 10, 10, 4.5, 4.5, GOLD)
        return image.outlined()
    image = rounded(size, size, face[1], face[0], GOLD[1], radius=3)
    if on:
        tick = [(5, 10), (6, 11), (7, 12), (8, 13), (9, 12), (10, 11), (11, 10), (12, 9), (13, 8), (14, 7), (15, 6)]
        for x, y in tick:
            image.rect(x, y - 1, 2, 2, GOLD[3] if not pressed else GOLD[2])
            image.put(x, y + 1, INK)
    return image


def dialog_frame():
    """The dialogs' frame: eight pieces (corners, then the top edge; the side edges; the bottom
    corners around the bottom edge) cut from one small rounded panel. The control stretches the
    edges and fills the middle with its profile's colour, the panel's own (UI[0])."""
    panel = rounded(24, 24, UI[0], UI[0], GOLD[1], radius=6)
    corner, edge, far = 10, 4, 14
    return pieces([
        [panel.crop(0, 0, corner, corner), panel.crop(far, 0, corner, corner), panel.crop(corner, 0, edge, corner)],
        [panel.crop(0, corner, corner, edge), panel.crop(far, corner, corner, edge)],
        [panel.crop(0, far, corner, corner), panel.crop(corner, far, edge, corner), panel.crop(far, far, corner, corner)],
    ])


def slider_groove():
    """A light bed under a slider, whose track, ticks and thumb the engine draws in black and grey."""
    return rounded(190, 36, (226, 218, 240, 255), (176, 164, 206, 255), UI[3], radius=6)


def cursor():
    rows = ["1", "11", "121", "1221", "12221", "122221", "1222221", "12222221", "122222221",
            "1222221111", "1221221", "121 1221", "11  1221", "1    1221", "     1221", "      11"]
    image = Image(16, 16)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "1":
                image.put(x, y, INK)
            elif ch == "2":
                image.put(x, y, CREAM if x + y < 12 else GOLD[3])
    return image


# ---- sound --------------------------------------------------------------------------------------

RATE = 22050


class Noise:
    """A fixed noise source (a 32-bit xorshift): the same hiss on every run."""

    def __init__(self, seed=0x2545F491):
        self.state = seed

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s / 2147483648.0 - 1.0


def wav(samples):
    """16-bit mono PCM WAV bytes of floats -1..1."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) +
            b"data" + struct.pack("<I", len(data)) + data)


def square(phase, duty=0.5):
    return 1.0 if (phase % 1.0) < duty else -1.0


def effect_click():
    n = int(RATE * 0.045)
    return [0.5 * square(i * 1800.0 / RATE) * (1 - i / n) ** 3 for i in range(n)]


def effect_pickup():
    out, phase = [], 0.0
    notes = [(1318.5, 0.06), (1975.5, 0.16)]  # E6 then B6
    for freq, length in notes:
        n = int(RATE * length)
        for i in range(n):
            phase += freq / RATE
            env = min(1.0, i / 40.0) * (1 - i / n) ** 1.5
            out.append(0.35 * env * (square(phase, 0.25) * 0.7 + math.sin(2 * math.pi * phase) * 0.3))
    return out


def effect_hurt():
    noise, out, phase = Noise(7), [], 0.0
    n = int(RATE * 0.32)
    for i in range(n):
        t = i / n
        phase += (420.0 * (1 - t) + 90.0 * t) / RATE
        env = (1 - t) ** 2
        out.append(0.45 * env * (0.7 * square(phase) + 0.3 * noise.next()))
    return out


def effect_dash():
    noise, out, low = Noise(11), [], 0.0
    n = int(RATE * 0.28)
    for i in range(n):
        t = i / n
        cut = 0.05 + 0.5 * math.sin(math.pi * t)  # the filter opens and closes: a whoosh
        low += cut * (noise.next() - low)
        out.append(0.8 * low * math.sin(math.pi * t))
    return out


def arpeggio(freqs, step, tail=0.0):
    out, phase = [], 0.0
    for k, freq in enumerate(freqs):
        n = int(RATE * (step + (tail if k == len(freqs) - 1 else 0)))
        for i in range(n):
            phase += freq / RATE
            env = min(1.0, i / 60.0) * (1 - i / n)
            out.append(0.3 * env * (square(phase, 0.5) * 0.5 + math.sin(2 * math.pi * phase) * 0.5))
    return out


def effect_win():
    return arpeggio([523.25, 659.25, 783.99, 1046.5], 0.11, 0.35)


def effect_lose():
    return arpeggio([392.0, 329.63, 261.63, 196.0], 0.14, 0.3)


# ---- music --------------------------------------------------------------------------------------

def note_freq(name):
    """'A4' or 'C#3' to Hertz."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12.0)


# The menu tune: A minor, F, C, G; four bars to a pattern, sixteen rows to a bar.
CHORDS = [("A", ["A3", "C4", "E4"]), ("F", ["F3", "A3", "C4"]), ("C", ["C3", "E3", "G3"]), ("G", ["G3", "B3", "D4"])]
MELODY = [  # one note (or None) per quarter bar, for the two patterns
    ["E5", None, "C5", "D5", "E5", None, "A4", None, "C5", None, "A4", "G4", "E4", None, "G4", None],
    ["A4", "C5", "E5", None, "F5", "E5", "C5", None, "E5", None, "G5", "E5", "D5", None, "B4", None],
]

# ProTracker periods of octaves 1 to 3 (C to B), the notes a 4-channel module plays.
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]


def period(name):
    """A note name to its period: the samples are tuned so C4 here plays as the tracker's C-2."""
    index = round(12 * math.log2(note_freq(name) / note_freq("C3")))
    while index < 0:
        index += 12
    while index >= len(PERIODS):
        index -= 12
    return PERIODS[index]


def mod_cell(sample, per, effect=0, param=0):
    return bytes([(sample & 0xF0) | (per >> 8), per & 0xFF, ((sample & 0x0F) << 4) | effect, param])


def menu_module():
    """A 4-channel ProTracker module ("M.K.") with four generated 8-bit samples:
    1 a soft square lead, 2 a triangle bass, 3 a noise hat, 4 a falling sine kick."""
    # Looped one-cycle waves are tuned so that period 428 (C-2) plays them an octave apart.
    lead = [int(60 * square(i / 32.0, 0.5 if i < 32 else 0.25)) for i in range(32)]
    bass = [int(100 * (1 - 4 * abs(i / 32.0 - 0.5))) for i in range(32)]
    noise = Noise(3)
    hat = [int(90 * noise.next() * (1 - i / 1200.0) ** 4) for i in range(1200)]
    kick, phase = [], 0.0
    for i in range(2400):
        phase += (140.0 * (1 - i / 2400.0) ** 3 + 40.0) / 8287.0
        kick.append(int(120 * math.sin(2 * math.pi * phase) * (1 - i / 2400.0)))
    samples = [("lead", lead, 40, True), ("bass", bass, 56, True), ("hat", hat, 30, False), ("kick", kick, 64, False)]

    header = b"Gem Dash menu".ljust(20, b"\0")
    for i in range(31):
        if i < len(samples):
            name, data, volume, loop = samples[i]
            header += name.encode().ljust(22, b"\0") + struct.pack(">HBBHH", len(data) // 2, 0, volume,
                                                                     0, len(data) // 2 if loop else 1)
        else:
            header += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    order = [0, 1, 0, 2]
    header += bytes([len(order), 127]) + bytes(order + [0] * (128 - len(order))) + b"M.K."

    def pattern(melody, ending):
        rows = []
        for row in range(64):
            bar, beat = row // 16, row % 16
            root, chord = CHORDS[bar] if not ending or bar < 3 else CHORDS[3]
            cells = []
            # Lead: the melody on quarter bars, an arpeggio of the chord on the off rows.
            note = melody[row // 4] if row % 4 == 0 else None
            if note:
                cells.append(mod_cell(1, period(note), 0xC, 40))
            elif row % 2 == 0:
                cells.append(mod_cell(1, period(chord[(row // 2) % 3][:-1] + "5"), 0xC, 14))
            else:
                cells.append(bytes(4))
            # Bass: root on the beat, fifth on the half-beat.
            if beat in (0, 6, 8, 14):
                cells.append(mod_cell(2, period(chord[0 if beat in (0, 8) else 2][:-1] + "2")))
            else:
                cells.append(bytes(4))
            cells.append(mod_cell(3, period("C4"), 0xC, 32 if row % 4 == 2 else 16) if row % 2 == 0 else bytes(4))
            cells.append(mod_cell(4, period("C3")) if beat in (0, 8) or (ending and bar == 3 and beat == 12) else bytes(4))
            rows.append(b"".join(cells))
        return b"".join(rows)

    body = pattern(MELODY[0], False) + pattern(MELODY[1], False) + pattern(MELODY[1], True)
    data = b"".join(bytes(v & 0xFF for v in s[1]) for s in samples)
    return header + body + data


def game_tune(which):
    """A game tune as 16-bit mono PCM: pulse lead, triangle bass and a noise hat over eight bars."""
    bpm = 132
    beat = 60.0 / bpm
    if which == 1:
        chords = [["C3", "E3", "G3"], ["A2", "C3", "E3"], ["F2", "A2", "C3"], ["G2", "B2", "D3"]] * 2
        lead = ["E5", "G5", "C6", "G5", "A5", "E5", "C5", "E5", "F5", "A5", "C6", "A5", "G5", "D5", "B4", "D5"] * 2
    else:
        chords = [["A2", "C3", "E3"], ["F2", "A2", "C3"], ["D3", "F3", "A3"], ["E2", "G#2", "B2"]] * 2
        lead = ["A4", "C5", "E5", "A5", "F5", "C5", "A4", "C5", "D5", "F5", "A5", "F5", "E5", "B4", "G#4", "B4"] * 2
    bars = len(chords)
    total = int(RATE * beat * 4 * bars)
    out = [0.0] * total
    noise = Noise(17 + which)

    def voice(start, length, freq, wave, gain, decay):
        phase = 0.0
        n = int(length * RATE)
        s0 = int(start * RATE)
        for i in range(min(n, total - s0)):
            phase += freq / RATE
            env = min(1.0, i / 80.0) * math.exp(-decay * i / RATE)
            out[s0 + i] += gain * env * wave(phase)

    tri = lambda p: 1 - 4 * abs((p % 1.0) - 0.5)
    pulse = lambda p: square(p, 0.3)
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        for b in range(4):
            voice(t0 + b * beat, beat * 0.9, note_freq(chord[0 if b % 2 == 0 else 2][:-1] + str(int(chord[0][-1]))),
                  tri, 0.32, 1.5)
        for k in range(2):
            voice(t0 + k * 2 * beat, beat * 2, note_freq(lead[bar * 2 + k]), pulse, 0.11, 1.2)
            voice(t0 + (k * 2 + 1) * beat, beat, note_freq(lead[(bar * 2 + k + 1) % len(lead)]), pulse, 0.07, 3.0)
    # Hats on every half beat, louder on the off-beat.
    step = int(RATE * beat / 2)
    for k in range(total // step):
        gain = 0.12 if k % 2 else 0.06
        for i in range(min(1500, total - k * step)):
            out[k * step + i] += gain * noise.next() * (1 - i / 1500.0) ** 6
    peak = max(abs(v) for v in out) or 1.0
    return b"".join(struct.pack("<h", int(round(v / peak * 0.8 * 32767))) for v in out)


# ---- writing ------------------------------------------------------------------------------------

def write(folder, name, data):
    """Replaces folder/name with data atomically (a temporary file renamed over it)."""
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(temporary, 0o644)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the data folder to fill (games/demo/data)")
    parser.add_argument("--encoder", help="the encodeOgg program; without it the Ogg tunes are not made")
    args = parser.parse_args()
    out = args.folder

    write(out, "images/player.png", sheet([hero_cell(f) for f in range(8)], 4).png())
    write(out, "images/gem.png", sheet([gem_cell(f) for f in range(8)], 8).png())
    write(out, "images/sparkle.png", sheet([sparkle_cell(f) for f in range(6)], 6).png())
    write(out, "images/hazard.png", sheet([hazard_cell(f) for f in range(2)], 2).png())
    write(out, "images/walls.png", key_sheet([wall_block(v) for v in range(4)]).png())
    write(out, "images/floor.png", floor().png())
    write(out, "images/backdrop.png", backdrop(False).png())
    write(out, "images/splash.png", backdrop(True).png())
    write(out, "images/logo.png", lettering("GEM DASH", GOLD, 6).png())
    for state in "nhdi":
        write(out, "images/button_%s.png" % state, button(state).png())
    for name, round_shape in (("checkbox", False), ("radio", True)):
        cells = [check_piece(on, pressed, round_shape) for pressed in (False, True) for on in (False, True)]
        write(out, "images/%s.png" % name, pieces([cells]).png())
    write(out, "images/slider.png", slider_groove().png())
    write(out, "images/panel.png", dialog_frame().png())
    write(out, "images/cursor.png", cursor().png())

    for name, make in (("click", effect_click), ("pickup", effect_pickup), ("hurt", effect_hurt),
                       ("dash", effect_dash), ("win", effect_win), ("lose", effect_lose)):
        write(out, "sounds/%s.wav" % name, wav(make()))
    write(out, "music/menu.mod", menu_module())

    if args.encoder:
        for which in (1, 2):
            with tempfile.TemporaryDirectory() as work:
                raw = os.path.join(work, "tune.pcm")
                ogg = os.path.join(work, "tune.ogg")
                with open(raw, "wb") as f:
                    f.write(game_tune(which))
                subprocess.run([args.encoder, raw, ogg, str(RATE), "1", "0.3"], check=True)
                with open(ogg, "rb") as f:
                    write(out, "music/level%d.ogg" % which, f.read())
    return 0


if __name__ == "__main__":
    sys.exit(main())
