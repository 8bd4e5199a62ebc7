#!/usr/bin/env python3
"""The level-set service: players list, download, upload and rate level sets.

Python 3 standard library only. Requests carry one form value, "params": the
parameter list (name=value pairs joined by "&", values %-escaped), TEA
enciphered with the first 16 bytes of the service key and written as hex.
Replies are enciphered the same way, except downloads, which are the raw
level-set file with an "ls_version" header. See README.md.
"""
import argparse
import calendar
import email.parser
import email.policy
import sqlite3
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULT_KEY = "{4C5353A1-7E2B-4F0D-9C61-0B8E5D3A2F17}"
DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF

SCHEMA = """CREATE TABLE IF NOT EXISTS levelsets (
    sid INTEGER PRIMARY KEY AUTOINCREMENT,
    game TEXT NOT NULL,
    game_version TEXT NOT NULL,
    name TEXT NOT NULL,
    level_count INTEGER NOT NULL,
    version INTEGER NOT NULL,
    author TEXT NOT NULL,
    mail TEXT NOT NULL,
    comment TEXT NOT NULL,
    preview TEXT NOT NULL,
    notify INTEGER NOT NULL,
    file BLOB NOT NULL,
    rating_sum INTEGER NOT NULL DEFAULT 0,
    votes INTEGER NOT NULL DEFAULT 0,
    downloads INTEGER NOT NULL DEFAULT 0,
    uploaded INTEGER NOT NULL)"""

ORDERS = {
    0: "uploaded DESC, sid DESC",
    1: "CASE WHEN votes = 0 THEN 0 ELSE rating_sum * 1.0 / votes END DESC, sid DESC",
    2: "downloads DESC, sid DESC",
    3: "name COLLATE NOCASE ASC, sid ASC",
}


class BadParams(Exception):
    pass


def tea_key(text):
    raw = text.encode("utf-8")[:16].ljust(16, b"\0")
    return struct.unpack("<4I", raw)


def encipher(text, key):
    data = text.encode("utf-8")
    data += b"\0" * (-len(data) % 8)
    out = bytearray()
    for i in range(0, len(data), 8):
        v0, v1 = struct.unpack_from("<2I", data, i)
        total = 0
        for _ in range(32):
            total = (total + DELTA) & MASK
            v0 = (v0 + ((((v1 << 4) + key[0]) & MASK) ^ ((v1 + total) & MASK) ^ (((v1 >> 5) + key[1]) & MASK))) & MASK
            v1 = (v1 + ((((v0 << 4) + key[2]) & MASK) ^ ((v0 + total) & MASK) ^ (((v0 >> 5) + key[3]) & MASK))) & MASK
        out += struct.pack("<2I", v0, v1)
    return out.hex()


def decipher(hex_text, key):
    try:
        data = bytes.fromhex(hex_text)
    except ValueError:
        raise BadParams("not hex")
    if len(data) % 8:
        raise BadParams("not whole blocks")
    out = bytearray()
    for i in range(0, len(data), 8):
        v0, v1 = struct.unpack_from("<2I", data, i)
        total = (DELTA * 32) & MASK
        for _ in range(32):
            v1 = (v1 - ((((v0 << 4) + key[2]) & MASK) ^ ((v0 + total) & MASK) ^ (((v0 >> 5) + key[3]) & MASK))) & MASK
            v0 = (v0 - ((((v1 << 4) + key[0]) & MASK) ^ ((v1 + total) & MASK) ^ (((v1 >> 5) + key[1]) & MASK))) & MASK
            total = (total - DELTA) & MASK
        out += struct.pack("<2I", v0, v1)
    text = bytes(out).split(b"\0", 1)[0]
    try:
        text = text.decode("ascii")
    except UnicodeDecodeError:
        raise BadParams("not an escaped parameter list")
    return dict(urllib.parse.parse_qsl(text, keep_blank_values=True, encoding="utf-8", errors="replace"))


def to_int(text, default=0):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


