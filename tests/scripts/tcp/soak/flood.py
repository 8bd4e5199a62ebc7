# A flood of TCP clients for the soak case: batches of connections that
# close at once, send junk then close, reset the connection, or stay idle
# until the end; then a well-behaved client that must still be served.
# Every wait is bounded; connections the server's backlog turns away count
# as sent and are not waited for.
import random
import socket
import struct
import sys
import time

WAIT = 10.0
BATCHES = 30
PER_BATCH = 4  # the server's backlog


def connect(port, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=2.0)
        except OSError:
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)


def junk(rng):
    kind = rng.randrange(3)
    if kind == 0:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 3000)))
    if kind == 1:
        return b"x" * 70000  # a partial line longer than a receive
    return b"\0\r\n\r\r\n\xff" * rng.randrange(1, 200)


def read_line(conn, wait=WAIT):
    data = b""
    deadline = time.monotonic() + wait
    while not data.endswith(b"\n") and time.monotonic() < deadline:
        conn.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            chunk = conn.recv(1)
        except socket.timeout:
            break
        if not chunk:
            break
        data += chunk
    return data


def main():
    port = int(sys.argv[1])
    rng = random.Random(25)
    # The player may not listen yet.
    first = connect(port, 30.0)
    if first is None:
        print("the server never listened")
        return 1
    first.close()
    idle = []
    for _ in range(BATCHES):
        batch = [connect(port, 2.0) for _ in range(PER_BATCH)]
        for conn in batch:
            if conn is None:
                continue
            way = rng.randrange(4)
            try:
                if way == 1:
                    conn.sendall(junk(rng))
                elif way == 2:
                    # Cut off hard: the server reads a reset.
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                elif way == 3 and len(idle) < 8:
                    idle.append(conn)
                    continue
            except OSError:
                pass
            conn.close()
        time.sleep(0.02)

    good = connect(port)
    if good is None:
        print("the good client could not connect")
        return 1
    good.sendall(b"hel")
    time.sleep(0.05)
    good.sendall(b"lo\r\n")
    answer = read_line(good)
    if answer != b"welcome\n":
        print("the good client got %r" % answer)
        return 1
    for conn in idle:
        conn.close()
    good.sendall(b"bye\n")
    # The server checks, reports and quits, which ends the connection.
    answer = read_line(good, 30.0)
    good.close()
    if answer != b"":
        print("after the goodbye came %r" % answer)
        return 1
    return 0


sys.exit(main())
