#!/usr/bin/env python3
"""The check of the saved-preferences cases: the game's "Demo:" lines (the
text after "ECHO : ") must equal demoLog.txt, which the case folder puts in
the game folder. Arguments as runScriptTest.py gives them: the game folder,
the file holding the player's standard output, the per-user folder."""
import os
import sys

MARK = "ECHO : "


def demo_lines(text):
    lines = []
    for line in text.splitlines():
        at = line.find(MARK)
        if at >= 0 and line[at + len(MARK):].startswith("Demo: "):
            lines.append(line[at + len(MARK):])
    return lines


def main():
    game, printed = sys.argv[1], sys.argv[2]
    with open(os.path.join(game, "demoLog.txt"), encoding="utf-8") as f:
        want = f.read().splitlines()
    with open(printed, encoding="utf-8") as f:
        got = demo_lines(f.read())
    if got != want:
        print("the \"Demo:\" lines differ:\n--- expected\n%s\n--- got\n%s" % ("\n".join(want), "\n".join(got)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
