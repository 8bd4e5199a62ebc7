# A web server for the HTTP object: checks each request byte for byte and
# answers with a body that arrives in awkward pieces. Every wait is bounded.
import socket
import sys
import time

WAIT = 10.0
BIG = b"d" * 32768

# (expected request, response pieces)
EXCHANGES = [
    (b"GET /a%20b?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n",
     [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Note: hidden\r\n\r\n",
      b"6\r\nfirst\n", b"\r\n3\r\nsec", b"\r\n5\r\nond\nt\r\n", b"4\r\nhird\r\n0\r\n\r\nafter the end\n"]),
    (b"GET /p? HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n",
     [b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nplain\r\nno end"]),
    (b"POST /form HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
     b"Content-Length: 32768\r\n\r\n" + BIG,
     [b"HTTP/1.0 200 OK\r\n\r\nposted\n"]),
]


def read_request(conn, size):
    data = b""
    deadline = time.monotonic() + WAIT
    while len(data) < size and time.monotonic() < deadline:
        conn.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            chunk = conn.recv(65536)
        except socket.timeout:
            break
        if not chunk:
            break
        data += chunk
    return data


def main():
    port = int(sys.argv[1])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(4)
    listener.settimeout(WAIT)
    for expected, pieces in EXCHANGES:
        conn, _ = listener.accept()
        got = read_request(conn, len(expected))
        if got != expected:
            print("request mismatch:\n expected %r\n got      %r" % (expected[:200], got[:200]))
            return 1
        for piece in pieces:
            conn.sendall(piece)
            time.sleep(0.05)
        conn.close()
    return 0


sys.exit(main())
