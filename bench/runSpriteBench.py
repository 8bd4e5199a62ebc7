#!/usr/bin/env python3
"""Sprites: the player's static sprites in a scene window beside LÖVE 11.4
drawing the same image at the same places (sprites/main.cs, sprites/main.lua),
both in an 800 x 600 window under SDL's offscreen driver with vsync off, for
100, 1,000 and 10,000 sprites. Each run lasts at least two seconds; the
engines alternate and the best of N runs counts. Prints both frame rates and
their ratio (player over LÖVE: above 1 the player is faster).

Then the start-up row, on the 100-sprite scene: each engine prints a line in
the tick after its first frame (LÖVE in love.update of its second frame) and
ends; the time is the wall clock from the process's start to that line
arriving, with warm caches (one untimed run of each first), the best of M
runs, beside the peak resident memory of the process (ru_maxrss) and, as a
figure a busy machine disturbs less, its processor time. The demo
game's time to its first menu frame follows for information.
Usage: runSpriteBench.py PLAYER [--runs N] [--startup-runs M] [--startup-only]"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "scripts", "scene"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "scripts"))
import journalText  # noqa: E402
import sceneImages  # noqa: E402

DEMO = os.path.join(HERE, "..", "games", "demo")
# The demo replays this: its first tick draws the menu (a replay skips the
# splash), the console line runs in the next tick and prints, and it quits.
DEMO_JOURNAL = 'tick 20\nline echo("demo menu shown"); quit();\ntick 20\ntick 20\n'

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


def started(command, cwd, env, marker):
    """Seconds from the process's start to the line holding marker, the
    process's peak resident memory in MiB and its processor time in seconds
    (all its threads, to the end of the run)."""
    begin = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    watchdog = threading.Timer(60, proc.kill)
    watchdog.start()
    seen, printed = None, []
    for line in proc.stdout:
        if seen is None and marker in line:
            seen = time.perf_counter() - begin
        printed.append(line)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    watchdog.cancel()
    proc.stdout.close()
    if seen is None or proc.returncode != 0:
        sys.exit("%s failed (exit %d):\n%s" % (command[0], proc.returncode, b"".join(printed).decode()[-1500:]))
    return seen, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def frame_rates(player, game, love, lovegame, env, runs):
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



def startup_row(player, game, love, lovegame, env, runs):
    engines = [("player", [player, "100", "startup"], game, env, b"engine started")]
    if love:
        engines.append(("love", [love, lovegame], lovegame, dict(env, SPRITE_COUNT="100", SPRITE_STARTUP="1"),
                        b"love started"))
    best = {}
    for name, command, cwd, engine_env, marker in engines:
        started(command, cwd, engine_env, marker)  # warms the caches
    for _ in range(runs):
        for name, command, cwd, engine_env, marker in engines:
            run = started(command, cwd, engine_env, marker)
            kept = best.get(name, run)
            best[name] = (min(kept[0], run[0]), max(kept[1], run[1]), min(kept[2], run[2]))
    print("\nstart-up, 100 sprites, best of %d runs (target < 150 ms)" % runs)
    print("%-8s %10s %10s %10s" % ("", "ms", "peak MiB", "cpu ms"))
    for name, _, _, _, _ in engines:
        print("%-8s %10.1f %10.1f %10.1f" % (name, best[name][0] * 1000, best[name][1], best[name][2] * 1000))
    if not love:
        print("(LÖVE is not installed: Debian package love)")
    demo_startup(player, env, runs)


def demo_startup(player, env, runs):
    """For information: the demo game's time to its first menu frame, the
    same way (a copy of games/demo, its own data home)."""
    if not os.path.isdir(os.path.join(DEMO, "data")):
        print("(the demo's time is not measured: build the demo_assets target first)")
        return
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, "demo")
        shutil.copytree(DEMO, game, ignore=shutil.ignore_patterns("shots", "*.log", "*.dso"))
        with open(os.path.join(game, "startup.jrn"), "wb") as f:
            f.write(journalText.encode(DEMO_JOURNAL))
        demo_env = dict(env, XDG_DATA_HOME=os.path.join(work, "data"), ALSOFT_DRIVERS="null")
        command = [player, "-jplay", "startup.jrn"]
        started(command, game, demo_env, b"demo menu shown")
        results = [started(command, game, demo_env, b"demo menu shown") for _ in range(runs)]
    print("%-8s %10.1f %10.1f %10.1f  (the demo game to its first menu frame, for information)" %
          ("demo", min(r[0] for r in results) * 1000, max(r[1] for r in results), min(r[2] for r in results) * 1000))


def main():
    args = sys.argv[1:]
    runs, startup_runs = 3, 10
    for option in ("--runs", "--startup-runs"):
        if option in args:
            at = args.index(option)
            if option == "--runs":
                runs = int(args[at + 1])
            else:
                startup_runs = int(args[at + 1])
            del args[at:at + 2]
    startup_only = "--startup-only" in args
    if startup_only:
        args.remove("--startup-only")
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
        if not startup_only:
            frame_rates(player, game, love, lovegame, env, runs)
        startup_row(player, game, love, lovegame, env, startup_runs)


if __name__ == "__main__":
    main()
