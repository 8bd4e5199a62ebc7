"""Level-set files laid out by hand, byte by byte: a stored (mode 0) and a
compressed (mode 1, key "k") file, the damaged files every reader must
refuse, and an archive that holds a level set inside a zip."""
import os
import struct
import sys
import zipfile
import zlib


def xor(data, key):
    return bytes(b ^ key[i % len(key)] for i, b in enumerate(data)) if key else data


def level_set(mode, entries, key=b"", magic=0xCF, dir_version=1, forced_d=None, cut=0):
    """entries: (name, content, declared size or None)."""
    directory = struct.pack("<BH", dir_version, len(entries))
    blobs = []
    for name, content, declared in entries:
        stored = content if mode == 0 else xor(zlib.compress(content, 9), key)
        blobs.append(stored)
        size = len(content) if declared is None else declared
        directory += struct.pack("<B", len(name)) + name + struct.pack("<II", len(stored), size)
    if mode == 1:
        directory = zlib.compress(directory, 9)
    d = len(directory) if forced_d is None else forced_d
    data = struct.pack("<BBH", magic, mode, d) + directory + b"".join(blobs)
    return data[:len(data) - cut]


PARAMS = (b'<levelset ls_lc="31"  ls_name="68616e64" >\n\t<level l_id="31" />\n</levelset>')


def main():
    game = sys.argv[1]
    fixtures = os.path.join(game, "lss", "fixtures")
    os.makedirs(fixtures)
    files = {
        "m0": level_set(0, [(b"params.xml", PARAMS, None), (b"1", b"stored data", None)]),
        "m1": level_set(1, [(b"params.xml", PARAMS, None), (b"1", b"packed data", None)], key=b"k"),
        "firstbyte": level_set(1, [(b"params.xml", PARAMS, None)], key=b"k", magic=0x00),
        "mode2": level_set(1, [(b"params.xml", PARAMS, None)], key=b"k")[:1] + b"\x02" +
        level_set(1, [(b"params.xml", PARAMS, None)], key=b"k")[2:],
        "d9": level_set(0, [(b"params.xml", PARAMS, None)], forced_d=9),
        "dirversion": level_set(1, [(b"params.xml", PARAMS, None)], key=b"k", dir_version=2),
        "pastend": level_set(1, [(b"params.xml", PARAMS, None)], key=b"k", cut=1),
        "sizes": level_set(1, [(b"params.xml", PARAMS, len(PARAMS) + 1)], key=b"k"),
        "wrongkey": level_set(1, [(b"params.xml", PARAMS, None)], key=b"j"),
        "noparams": level_set(1, [(b"other", b"x", None)], key=b"k"),
        "badxml": level_set(1, [(b"params.xml", b"<levelset", None)], key=b"k"),
        # Attributes that claim the values a description reports itself.
        "claims": level_set(1, [(b"params.xml", b'<levelset ls_id="6f74686572"  ls_filesize="31" />', None)],
                            key=b"k"),
    }
    for name, data in files.items():
        with open(os.path.join(fixtures, name + ".ls"), "wb") as f:
            f.write(data)
    with zipfile.ZipFile(os.path.join(game, "pack.zip"), "w") as z:
        z.writestr("zipped.ls", files["m1"])


main()
