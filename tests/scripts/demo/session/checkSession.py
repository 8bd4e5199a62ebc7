#!/usr/bin/env python3
"""Checks a replay of the demo's recorded session (the "check" of this case):
the shipped journal is what makeSession.py writes from session.txt; each
screenshot equals its golden in expected-shots/ pixel for pixel; probes that
need no golden hold (the player at its start, then further right; the score
changed by the pickup; the two pause shots equal); the "Demo:" lines equal
expected-log.txt; warnings.log is empty; the sound after Play is not silent.

On a picture mismatch the diff picture and the shot itself are kept in
demo-session/ under the current folder (ctest's: the build's tests/), to be
looked at and, once judged right by eye, copied over the golden.

Arguments: the game folder, the player's standard output, the per-user
folder (runScriptTest.py gives them)."""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "audio"))
import makeSession  # noqa: E402
import pngPixels  # noqa: E402
import shotCompare  # noqa: E402
from soundTools import read_capture, sounding_span  # noqa: E402

KEPT = os.path.join(os.getcwd(), "demo-session")
START_BOX = (120, 165)  # the x range the player starts in, on screen


def is_player(colour):
    """The player's orange body; gems are cyan, walls purple, balls red."""
    r, g, b = colour
    return r > 200 and 90 < g < 190 and b < 90


def player_box(rows, width, hud):
    """The x range of the player's pixels outside the HUD, or None."""
    xs = [x for y in range(len(rows)) if not hud[1] <= y < hud[1] + hud[3]
          for x in range(width) if is_player(pngPixels.pixel(rows, x, y))]
    return (min(xs), max(xs)) if xs else None


def region(rows, box):
    x, y, w, h = box
    return [rows[row][x * 3:(x + w) * 3] for row in range(y, y + h)]


def demo_lines(text):
    return [line.split("ECHO : ", 1)[1] for line in text.splitlines()
            if "ECHO : " in line and line.split("ECHO : ", 1)[1].startswith("Demo:")]


def main():
    game, printed, _user = sys.argv[1:4]
    failures = []

    if makeSession.build(os.path.join(makeSession.REPO, "games", "demo"), os.path.join(HERE, "session.txt")) != \
            open(os.path.join(game, "session.jrn"), "rb").read():
        failures.append("games/demo/session.jrn is not what makeSession.py writes from session.txt")

    goldens = sorted(os.listdir(os.path.join(HERE, "expected-shots")))
    for name in goldens:
        got = os.path.join(game, "shots", name)
        problem = shotCompare.compare(got, os.path.join(HERE, "expected-shots", name),
                                      os.path.join(KEPT, name.replace(".png", "-diff.png")))
        if problem:
            failures.append(problem)
            if os.path.exists(got):
                os.makedirs(KEPT, exist_ok=True)
                shutil.copy(got, os.path.join(KEPT, name))
    written = sorted(os.listdir(os.path.join(game, "shots"))) if os.path.isdir(os.path.join(game, "shots")) else []
    if written != goldens:
        failures.append("shots written %s, goldens %s (the shots without a golden are kept in %s)" %
                        (written, goldens, KEPT))
        for name in set(written) - set(goldens):
            os.makedirs(KEPT, exist_ok=True)
            shutil.copy(os.path.join(game, "shots", name), os.path.join(KEPT, name))

    shots = {}
    for name in ("03.png", "04.png", "07.png", "08.png"):
        path = os.path.join(game, "shots", name)
        if os.path.exists(path):
            shots[name] = pngPixels.read_png(path)
    rects = makeSession.read_gui_rects(game)
    if len(shots) == 4:
        start = player_box(shots["03.png"][2], shots["03.png"][0], rects["Hud"])
        later = player_box(shots["04.png"][2], shots["04.png"][0], rects["Hud"])
        if not start or not START_BOX[0] <= start[0] <= start[1] <= START_BOX[1]:
            failures.append("the player's colour is not at its start in 03.png: %r" % (start,))
        elif not later or later[0] <= start[1]:
            failures.append("the player is not further right in 04.png: %r, then %r" % (start, later))
        if region(shots["03.png"][2], rects["ScoreText"]) == region(shots["04.png"][2], rects["ScoreText"]):
            failures.append("the score did not change between 03.png and 04.png")
        if shots["07.png"][2] != shots["08.png"][2]:
            failures.append("the two pause shots differ")

    with open(os.path.join(HERE, "expected-log.txt")) as f:
        expected = f.read().splitlines()
    with open(printed) as f:
        got = demo_lines(f.read())
    if got != expected:
        failures.append("the Demo: lines differ:\n--- expected\n%s\n--- got\n%s" % ("\n".join(expected), "\n".join(got)))

    warnings = os.path.join(game, "warnings.log")
    if not os.path.exists(warnings):
        failures.append("warnings.log was not written")
    elif os.path.getsize(warnings):
        failures.append("warnings.log is not empty:\n" + open(warnings, errors="replace").read()[:2000])

    # The capture runs by the real clock while the replay runs as fast as it
    # can draw; Play comes at a sixth of the session, the menu again at its
    # very end, so the middle of the capture is the round.
    rate, samples = read_capture(os.path.join(game, "capture.wav"))
    middle = samples[len(samples) * 2 // 5:len(samples) * 4 // 5]
    if sounding_span(middle, rate) is None:
        failures.append("the sound of the round (the middle of capture.wav) is silent")

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
