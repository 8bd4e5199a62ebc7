#!/usr/bin/env python3
"""Runs each script benchmark pair side by side: the engine's language (run by
the player as a game's main.cs) and Lua 5.4, printing both times and the
ratio. Each time is the processor time (user and system) of the best of
several runs (5 by default), which keeps the ratio steady on a busy or
shared machine.
Usage: runScriptBench.py [--runs N] PLAYER [name ...]"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts")


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(cmd, cwd):
    start = cpu_seconds()
    proc = subprocess.run(cmd, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                          env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"))
    return cpu_seconds() - start, proc


def best(cmd, cwd, runs):
    """The shortest of `runs` runs, and the last run's process."""
    times = []
    proc = None
    for _ in range(runs):
        elapsed, proc = timed(cmd, cwd)
        if proc.returncode != 0:
            return elapsed, proc
        times.append(elapsed)
    return min(times), proc


def main():
    args = sys.argv[1:]
    runs = 5
    if len(args) >= 2 and args[0] == "--runs":
        runs = max(1, int(args[1]))
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    player = os.path.abspath(args[0])
    names = args[1:] or sorted(f[:-3] for f in os.listdir(HERE) if f.endswith(".cs"))
    lua = shutil.which("lua5.4")
    print("%-10s %10s %10s %8s" % ("bench", "engine s", "lua s", "ratio"))
    for name in names:
        with tempfile.TemporaryDirectory() as game:
            shutil.copy(os.path.join(HERE, name + ".cs"), os.path.join(game, "main.cs"))
            engine_time, proc = best([player], game, runs)
            if proc.returncode != 0:
                print("%-10s failed: %s" % (name, proc.stderr.decode()[-300:]))
                continue
        lua_time = float("nan")
        if lua:
            lua_time, _ = best([lua, os.path.join(HERE, name + ".lua")], HERE, runs)
        print("%-10s %10.3f %10.3f %8.2f" % (name, engine_time, lua_time, engine_time / lua_time))


if __name__ == "__main__":
    main()