class Service:
    def __init__(self, args):
        self.key = tea_key(args.key)
        self.max_upload = args.max_upload
        self.fixed_time = args.fixed_time
        self.slow_download = args.slow_download_ms / 1000.0
        self.db = sqlite3.connect(args.db, check_same_thread=False)
        self.db.execute(SCHEMA)
        self.db.commit()
        self.lock = threading.Lock()

    def now(self):
        return self.fixed_time if self.fixed_time is not None else int(time.time())

    def query(self, sql, args=()):
        with self.lock:
            rows = self.db.execute(sql, args).fetchall()
            self.db.commit()
            return rows

    def execute(self, sql, args=()):
        with self.lock:
            cursor = self.db.execute(sql, args)
            self.db.commit()
            return cursor.lastrowid

    # ---- operations ---------------------------------------------------------------------------

    def rate(self, p):
        sid, rating = to_int(p.get("lid"), -1), to_int(p.get("nr"), 0)
        if not 1 <= rating <= 5 or not self.query("SELECT sid FROM levelsets WHERE sid = ?", (sid,)):
            return "0"
        self.execute("UPDATE levelsets SET rating_sum = rating_sum + ?, votes = votes + 1 WHERE sid = ?",
                     (rating, sid))
        return "1"

    def list(self, p):
        game = p.get("gn", "")
        page = max(1, to_int(p.get("cp"), 1))
        per_page = min(100, max(1, to_int(p.get("ipp"), 10)))
        order = ORDERS.get(to_int(p.get("oo"), 0), ORDERS[0])
        total = self.query("SELECT COUNT(*) FROM levelsets WHERE game = ?", (game,))[0][0]
        pages = max(1, (total + per_page - 1) // per_page)
        rows = self.query(
            "SELECT sid, name, level_count, version, author, comment, preview, LENGTH(file), rating_sum, votes, "
            "downloads, uploaded FROM levelsets WHERE game = ? ORDER BY " + order + " LIMIT ? OFFSET ?",
            (game, per_page, (page - 1) * per_page))
        out = ['<lslist total="%d" page="%d" pages="%d">' % (total, page, pages)]
        for (sid, name, lc, version, author, comment, preview, size, rating_sum, votes, downloads,
             uploaded) in rows:
            values = [("ls_sid", sid), ("ls_name", name), ("ls_lc", lc), ("ls_version", version),
                      ("ls_author", author), ("ls_comment", comment), ("ls_preview", preview),
                      ("ls_filesize", size), ("ls_rating", "%.1f" % (rating_sum / votes if votes else 0)),
                      ("ls_votes", votes), ("ls_downloads", downloads),
                      ("ls_dateupload", time.strftime("%d/%m/%Y$%H:%M:%S", time.gmtime(uploaded)))]
            out.append("<levelset " + " ".join(
                '%s="%s"' % (n, urllib.parse.quote_plus(str(v), safe="")) for n, v in values) + "/>")
        out.append("</lslist>")
        return "\n".join(out)

    def check_upload(self, p, file_size):
        """The reason an upload is refused, or None."""
        if file_size > self.max_upload:
            return "the file is larger than %d bytes" % self.max_upload
        sid = p.get("lid", "")
        if sid:
            rows = self.query("SELECT author, mail FROM levelsets WHERE sid = ? AND game = ?",
                              (to_int(sid, -1), p.get("gn", "")))
            if not rows:
                return "no level set %s" % sid
            if (p.get("oan", ""), p.get("oae", "")) != rows[0]:
                return "the level set belongs to another author"
        return None

    def upload(self, p, data):
        reason = self.check_upload(p, len(data))
        if reason is None and to_int(p.get("fs"), -1) != len(data):
            reason = "the file size does not match"
        if reason is None and (not data or data[0] != 0xCF):
            reason = "not a level-set file"
        if reason is not None:
            return None, reason
        values = (p.get("ln", ""), to_int(p.get("lc")), p.get("ac", ""), p.get("ls_preview", ""),
                  1 if p.get("sn") == "1" else 0, data, self.now())
        sid = p.get("lid", "")
        if sid:
            self.execute("UPDATE levelsets SET name = ?, level_count = ?, comment = ?, preview = ?, notify = ?, "
                         "file = ?, uploaded = ?, version = version + 1 WHERE sid = ?", values + (to_int(sid),))
            return sid, None
        new = self.execute("INSERT INTO levelsets (name, level_count, comment, preview, notify, file, uploaded, "
                           "game, game_version, version, author, mail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
                           values + (p.get("gn", ""), p.get("gv", ""), p.get("an", ""), p.get("ae", "")))
        return str(new), None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    service = None

    def log_message(self, *args):
        pass

    def reply(self, status, text=None, raw=None, headers=()):
        body = raw if raw is not None else encipher(text, self.service.key).encode("ascii")
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.service.slow_download and raw is not None:
            time.sleep(self.service.slow_download)
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def params(self, query):
        values = urllib.parse.parse_qs(query, keep_blank_values=True)
        if "params" not in values:
            raise BadParams("no params")
        return decipher(values["params"][0], self.service.key)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        try:
            p = self.params(url.query)
        except BadParams:
            return self.reply(400, raw=b"bad params")
        path = url.path.lower()
        service = self.service
        if path == "/lss/ratels.aspx":
            return self.reply(200, service.rate(p))
        if path == "/lss/getlslist.aspx":
            return self.reply(200, service.list(p))
        if path == "/lss/downloadls.aspx":
            rows = service.query("SELECT file, version FROM levelsets WHERE sid = ?", (to_int(p.get("lid"), -1),))
            if not rows:
                return self.reply(404, raw=b"")
            service.execute("UPDATE levelsets SET downloads = downloads + 1 WHERE sid = ?", (to_int(p.get("lid")),))
            return self.reply(200, raw=bytes(rows[0][0]), headers=[("ls_version", str(rows[0][1]))])
        if path == "/lss/uploadls.aspx" and p.get("fu") == "1":
            refused = service.check_upload(p, to_int(p.get("fs"), 0))
            return self.reply(200, "0" if refused else "1")
        return self.reply(404, raw=b"")

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        length = to_int(self.headers.get("Content-Length"), -1)
        if url.path.lower() != "/lss/uploadls.aspx" or length < 0 or length > self.service.max_upload + 65536:
            self.close_connection = True
            return self.reply(400, raw=b"")
        body = self.rfile.read(length)
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + self.headers.get("Content-Type", "").encode("latin-1") + b"\r\n\r\n" + body)
        request, data = None, None
        if message.is_multipart():
            for part in message.iter_parts():
                name = part.get_param("name", header="content-disposition")
                if name == "request":
                    request = part.get_payload(decode=True).decode("latin-1")
                elif name == "File0":
                    data = part.get_payload(decode=True)
        try:
            if request is None or data is None:
                raise BadParams("no request or file part")
            p = self.params(request)
        except BadParams:
            return self.reply(400, raw=b"bad params")
        sid, reason = self.service.upload(p, data)
        if reason is not None:
            return self.reply(500, reason)
        return self.reply(200, sid)


def parse_time(text):
    return calendar.timegm(time.strptime(text, "%Y-%m-%dT%H:%M:%SZ"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=80, help="port; 0 picks a free one")
    parser.add_argument("--db", default="levelsets.db", help="SQLite database file")
    parser.add_argument("--key", default=DEFAULT_KEY, help="the service key shared with the game")
    parser.add_argument("--max-upload", type=int, default=4 << 20, help="largest level-set file in bytes")
    parser.add_argument("--fixed-time", type=parse_time, default=None,
                        help="for tests: every upload is dated YYYY-MM-DDTHH:MM:SSZ")
    parser.add_argument("--slow-download-ms", type=int, default=0,
                        help="for tests: wait this long before sending a downloaded file")
    args = parser.parse_args()
    Handler.service = Service(args)
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    print("listening on %s:%d" % server.server_address[:2], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
