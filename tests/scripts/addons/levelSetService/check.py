"""The service's database after the session: the first level set at version 2 (the
refused re-upload made no POST), one vote, two downloads, and a stored file
that carries none of the uploader's ls_ou_ values."""
import os
import sqlite3
import struct
import sys
import zlib

db = sqlite3.connect(os.path.join(sys.argv[1], "..", "service", "levelsets.db"))
rows = db.execute("SELECT sid, version, votes, rating_sum, downloads, author, file FROM levelsets "
                  "ORDER BY sid").fetchall()
if len(rows) != 2:
    sys.exit("expected two level sets, found %d" % len(rows))
sid, version, votes, rating, downloads, author, data = rows[0]
if (sid, version, votes, rating, downloads, author) != (1, 2, 1, 5, 2, "Ann"):
    sys.exit("stored %r" % ((sid, version, votes, rating, downloads, author),))
(d,) = struct.unpack_from("<H", data, 2)
directory = zlib.decompress(data[4:4 + d])
count = struct.unpack_from("<H", directory, 1)[0]
at, offset = 3, 4 + d
for _ in range(count):
    length = directory[at]
    name = directory[at + 1:at + 1 + length]
    stored, size = struct.unpack_from("<II", directory, at + 1 + length)
    if name == b"params.xml":
        text = zlib.decompress(bytes(b ^ ord("k") for b in data[offset:offset + stored]))
        if b"ls_ou_" in text:
            sys.exit("the service's copy carries uploader values: %r" % text)
        break
    at += 1 + length + 8
    offset += stored
else:
    sys.exit("no params.xml in the service's copy")
