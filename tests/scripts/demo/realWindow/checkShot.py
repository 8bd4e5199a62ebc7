#!/usr/bin/env python3
"""Checks that the last screenshot the client asked for with F12 shows a round
of play, by pixels no other screen has (the client asks the same of each shot
it takes). The frame's timing follows the real
clock (the hazards move), so it has no golden; the probes are exact colours
of the game's one palette (games/demo/tools/makeAssets.py) where nothing
moves:
  - the cave's stone wall along the top of the view (the camera starts at
    the level's top-left corner);
  - the hero, in its orange colours;
  - the HUD strip: its gem bar's outline and the score's text, in the light
    cyan of the HUD profile.
Arguments as runScriptTest.py gives them: the game folder, the player's
standard output, the per-user folder."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
import pngPixels  # noqa: E402

STONE = {(58, 48, 82), (88, 74, 118), (122, 106, 156), (164, 148, 196)}
HERO = {(150, 62, 34), (214, 108, 48), (246, 160, 72), (255, 214, 140)}
HUD_TEXT = (214, 255, 255)
HUD_TOP = 444


def problems(path):
    """What the picture at `path` lacks of a round of play; empty when it
    shows one."""
    width, height, rows = pngPixels.read_png(path)
    if (width, height) != (640, 480):
        return ["it is %d x %d, not the window's 640 x 480" % (width, height)]

    def pixel(x, y):
        return tuple(rows[y][x * 3:x * 3 + 3])

    def count(colours, xs, ys):
        return sum(pixel(x, y) in colours for y in ys for x in xs)

    found = []
    wall = count(STONE, range(width), range(28))
    if wall < width * 28 * 3 // 10:
        found.append("the top of the view is not the cave's wall: %d of %d pixels in stone colours, "
                     "expected at least 30 %%" % (wall, width * 28))
    hero = count(HERO, range(width), range(HUD_TOP))
    if hero < 40:
        found.append("the hero is not in the view: %d pixels in its colours, expected at least 40" % hero)
    bar = count({HUD_TEXT}, range(470, 610), [454])
    if bar < 140 * 9 // 10:
        found.append("the HUD's gem bar has no outline at y 454: %d of 140 pixels" % bar)
    score = count({HUD_TEXT}, range(14, 174), range(450, 476))
    if score < 20:
        found.append("the HUD shows no score: %d text pixels" % score)
    return found


def main():
    folder = os.path.join(sys.argv[1], "shots")
    shots = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if not shots:
        print("no screenshot was written")
        return 1
    found = problems(os.path.join(folder, shots[-1]))
    if found:
        print("shots/%s does not show a round of play:\n  %s" % (shots[-1], "\n  ".join(found)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
