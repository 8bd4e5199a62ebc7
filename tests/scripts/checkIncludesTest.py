#!/usr/bin/env python3
"""scripts/checkIncludes.py on a small tree: each include that breaks a rule
is reported, the includes that keep them are not."""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "checkIncludes.py"

# file -> (its text, whether the checker must name it)
CASES = {
    "engine/audio/good.cpp": ('#include "console/console.h"\n#include "platform/platform.h"\n', False),
    "engine/audio/upward.cpp": ('#include "scene2d/fxSceneGraph2D.h"\n', True),
    "engine/audio/app.cpp": ('#include "game/gameInterface.h"\n', True),
    "engine/audio/backendHeader.cpp": ('#include "platform/sdl/sdlPlatformState.h"\n', True),
    "engine/platform/fine.cpp": ('#include "platform/sdl/sdlPlatformState.h"\n#include "console/console.h"\n', False),
    "engine/platform/sdl/script.cpp": ('#include "console/console.h"\n', True),
    "engine/platform/sdl/logging.cpp": ('#include "console/consoleLog.h"\n#include <cpuid.h>\n', False),
    "engine/core/variables.cpp": ('#include "console/console.h"\n', True),
    "engine/core/printing.cpp": ('#include "console/consoleLog.h"\n#include "console/escapes.h"\n', False),
    "engine/core/files.cpp": ("#include <fstream>\n", True),
    "engine/math/simd.cpp": ("#include <immintrin.h>\n", True),
    "engine/game/demo.cpp": ('#include "game/gameInterface.h"\n#include "addons/zaAddFunc.h"\n', False),
    "player/main.cpp": ('#include "game/demoGame.h"\n', False),
}


def main():
    with tempfile.TemporaryDirectory() as root:
        for name, (text, _) in CASES.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        run = subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True)
    failures = []
    if run.returncode != 1:
        failures.append(f"exit code {run.returncode}, expected 1")
    for name, (_, reported) in CASES.items():
        if (name + ":" in run.stdout) != reported:
            failures.append(f"{name}: {'not reported' if reported else 'reported'}")
    for failure in failures:
        print("FAIL", failure)
    if failures:
        print(run.stdout)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
