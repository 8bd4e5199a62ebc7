"""The replay reached nothing: the service saw one download and one vote."""
import os
import sqlite3
import sys

db = sqlite3.connect(os.path.join(sys.argv[1], "..", "service", "levelsets.db"))
rows = db.execute("SELECT version, downloads, votes FROM levelsets").fetchall()
if rows != [(1, 1, 1)]:
    sys.exit("service saw %r" % rows)
