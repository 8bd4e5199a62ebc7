#!/usr/bin/env python3
"""Plays the demo in its real window on the case's X server, as a person
would: finds the window, clicks Play and presses F12; once the screenshot
shows a round, pauses, goes back to the menu and quits.

The client sees the screen only through the screenshots, and a click can
come before the game takes it (the splash may still be up and takes the
first, a slow start may miss one), so it clicks Play and shoots again, a few
times at most, until a shot shows the round. Every wait is bounded.
Arguments: the case's port (unused) and the game folder."""
import os
import shutil
import subprocess
import sys
import time

import checkShot

SCALE = float(os.environ.get("SCRIPT_TEST_TIMEOUT_SCALE") or 1)
LIMIT = 45 * SCALE
TITLE = "^Gem Dash$"
ATTEMPTS = 4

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


def click(window, point, settle=0.0):
    """Moves the pointer onto `point` (from beside it, so that the game sees
    it move onto the control even when it was already there), waits `settle`
    seconds and clicks. A game that takes the move and the click in one slow
    frame may miss the click; the waits grow with each attempt at Play."""
    xdotool("mousemove", "--window", window, point[0] - 2, point[1])
    xdotool("mousemove", "--window", window, point[0], point[1])
    time.sleep(settle)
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
    for attempt in range(1, ATTEMPTS + 1):
        click(window, PLAY, 0.2 * SCALE * 2 ** (attempt - 1))
        xdotool("key", "F12")
        shot = os.path.join("shots", "shot%02d.png" % attempt)
        path = os.path.join(game, shot)
        deadline = time.monotonic() + LIMIT
        while not shot_written(path):
            if time.monotonic() > deadline:
                raise Failed("%s was not written within %d s of F12" % (shot, LIMIT))
            time.sleep(0.1)
        missing = checkShot.problems(path)
        if not missing:
            break
    else:
        raise Failed("after %d clicks on Play, %s still shows no round:\n  %s"
                     % (ATTEMPTS, shot, "\n  ".join(missing)))
    xdotool("key", "Escape")
    click(window, PAUSE_MENU, 0.2 * SCALE)
    click(window, QUIT, 0.2 * SCALE)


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
