# Wrong and right passwords, a second debugger turned away, the requests
# that answer (EVAL, FILELIST, BREAKLIST, errors), a breakpoint hit with its
# call stack, evaluation while stopped, CONTINUE and the console output that
# follows.
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import NUMBER, Mismatch, Peer, run


def cout(location, text):
    return (b"COUT [", NUMBER, b'] : " ' + location + b' ": ECHO : ' + text + b"\r\n")


def body(port):
    wrong = Peer(port, "wrong password")
    wrong.send(b"dbgPas\n")
    wrong.expect(b"PASS WrongPassword.\r\n")
    wrong.expect_closed()

    dbg = Peer(port, "debugger")
    dbg.send(b"dbgPass\r\n")
    dbg.expect(b"PASS Connected.\r\n")

    second = Peer(port, "second debugger")
    second.expect_closed()

    dbg.send(b"EVAL t 0 1+1\n")
    dbg.expect(b"EVALOUT t 2\r\n")
    dbg.send(b'EVAL empty 7 ""\r\n')
    dbg.expect(b'EVALOUT empty ""\r\n')
    # Answers come one request at a time, in order.
    dbg.send(b"NOSUCH\nCONTINUE now\nEVAL missingFields\nBRKVARSET $v 1 true\nBRKVARCLR $v\n")
    dbg.expect(b"DBGERR Invalid command!\r\n" * 3, b"addVariableBreakpoint\r\nremoveVariableBreakpoint\r\n")

    dbg.send(b"FILELIST\n")
    files = dbg.skip_until(b"\r\n")
    if not files.startswith(b"FILELISTOUT ") or b"debugee.cs" not in files[len(b"FILELISTOUT "):].split(b" "):
        raise Mismatch("file list %r" % files)

    # Code on lines 4, 5, 6, 11 and 12.
    dbg.send(b"BREAKLIST debugee.cs\n")
    dbg.expect(b"BREAKLISTOUT debugee.cs 2 3 3 4 2\r\n")
    dbg.send(b"BREAKLIST nosuch.cs\nEVAL after 0 3\n")
    dbg.expect(b"DBGERR No Such file!", b"EVALOUT after 3\r\n")

    dbg.send(b"BRKSET debugee.cs 5 false 0 true\n")
    dbg.send(b"CEVAL outer();\n")
    dbg.expect(b"BREAK debugee.cs 5 inner debugee.cs 11 outer\r\n")
    # Stopped: the game waits, requests are served.
    dbg.send(b"EVAL s 0 40 + 2\n")
    dbg.expect(b"EVALOUT s 42\r\n")
    dbg.expect_quiet()
    dbg.send(b"CONTINUE\n")
    dbg.expect(b"RUNNING\r\n")
    dbg.expect(*cout(b"debugee.cs (5)", b"inner 10"))
    dbg.expect(*cout(b"debugee.cs (12)", b"outer 10"))

    # Cleared: the same call runs through.
    dbg.send(b"BRKCLR debugee.cs 5\nCEVAL outer();\n")
    dbg.expect(*cout(b"debugee.cs (5)", b"inner 10"))
    dbg.expect(*cout(b"debugee.cs (12)", b"outer 10"))
    dbg.send(b"CEVAL quit();\n")
    dbg.read_to_end()


run(body)
