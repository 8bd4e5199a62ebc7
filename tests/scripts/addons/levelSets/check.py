"""The level set made in the folder "fresh": CF 01, one entry, and a
"params.xml" that reads (with key "k") exactly as the store writes it."""
import os
import re
import struct
import sys
import zlib

game = sys.argv[1]
folder = os.path.join(game, "lss", "fresh")
names = os.listdir(folder)
if len(names) != 1 or not names[0].endswith(".ls"):
    sys.exit("expected one level set in lss/fresh, found %r" % names)
data = open(os.path.join(folder, names[0]), "rb").read()
if data[:2] != b"\xcf\x01":
    sys.exit("header %r" % data[:2])
(d,) = struct.unpack_from("<H", data, 2)
directory = zlib.decompress(data[4:4 + d])
version, count = struct.unpack_from("<BH", directory, 0)
length = directory[3]
name = directory[4:4 + length]
stored, size = struct.unpack_from("<II", directory, 4 + length)
if (version, count, name) != (1, 1, b"params.xml"):
    sys.exit("directory %r" % directory)
blob = data[4 + d:4 + d + stored]
text = zlib.decompress(bytes(b ^ ord("k") for b in blob)).decode()
if len(text) != size:
    sys.exit("declared size %d for %d bytes" % (size, len(text)))
pattern = ('<levelset ls_created_time="(3[0-9])+"  ls_deletable="796573"  ls_downloaded="6e6f"  '
           'ls_editable="796573"  ls_edited="796573"  ls_edited_time="(3[0-9])+"  ls_lc="30"  '
           'ls_name="6e6f6e616d65"  ls_user="796573" />')
if not re.fullmatch(pattern, text):
    sys.exit("params.xml reads %r" % text)
