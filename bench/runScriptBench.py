#!/usr/bin/env python3
"""Runs each script benchmark pair side by side: the engine's language (run by
the player as a game's main.cs) and Lua 5.4, printing both times and the
ratio. Usage: runScriptBench.py PLAYER [name ...]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts")


def timed(cmd, cwd):
    start = time.perf_counter()
    proc = subprocess.run(cmd, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                          env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"))
    return time.perf_counter() - start, proc


def main():
    player = os.path.abspath(sys.argv[1])
    names = sys.argv[2:] or sorted(f[:-3] for f in os.listdir(HERE) if f.endswith(".cs"))
    lua = shutil.which("lua5.4")
    print("%-10s %10s %10s %8s" % ("bench", "engine s", "lua s", "ratio"))
    for name in names:
        with tempfile.TemporaryDirectory() as game:
            shutil.copy(os.path.join(HERE, name + ".cs"), os.path.join(game, "main.cs"))
            engine_time, proc = timed([player], game)
            if proc.returncode != 0:
                print("%-10s failed: %s" % (name, proc.stderr.decode()[-300:]))
                continue
        lua_time = float("nan")
        if lua:
            lua_time, _ = timed([lua, os.path.join(HERE, name + ".lua")], HERE)
        print("%-10s %10.3f %10.3f %8.2f" % (name, engine_time, lua_time, engine_time / lua_time))


if __name__ == "__main__":
    main()
