#!/usr/bin/env python3
"""Writes the demo's recorded session, games/demo/session.jrn, from the
readable list of steps in session.txt beside this script.

Time moves only in 20 ms ticks, so every picture and log line of a replay
falls at a fixed simulation time. Steps, one a line ("#" starts a comment,
except in a line step):

  at MS                 ticks until the simulation time is MS
  wait MS               MS more milliseconds of ticks (a multiple of 20)
  click NAME [FX FY]    the mouse to the point FX, FY (fractions of the
                        width and height, 0.5 0.5 by default: the centre) of
                        the control NAME, as the game's gui/*.gui files place
                        it, then the left button down, a tick, up, a tick
  clickat X Y           the same at a window point
  press KEY             a key down, a tick, up, a tick
  hold KEY MS           a key down, MS of ticks, up
  shot NN               a console line that saves the screen as
                        shots/NN.png; the shot is taken in the next tick
  key, axis, button, move, line, quit
                        a record as journalText.py writes it

Usage: makeSession.py [--check] [--game FOLDER] [--steps FILE] [--out FILE]
  --check compares with the journal instead of writing it (exit 1 when it
  differs); the defaults are games/demo, session.txt here, and session.jrn in
  the game folder."""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(HERE))))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
import journalText  # noqa: E402

TICK_MS = 20
RAW_RECORDS = ("key", "axis", "button", "move", "line", "quit")

TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|//[^\n]*|[{};]|[^\s{};"]+')
OBJECT = re.compile(r"new\s+(\w+)\s*\(\s*(\w*)\s*\)\s*$")


def control_rects(gui_text):
    """{name: (x, y, w, h)} of the named controls in the text of gui files:
    nested `new Class(Name) { position = "x y"; extent = "w h"; ... };`
    blocks, each position relative to its parent's."""
    rects, stack, statement = {}, [], []
    for token in TOKEN.findall(gui_text):
        if token.startswith("//"):
            continue
        if token == "{":
            match = OBJECT.search(" ".join(statement))
            name = match.group(2) if match else ""
            stack.append({"name": name, "position": (0, 0), "extent": (0, 0)})
            statement = []
        elif token == "}":
            block = stack.pop()
            origin = (0, 0)
            for parent in stack:
                origin = (origin[0] + parent["position"][0], origin[1] + parent["position"][1])
            if block["name"]:
                rects[block["name"]] = (origin[0] + block["position"][0], origin[1] + block["position"][1],
                                        block["extent"][0], block["extent"][1])
            statement = []
        elif token == ";":
            if stack and len(statement) == 3 and statement[1] == "=" and \
                    statement[0].lower() in ("position", "extent"):
                words = statement[2].strip('"').split()
                stack[-1][statement[0].lower()] = (int(float(words[0])), int(float(words[1])))
            statement = []
        else:
            statement.append(token)
    return rects


def read_gui_rects(game):
    rects = {}
    folder = os.path.join(game, "gui")
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".gui"):
                with open(os.path.join(folder, name), encoding="latin-1") as f:
                    rects.update(control_rects(f.read()))
    return rects


def key_char(key):
    return " char=" + key if len(key) == 1 and key.isalnum() else ""


class Session:
    def __init__(self, rects):
        self.rects = rects
        self.time = 0
        self.lines = []

    def ticks(self, ms):
        if ms < 0 or ms % TICK_MS:
            raise ValueError("%d ms is not a whole number of %d ms ticks ahead" % (ms, TICK_MS))
        for _ in range(ms // TICK_MS):
            self.lines.append("tick %d" % TICK_MS)
        self.time += ms

    def click_at(self, x, y):
        self.lines += ["move %d %d" % (x, y), "button make left"]
        self.ticks(TICK_MS)
        self.lines.append("button break left")
        self.ticks(TICK_MS)

    def step(self, words):
        verb, rest = words[0].lower(), words[1:]
        if verb == "at":
            self.ticks(int(rest[0]) - self.time)
        elif verb == "wait":
            self.ticks(int(rest[0]))
        elif verb == "click":
            if rest[0] not in self.rects:
                raise ValueError("no control %r in the game's gui files" % rest[0])
            x, y, w, h = self.rects[rest[0]]
            fx, fy = (float(rest[1]), float(rest[2])) if len(rest) > 1 else (0.5, 0.5)
            self.click_at(x + int(w * fx), y + int(h * fy))
        elif verb == "clickat":
            self.click_at(int(rest[0]), int(rest[1]))
        elif verb == "press":
            self.lines.append("key make %s%s" % (rest[0], key_char(rest[0])))
            self.ticks(TICK_MS)
            self.lines.append("key break %s%s" % (rest[0], key_char(rest[0])))
            self.ticks(TICK_MS)
        elif verb == "hold":
            self.lines.append("key make %s%s" % (rest[0], key_char(rest[0])))
            self.ticks(int(rest[1]))
            self.lines.append("key break %s%s" % (rest[0], key_char(rest[0])))
        elif verb == "shot":
            if not re.fullmatch(r"\d\d", rest[0]):
                raise ValueError("shots are numbered NN")
            self.lines.append('line screenShot("shots/%s.png", "PNG");' % rest[0])
        elif verb in RAW_RECORDS:
            self.lines.append(" ".join(words))
        else:
            raise ValueError("unknown step %r" % verb)


def session_text(steps_text, rects):
    """The journalText.py event list for the steps."""
    session = Session(rects)
    for number, line in enumerate(steps_text.splitlines(), 1):
        line = line.strip() if line.lstrip().startswith("line ") else line.split("#", 1)[0].strip()
        if not line:
            continue
        try:
            session.step(line.split())
        except (ValueError, IndexError) as error:
            raise ValueError("line %d: %s: %s" % (number, line, error)) from None
    return "\n".join(session.lines) + "\n"


def build(game, steps_path):
    with open(steps_path, encoding="utf-8") as f:
        steps = f.read()
    return journalText.encode(session_text(steps, read_gui_rects(game)))


def main():
    args = sys.argv[1:]
    check = "--check" in args
    if check:
        args.remove("--check")
    options = {"--game": os.path.join(REPO, "games", "demo"), "--steps": os.path.join(HERE, "session.txt"),
               "--out": None}
    while args:
        if args[0] not in options or len(args) < 2:
            sys.exit(__doc__)
        options[args[0]] = args[1]
        del args[:2]
    out = options["--out"] or os.path.join(options["--game"], "session.jrn")
    try:
        data = build(options["--game"], options["--steps"])
    except ValueError as error:
        sys.exit("%s: %s" % (options["--steps"], error))
    if check:
        try:
            with open(out, "rb") as f:
                shipped = f.read()
        except OSError as error:
            sys.exit("%s: %s" % (out, error.strerror))
        if shipped != data:
            sys.exit("%s differs from what makeSession.py writes from %s (%d bytes, %d expected): "
                     "run makeSession.py again" % (out, options["--steps"], len(shipped), len(data)))
        return
    with open(out + ".tmp", "wb") as f:
        f.write(data)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
