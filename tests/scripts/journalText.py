#!/usr/bin/env python3
"""Writes a journal file from a readable list of events, one per line.

The bytes follow the event-record layout by hand (little-endian, the record
header of type and size first), independent of the engine's own writer, so a
test that replays the journal checks the engine's reading of the format too.

Lines (blank lines and lines starting with "#" are skipped; numbers may be
decimal or 0x hexadecimal; a trailing "key=value" list sets optional fields):

  tick MS                         time tick of MS elapsed milliseconds
  quit                            quit record
  line TEXT                       console line (the rest of the line)
  move X Y [mod=M]                window mouse move
  key ACTION NAME [mod= char= inst=]
                                  keyboard key; ACTION make, break or repeat;
                                  NAME a key name (a, f1, lshift, ...) or a
                                  number; char= a single character or a number
  button ACTION NAME [dev= inst= mod=]
                                  button0 ... button31, left, right, middle
  axis NAME VALUE [dev= inst= mod= action=]
                                  xaxis ... slider, with a float value
  pov ACTION NAME [dev= inst= mod=]
                                  upov, rpov, ... (the hat codes)
  input dev=D inst=I obj=O code=C action=A value=V char=C mod=M
                                  any input record, every field by number
  u32 N                           a bare 32-bit value (values other parts
                                  record, a random seed say)
  hex BYTES                       raw bytes, for damaged or hostile records

Devices for dev=: mouse, keyboard, joystick, other or a number.
"""
import struct
import sys

DEVICES = {"other": 0, "mouse": 1, "keyboard": 2, "joystick": 3}
ACTIONS = {"make": 1, "break": 2, "move": 3, "repeat": 4}
OBJECTS = {"button": 2, "pov": 3, "key": 10}

KEYS = {
    "backspace": 0x01, "tab": 0x02, "return": 0x03, "enter": 0x03, "ctrl": 0x04, "alt": 0x05,
    "shift": 0x06, "pause": 0x07, "capslock": 0x08, "escape": 0x09, "space": 0x0A,
    "pagedown": 0x0B, "pageup": 0x0C, "end": 0x0D, "home": 0x0E, "left": 0x0F, "up": 0x10,
    "right": 0x11, "down": 0x12, "print": 0x13, "insert": 0x14, "delete": 0x15, "help": 0x16,
    "win_lwindow": 0x77, "win_rwindow": 0x78, "win_apps": 0x79, "numlock": 0x6F,
    "scrolllock": 0x70, "lcontrol": 0x71, "rcontrol": 0x72, "lalt": 0x73, "ralt": 0x74,
    "lshift": 0x75, "rshift": 0x76, "tilde": 0x3B, "minus": 0x3C, "equals": 0x3D,
    "lbracket": 0x3E, "rbracket": 0x3F, "backslash": 0x40, "semicolon": 0x41,
    "apostrophe": 0x42, "comma": 0x43, "period": 0x44, "slash": 0x45, "lessthan": 0x80,
    "numpadmult": 0x50, "numpadadd": 0x51, "numpadsep": 0x52, "numpadminus": 0x53,
    "numpaddecimal": 0x54, "numpaddivide": 0x55, "numpadenter": 0x56,
}
KEYS.update({str(d): 0x17 + d for d in range(10)})
KEYS.update({chr(ord("a") + i): 0x21 + i for i in range(26)})
KEYS.update({"numpad%d" % d: 0x46 + d for d in range(10)})
KEYS.update({"f%d" % n: 0x57 + n - 1 for n in range(1, 25)})

BUTTONS = {"left": 256, "right": 257, "middle": 258}
BUTTONS.update({"button%d" % n: 256 + n for n in range(32)})

AXES = {"xaxis": 523, "yaxis": 524, "zaxis": 525, "rxaxis": 526, "ryaxis": 527, "rzaxis": 528,
        "slider": 529}
POVS = {"upov": 518, "dpov": 519, "lpov": 520, "rpov": 521,
        "upov2": 532, "dpov2": 533, "lpov2": 534, "rpov2": 535}


def number(text):
    return int(text, 0)


def lookup(table, name, what):
    name = name.lower()
    if name in table:
        return table[name]
    try:
        return number(name)
    except ValueError:
        raise ValueError("unknown %s %r" % (what, name)) from None


def split_options(words):
    plain, options = [], {}
    for word in words:
        if "=" in word:
            key, value = word.split("=", 1)
            options[key] = value
        else:
            plain.append(word)
    return plain, options


def record(event_type, body):
    return struct.pack("<HH", event_type, 4 + len(body)) + body


def input_record(dev, inst, obj, code, action, value, char=0, mod=0):
    body = struct.pack("<IfHHHHBBxx", inst, value, dev, obj, char, code, action, mod)
    return record(0, body)


def character(text):
    if text is None:
        return 0
    if len(text) == 1:
        return ord(text)
    return number(text)


def encode_line(line):
    words = line.split()
    verb, rest = words[0].lower(), words[1:]
    if verb == "line":
        text = line.split(None, 1)[1] if len(words) > 1 else ""
        return record(5, text.encode("latin-1")[:511] + b"\0")
    if verb == "hex":
        return bytes.fromhex("".join(rest))
    plain, opts = split_options(rest)
    mod = number(opts.get("mod", "0"))
    inst = number(opts.get("inst", "0"))
    if verb == "tick":
        return record(3, struct.pack("<I", number(plain[0])))
    if verb == "quit":
        return record(4, b"")
    if verb == "u32":
        return struct.pack("<I", number(plain[0]) & 0xFFFFFFFF)
    if verb == "move":
        return record(1, struct.pack("<iiBxxx", number(plain[0]), number(plain[1]), mod))
    if verb == "key":
        code = lookup(KEYS, plain[1], "key")
        return input_record(DEVICES["keyboard"], inst, OBJECTS["key"], code, ACTIONS[plain[0]],
                            1.0 if plain[0] != "break" else 0.0, character(opts.get("char")), mod)
    if verb == "button":
        dev = lookup(DEVICES, opts.get("dev", "mouse"), "device")
        return input_record(dev, inst, OBJECTS["button"], lookup(BUTTONS, plain[1], "button"),
                            ACTIONS[plain[0]], 1.0 if plain[0] == "make" else 0.0, 0, mod)
    if verb == "pov":
        dev = lookup(DEVICES, opts.get("dev", "joystick"), "device")
        return input_record(dev, inst, OBJECTS["pov"], lookup(POVS, plain[1], "hat direction"),
                            ACTIONS[plain[0]], 1.0 if plain[0] == "make" else 0.0, 0, mod)
    if verb == "axis":
        dev = lookup(DEVICES, opts.get("dev", "joystick"), "device")
        obj = lookup(AXES, plain[0], "axis")
        return input_record(dev, inst, obj, number(opts.get("code", "0")),
                            ACTIONS[opts.get("action", "move")], float(plain[1]), 0, mod)
    if verb == "input":
        return input_record(lookup(DEVICES, opts.get("dev", "0"), "device"), inst, number(opts.get("obj", "0")),
                            number(opts.get("code", "0")), number(opts.get("action", "1")),
                            float(opts.get("value", "0")), character(opts.get("char")), mod)
    raise ValueError("unknown record %r" % verb)


def encode(text):
    out = bytearray()
    for number_, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        try:
            out += encode_line(line)
        except (ValueError, IndexError, KeyError, struct.error) as error:
            raise ValueError("line %d: %s: %s" % (number_, line, error)) from None
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: journalText.py events.txt out.jrn")
    with open(sys.argv[1], encoding="utf-8") as f:
        data = encode(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
