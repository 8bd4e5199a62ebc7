#!/usr/bin/env python3
"""Checks that the engine's #include lines point down only.

It also keeps file access on one route (no <fstream> or <filesystem> in the
engine) and processor-specific headers in backends.

The rules are written down in the README ("Dependencies point down"); this
script is what makes them hold. It prints every include that breaks one and
exits with 1, or exits with 0 when there is none.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Engine folders from the bottom up: a file includes headers of its own layer
# or of a lower one.
LAYERS = {
    "platform": 0,
    "core": 0,
    "math": 0,
    "console": 1,
    "sim": 2,
    "dgl": 3,
    "audio": 4,
    "input": 4,
    "gui": 5,
    "scene2d": 6,
    "net": 7,
    "addons": 8,
    "game": 9,
}

# Folders that hold a subsystem's real or null backend.
BACKENDS = {"sdl", "posix", "alsa", "openal", "null"}

# The console headers the layers below the console and every backend may
# include: printing (and its escape forms) reaches no script and no variable.
CONSOLE_OUTPUT = {"console/consoleLog.h", "console/escapes.h"}

# Files of the lowest layer that face scripts and so sit on the console.
SCRIPT_FACES = {
    "engine/core/fileObject.h",  # FileObject is a script class
    "engine/core/fileObject.cpp",
    "engine/math/mConsoleFunctions.cpp",  # the math script functions
}


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')

# Files go through the engine's streams and the platform file layer only.
FILE_ROUTE_BYPASS = {"fstream", "filesystem"}
# Processor-specific headers belong in a guarded backend file, so that the
# engine builds on every processor.
PROCESSOR_SPECIFIC = re.compile(r"^(cpuid\.h|[a-z]*intrin\.h)$")


def backend_of(parts):
    """The subsystem path of a backend file ("engine/platform"), or None."""
    for i, part in enumerate(parts):
        if part in BACKENDS and i >= 2 and parts[0] == "engine":
            return "/".join(parts[:i])
    return None


def check_file(path, problems):
    rel = path.relative_to(ROOT).as_posix()
    parts = rel.split("/")
    top = parts[0]
    folder = parts[1] if top == "engine" and len(parts) > 2 else None
    own_backend = backend_of(parts)
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        system = SYSTEM_INCLUDE.match(line)
        if system and top == "engine":
            header = system.group(1)
            if header in FILE_ROUTE_BYPASS:
                problems.append(f"{rel}:{number}: includes <{header}>: files go through the engine's streams "
                                "and platform/platformFile.h")
            elif PROCESSOR_SPECIFIC.match(header) and not own_backend:
                problems.append(f"{rel}:{number}: includes <{header}>: processor-specific code lives in a "
                                "guarded backend file")
            continue
        match = INCLUDE.match(line)
        if not match:
            continue
        target = match.group(1)
        tparts = target.split("/")
        tfolder = tparts[0]
        if tfolder not in LAYERS:
            continue  # generated files and third-party headers

        def fail(rule):
            problems.append(f"{rel}:{number}: includes {target}: {rule}")

        if tfolder == "game" and folder != "game" and top != "player":
            fail("only player/ and engine/game include the application object")
            continue
        target_backend = backend_of(["engine"] + tparts)
        if target_backend and not rel.startswith(target_backend + "/"):
            fail("a backend's headers are included only inside its subsystem")
            continue
        if top != "engine" or folder is None:
            continue
        if own_backend:
            if tfolder == "console" and target not in CONSOLE_OUTPUT:
                fail("backends call no script and read no variable (only the console's output headers)")
                continue
            if LAYERS[tfolder] > LAYERS[folder] and tfolder != "console":
                fail("backends include nothing above their layer")
            continue
        if folder in ("core", "math") and tfolder == "console":
            if target not in CONSOLE_OUTPUT and rel not in SCRIPT_FACES:
                fail("the lowest layer uses only the console's output headers")
            continue
        if folder == "platform" and tfolder == "console":
            continue  # the platform's own files are its script side
        if LAYERS[tfolder] > LAYERS[folder]:
            fail(f"{folder} is below {tfolder}")


def main():
    global ROOT
    if len(sys.argv) > 1:
        ROOT = pathlib.Path(sys.argv[1]).resolve()  # another tree (the checker's own test)
    problems = []
    for top in ("engine", "player"):
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix in (".h", ".cpp") and path.is_file():
                check_file(path, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the dependency rules (see the README).")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
