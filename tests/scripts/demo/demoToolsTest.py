#!/usr/bin/env python3
"""The demo session's tools on small fixtures: makeSession.py places clicks
at the centres of nested controls and expands its steps into 20 ms ticks,
refuses steps it cannot honour and checks a shipped journal byte for byte;
shotCompare.py finds differing pixels, names their count and box and draws
them."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "session"))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scene"))
import journalText  # noqa: E402
import makeSession  # noqa: E402
import pngPixels  # noqa: E402
import sceneImages  # noqa: E402
import shotCompare  # noqa: E402

GUI = r'''//--- OBJECT WRITE BEGIN ---
new GuiControl(MenuGui) {
   position = "0 0";
   extent = "800 600";
   new GuiControl(Panel) {
      position = "100 50";
      extent = "400 300";
      text = "a } brace; position = \"9 9\";";
      // position = "7 7";
      new GuiButtonCtrl(PlayButton) {
         position = "20 30";
         extent = "100 40";
         command = "play();";
      };
   };
   new GuiSliderCtrl(MusicSlider) { position = "10 500"; extent = "200 20"; };
   new GuiTextCtrl() { position = "1 1"; extent = "5 5"; };
};
//--- OBJECT WRITE END ---
'''

STEPS = '''# the menu
at 40
shot 01
click PlayButton
click MusicSlider 0.4 0.5   # 40 % along
press x
hold right 40
axis xaxis -1.0
line echo("# kept");
clickat 5 6
'''

EXPECTED = '''tick 20
tick 20
line screenShot("shots/01.png", "PNG");
move 170 100
button make left
tick 20
button break left
tick 20
move 90 510
button make left
tick 20
button break left
tick 20
key make x char=x
tick 20
key break x char=x
tick 20
key make right
tick 20
tick 20
key break right
axis xaxis -1.0
line echo("# kept");
move 5 6
button make left
tick 20
button break left
tick 20
'''

REFUSED = {
    "wait 30": "line 1: wait 30: 30 ms is not a whole number of 20 ms ticks ahead",
    "at 40\nat 20": "line 2: at 20: -20 ms is not a whole number of 20 ms ticks ahead",
    "click Nowhere": "line 1: click Nowhere: no control 'Nowhere' in the game's gui files",
    "shot 1": "line 1: shot 1: shots are numbered NN",
    "jump 3": "line 1: jump 3: unknown step 'jump'",
}


def check_session(failures):
    rects = makeSession.control_rects(GUI)
    want = {"MenuGui": (0, 0, 800, 600), "Panel": (100, 50, 400, 300), "PlayButton": (120, 80, 100, 40),
            "MusicSlider": (10, 500, 200, 20)}
    if rects != want:
        failures.append("control rects %r, expected %r" % (rects, want))
    got = journalText.encode(makeSession.session_text(STEPS, rects))
    if got != journalText.encode(EXPECTED):
        failures.append("the steps gave\n%s" % makeSession.session_text(STEPS, rects))
    for steps, message in REFUSED.items():
        try:
            makeSession.session_text(steps, rects)
            failures.append("%r was accepted" % steps)
        except ValueError as error:
            if str(error) != message:
                failures.append("%r: %r, expected %r" % (steps, str(error), message))


def check_shipped_journal(failures, work):
    game = os.path.join(work, "game")
    os.makedirs(os.path.join(game, "gui"))
    with open(os.path.join(game, "gui", "menu.gui"), "w") as f:
        f.write(GUI)
    steps = os.path.join(work, "steps.txt")
    with open(steps, "w") as f:
        f.write(STEPS)
    tool = [sys.executable, "-B", os.path.join(HERE, "session", "makeSession.py"), "--game", game, "--steps", steps]
    journal = os.path.join(game, "session.jrn")
    runs = [("write", [], 0), ("check", ["--check"], 0)]
    for label, extra, code in runs:
        run = subprocess.run(tool + extra, capture_output=True, text=True)
        if run.returncode != code:
            failures.append("%s: exit %d, expected %d: %s" % (label, run.returncode, code, run.stderr))
    if open(journal, "rb").read() != journalText.encode(EXPECTED):
        failures.append("session.jrn does not hold the steps' records")
    with open(journal, "ab") as f:
        f.write(b"\0")
    run = subprocess.run(tool + ["--check"], capture_output=True, text=True)
    if run.returncode == 0 or "run makeSession.py again" not in run.stderr:
        failures.append("a changed journal passed the check: %s" % run.stderr)


def check_compare(failures, work):
    def picture(name, changed=(), size=(4, 3)):
        path = os.path.join(work, name)
        sceneImages.write_png(path, size[0], size[1],
                              lambda x, y: (200, 0, 0) if (x, y) in changed else (40, 80, 120))
        return path

    golden = picture("golden.png")
    diff = os.path.join(work, "diff.png")
    same = shotCompare.compare(picture("same.png"), golden, diff)
    if same is not None or os.path.exists(diff):
        failures.append("equal pictures: %r" % same)
    message = shotCompare.compare(picture("two.png", {(1, 0), (3, 2)}), golden, diff)
    if not message or "in 2 pixels, within x 1..3, y 0..2" not in message:
        failures.append("two differing pixels: %r" % message)
    elif os.path.exists(diff):
        _, _, rows = pngPixels.read_png(diff)
        seen = [pngPixels.pixel(rows, x, y) for x, y in ((1, 0), (3, 2), (0, 0), (2, 1))]
        if seen != [(255, 0, 255), (255, 0, 255), (10, 20, 30), (10, 20, 30)]:
            failures.append("the diff picture holds %r" % seen)
    else:
        failures.append("no diff picture")
    message = shotCompare.compare(picture("wide.png", size=(5, 3)), golden, diff)
    if not message or "is 5 x 3, its golden" not in message:
        failures.append("a picture of another size: %r" % message)
    message = shotCompare.compare(os.path.join(work, "missing.png"), golden, diff)
    if not message or "was not written" not in message:
        failures.append("a missing picture: %r" % message)


def main():
    failures = []
    check_session(failures)
    with tempfile.TemporaryDirectory() as work:
        check_shipped_journal(failures, work)
        check_compare(failures, work)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
