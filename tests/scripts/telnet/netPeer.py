"""A byte-exact socket client for the remote console and debugger cases.

Every wait is bounded: connecting retries until the player listens (or the
deadline passes), every expectation has a timeout, and a failure raises
Mismatch with what was expected and what arrived.
"""
import re
import socket
import struct
import sys
import time

# Matches the simulated time an echo line carries ("[1234] : ...").
NUMBER = object()

CONNECT_WAIT = 15.0
EXPECT_WAIT = 8.0


class Mismatch(Exception):
    pass


def pattern(*parts):
    """A regular expression for bytes; NUMBER stands for a run of digits."""
    return re.compile(b"".join(b"[0-9]+" if p is NUMBER else re.escape(p) for p in parts), re.S)


class Peer:
    def __init__(self, port, name="peer", wait=CONNECT_WAIT):
        self.name = name
        self.buffer = b""
        deadline = time.monotonic() + wait
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=2.0)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise Mismatch("%s: nothing listens on port %d" % (name, port))
                time.sleep(0.1)

    def send(self, data):
        self.sock.sendall(data)

    def _fill(self, deadline):
        """Reads once; False at the end of the stream."""
        left = deadline - time.monotonic()
        if left <= 0:
            raise socket.timeout()
        self.sock.settimeout(left)
        chunk = self.sock.recv(4096)
        if not chunk:
            return False
        self.buffer += chunk
        return True

    def expect(self, *parts, wait=EXPECT_WAIT):
        """Consumes bytes that match parts (bytes and NUMBER) exactly."""
        regex = pattern(*parts)
        literal = all(p is not NUMBER for p in parts)
        wanted = b"".join(p for p in parts if p is not NUMBER)
        deadline = time.monotonic() + wait
        while True:
            match = regex.match(self.buffer)
            if match:
                self.buffer = self.buffer[match.end():]
                return match.group(0)
            # Plain bytes can be judged as soon as enough arrived.
            if literal and len(self.buffer) >= len(wanted):
                break
            try:
                if not self._fill(deadline):
                    break
            except (socket.timeout, OSError):
                break
        raise Mismatch("%s: expected %r\n   got %r" % (self.name, b"".join(
            b"<n>" if p is NUMBER else p for p in parts), self.buffer))

    def skip_until(self, marker, wait=EXPECT_WAIT):
        """Consumes everything up to and including marker; returns what came
        before it."""
        deadline = time.monotonic() + wait
        while marker not in self.buffer:
            try:
                if not self._fill(deadline):
                    break
            except (socket.timeout, OSError):
                break
        at = self.buffer.find(marker)
        if at < 0:
            raise Mismatch("%s: %r never came; got %r" % (self.name, marker, self.buffer[-400:]))
        before = self.buffer[:at]
        self.buffer = self.buffer[at + len(marker):]
        return before

    def read_to_end(self, wait=EXPECT_WAIT):
        """Everything left until the server closes the connection."""
        deadline = time.monotonic() + wait
        try:
            while self._fill(deadline):
                pass
        except ConnectionResetError:
            pass
        except socket.timeout:
            raise Mismatch("%s: still open; unread %r" % (self.name, self.buffer[-400:]))
        rest, self.buffer = self.buffer, b""
        return rest

    def expect_closed(self, wait=EXPECT_WAIT):
        """The server closes the connection without sending anything more."""
        rest = self.read_to_end(wait)
        if rest:
            raise Mismatch("%s: closed after unexpected %r" % (self.name, rest))

    def expect_quiet(self, wait=0.5):
        """Nothing arrives for a while (and the connection stays open)."""
        deadline = time.monotonic() + wait
        try:
            if not self._fill(deadline):
                raise Mismatch("%s: closed unexpectedly" % self.name)
        except socket.timeout:
            pass
        if self.buffer:
            raise Mismatch("%s: unexpected %r" % (self.name, self.buffer))

    def abort(self):
        """Drops the connection with a reset, as a crashed peer would."""
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.sock.close()

    def close(self):
        self.sock.close()


def run(body):
    """Runs a client body with the port from the command line; exit code 1
    and the reason on failure."""
    port = int(sys.argv[1])
    try:
        body(port)
    except (Mismatch, OSError) as e:
        print("FAIL:", e)
        sys.exit(1)
    print("client: all exchanges matched")
