"""The worker's log names the stopped download; the queued vote never went."""
import os
import sqlite3
import sys

with open(os.path.join(sys.argv[1], "lss", "service.log"), encoding="utf-8", errors="replace") as f:
    log = f.read()
if "Download error : code = -2113929108, result = \n" not in log:
    sys.exit("log: %r" % log)
db = sqlite3.connect(os.path.join(sys.argv[1], "..", "service", "levelsets.db"))
votes = db.execute("SELECT votes FROM levelsets").fetchall()
if votes != [(0,)]:
    sys.exit("votes %r" % votes)
