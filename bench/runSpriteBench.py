#!/usr/bin/env python3
"""Sprites: the player's static sprites in a scene window beside LÖVE 11.4
drawing the same image at the same places (sprites/main.cs, sprites/main.lua),
both in an 800 x 600 window under SDL's offscreen driver with vsync off, for
100, 1,000 and 10,000 sprites. Each run lasts at least two seconds; the
engines alternate and the best of N runs counts. Prints both frame rates and
their ratio (player over LÖVE: above 1 the player is faster).
Usage: runSpriteBench.py PLAYER [--runs N]"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "scripts", "scene"))
import sceneImages  # noqa: E402

COUNTS = (100, 1000, 10000)


def write_inputs(folder):
    """The 32 x 32 image (a disc with soft colours, clear corners) and sprites.txt."""
    def texel(x, y):
        inside = (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 16 ** 2
        return (200, 8 * x, 8 * y, 255) if inside else (0, 0, 0, 0)
    sceneImages.write_png(os.path.join(folder, "sprite.png"), 32, 32, texel, alpha=True)
    rng = random.Random(1234)
    with open(os.path.join(folder, "sprites.txt"), "w") as out:
        for _ in range(max(COUNTS)):
            out.write("%d %d %d\n" % (rng.randrange(800), rng.randrange(600), rng.randrange(360)))


def fps(command, cwd, env):
    proc = subprocess.run(command, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL, env=env, timeout=600)
    found = re.search(rb"(engine|love) ([0-9.]+) fps", proc.stdout)
    if not found:
        sys.exit("%s failed:\n%s%s" % (command[0], proc.stdout.decode()[-800:], proc.stderr.decode()[-800:]))
    return float(found.group(2))


def main():
    args = sys.argv[1:]
    runs = 3
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    if len(args) != 1:
        sys.exit(__doc__)
    player = os.path.abspath(args[0])
    love = shutil.which("love")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", vblank_mode="0")
    with tempfile.TemporaryDirectory() as game, tempfile.TemporaryDirectory() as lovegame:
        write_inputs(lovegame)
        for name in ("main.lua", "conf.lua"):
            shutil.copy(os.path.join(HERE, "sprites", name), lovegame)
        os.makedirs(os.path.join(game, "art"))
        shutil.copy(os.path.join(lovegame, "sprite.png"), os.path.join(game, "art"))
        shutil.copy(os.path.join(lovegame, "sprites.txt"), os.path.join(game, "art"))
        shutil.copy(os.path.join(HERE, "sprites", "main.cs"), game)
        print("%-8s %10s %10s %8s" % ("sprites", "player fps", "love fps", "ratio"))
        for count in COUNTS:
            best_player, best_love = 0.0, 0.0
            for _ in range(runs):
                best_player = max(best_player, fps([player, str(count)], game, env))
                if love:
                    best_love = max(best_love, fps([love, lovegame], lovegame,
                                                   dict(env, SPRITE_COUNT=str(count))))
            if love:
                print("%-8d %10.1f %10.1f %8.2f" % (count, best_player, best_love, best_player / best_love))
            else:
                print("%-8d %10.1f %10s %8s  (LÖVE is not installed: Debian package love)" %
                      (count, best_player, "-", "-"))


if __name__ == "__main__":
    main()
