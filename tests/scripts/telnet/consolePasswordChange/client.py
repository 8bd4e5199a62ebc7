# Passwords: an empty listen-only password does not let an empty line in; a
# new password on the same port replaces the old one at once and lets go of
# the clients that logged in with the old one; a password is compared whole,
# also past its 32nd character.
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import Peer, run

BANNER = b"Korvex Telnet Remote Console\r\n\r\nEnter Password:\0"
NOPE = b"Nope... try agian.\r\nEnter Password:"
LONG = b"0123456789abcdefghijklmnopqrstuvwxyz-long"


def body(port):
    first = Peer(port, "first password")
    first.expect(BANNER)
    first.send(b"\n")
    first.expect(NOPE, b"\r\n")
    first.send(b"first\n")
    first.expect(b"\r\n% ")
    command = b"telnetSetParameters(%d, \"%s\", \"\");" % (port, LONG)
    first.send(command + b'echo("changed");\n')
    first.expect(command + b'echo("changed");\r\n% ')
    # It logged in with the password that just changed.
    first.expect_closed()

    second = Peer(port, "after the change")
    second.expect(BANNER)
    second.send(b"first\n")
    second.expect(NOPE, b"\r\n")
    second.send(LONG[:32] + b"\n")
    second.expect(NOPE, b"\r\n")
    second.send(LONG + b"\n")
    second.expect(b"\r\n% ")
    second.send(b"quit();\n")
    second.expect(b"quit();\r\n% ")


run(body)
