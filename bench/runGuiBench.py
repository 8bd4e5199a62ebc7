#!/usr/bin/env python3
"""One GUI frame of 1,000 opaque, bordered controls three levels deep: the
engine's canvas (gui_bench) beside LÖVE 11.4 drawing the same rectangles,
outlines and scissors (gui/main.lua), both in an 800 x 600 window under
SDL's offscreen driver. Both count frames per second of processor time
(the GL driver's threads included), which a shared machine disturbs less
than wall time. Prints both rates and the ratio (engine over LÖVE: above 1
the engine is faster).
Usage: runGuiBench.py [--runs N] [--frames N] GUI_BENCH"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def fps(command, env):
    proc = subprocess.run(command, capture_output=True, stdin=subprocess.DEVNULL, env=env, timeout=600)
    found = re.search(rb"(engine|love) ([0-9.]+) fps", proc.stdout)
    if proc.returncode != 0 or not found:
        sys.exit("%s failed:\n%s%s" % (command[0], proc.stdout.decode()[-500:], proc.stderr.decode()[-500:]))
    return float(found.group(2))


def main():
    args = sys.argv[1:]
    options = {"--runs": "5", "--frames": "200"}
    while len(args) >= 2 and args[0] in options:
        options[args[0]] = args[1]
        args = args[2:]
    if len(args) != 1:
        sys.exit(__doc__)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               GUI_BENCH_RUNS=options["--runs"], GUI_BENCH_FRAMES=options["--frames"])
    engine = fps([os.path.abspath(args[0]), "--runs", options["--runs"], "--frames", options["--frames"]], env)
    love = shutil.which("love")
    if not love:
        print("engine %.1f fps; LÖVE is not installed (Debian package love)" % engine)
        return
    other = fps([love, os.path.join(HERE, "gui")], env)
    print("%-8s %10s %10s %8s" % ("frame", "engine fps", "love fps", "ratio"))
    print("%-8s %10.1f %10.1f %8.2f" % ("1000", engine, other, engine / other))


if __name__ == "__main__":
    main()
