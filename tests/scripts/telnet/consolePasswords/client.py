# Wrong passwords: two "Nope" replies (the line end's echo follows each), then
# the third failure says goodbye and closes; lines after it are ignored.
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import Peer, run

BANNER = b"Korvex Telnet Remote Console\r\n\r\nEnter Password:\0"
NOPE = b"Nope... try agian.\r\nEnter Password:"
BYE = b"Too many tries... cya."


def body(port):
    one = Peer(port, "a line per packet")
    one.expect(BANNER)
    one.send(b"wrong\r\n")
    one.expect(NOPE, b"\r\n")
    one.send(b"fullPas\n")  # a prefix of the password is not the password
    one.expect(NOPE, b"\r\n")
    one.send(b"fullPass!\n")  # nor is a longer text that starts with it
    one.expect(BYE)
    one.expect_closed()

    many = Peer(port, "lines in one packet")
    many.expect(BANNER)
    many.send(b"x\ny\nz\nfullPass\n")
    many.expect(NOPE, NOPE, BYE)
    many.expect_closed()

    # The third try may be the right one.
    late = Peer(port, "right on the third try")
    late.expect(BANNER)
    late.send(b"a\n")
    late.expect(NOPE, b"\r\n")
    late.send(b"b\n")
    late.expect(NOPE, b"\r\n")
    late.send(b"fullPass\n")
    late.expect(b"\r\n% ")
    late.send(b"quit();\n")
    late.expect(b"quit();\r\n% ")
    late.read_to_end()  # the game's last lines, then the shutdown closes it


run(body)
