#!/usr/bin/env python3
"""Plays the demo in its real window on the case's X server, as a person
would: finds the window, clicks Play, presses F12, and once the screenshot is
on disk pauses, goes back to the menu and quits.

The game reads X events in the order they were sent, so no step waits for the
screen before it; the one wait is for the screenshot file. Every wait is
bounded. Arguments: the case's port (unused) and the game folder."""
import os
import shutil
import subprocess
import sys
import time

SCALE = float(os.environ.get("SCRIPT_TEST_TIMEOUT_SCALE") or 1)
LIMIT = 45 * SCALE
TITLE = "^Gem Dash$"
SHOT = os.path.join("shots", "shot01.png")

# Window points of the buttons, as gui/mainMenu.gui and gui/pause.gui place them.
PLAY = (320, 200)
PAUSE_MENU = (320, 284)
QUIT = (320, 308)


class Failed(Exception):
    pass


def xdotool(*words, limit=15):
    try:
        done = subprocess.run(["xdotool"] + [str(w) for w in words], capture_output=True, text=True,
                              timeout=limit * SCALE)
    except subprocess.TimeoutExpired:
        raise Failed("xdotool %s did not answer within %d s" % (" ".join(map(str, words)), limit * SCALE))
    if done.returncode != 0:
        raise Failed("xdotool %s failed: %s" % (" ".join(map(str, words)), done.stderr.strip()))
    return done.stdout


def click(window, point):
    xdotool("mousemove", "--window", window, point[0], point[1])
    xdotool("click", "1")


def shot_written(path):
    """True once the PNG is whole: it ends with its IEND chunk."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return data.startswith(b"\x89PNG") and data[-12:-4] == b"\x00\x00\x00\x00IEND"


def play(game):
    found = xdotool("search", "--sync", "--onlyvisible", "--name", TITLE, limit=LIMIT)
    window = found.split()[0]
    # The pointer's window gets the keys too, but the focus makes sure.
    xdotool("windowfocus", window)
    # The first click skips the splash if it is still up (and otherwise
    # already starts the round); the second one is on Play in the menu.
    click(window, PLAY)
    click(window, PLAY)
    xdotool("key", "F12")
    path = os.path.join(game, SHOT)
    deadline = time.monotonic() + LIMIT
    while not shot_written(path):
        if time.monotonic() > deadline:
            raise Failed("%s was not written within %d s of F12" % (SHOT, LIMIT))
        time.sleep(0.1)
    xdotool("key", "Escape")
    click(window, PAUSE_MENU)
    click(window, QUIT)


def main():
    if shutil.which("xdotool") is None:
        print("FAIL: xdotool is missing (scripts/setup installs it)")
        return 1
    try:
        play(sys.argv[2])
    except Failed as failure:
        print("FAIL:", failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
