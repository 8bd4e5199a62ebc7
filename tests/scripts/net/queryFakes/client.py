"""The master servers and game servers of the query case, all on 127.0.0.x at
the case's port + 1: a master that never answers (127.0.0.20, also the
silent favourite), a master that sends packets 1 and 3 of a list of 3
(127.0.0.1), and thirteen servers (127.0.0.2 up) that each fail one filter of
the player's master query or answer only part of it. Every wait is bounded;
the script ends once everything it expects has been seen, or after 40 s."""
import selectors
import socket
import struct
import sys
import time

port = int(sys.argv[1]) + 1
player = ("127.0.0.1", port - 1)
failures = []


def udp(host):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((host, port))
    s.setblocking(False)
    return s


def raw(text):
    data = text.encode()
    return bytes([len(data)]) + data


# Each server: how it answers. "ping_delay" holds the ping answer back,
# "no_info" leaves info requests unanswered, "key_offset" spoils their key.
GOOD = dict(version="VER1", number=1200, game="ctf", mission="dm", status=1, players=3, bots=1, cpu=1000)
SERVERS = [
    dict(GOOD),                       # .2 kept
    dict(GOOD, game="race"),          # .3 rules set
    dict(GOOD, mission="tdm"),        # .4 mission type
    dict(GOOD, status=0),             # .5 dedicated flag
    dict(GOOD, status=3),             # .6 no-password flag
    dict(GOOD, players=1),            # .7 player count
    dict(GOOD, bots=5),               # .8 maximum bot count
    dict(GOOD, cpu=100),              # .9 minimum CPU speed
    dict(GOOD, version="VER2"),       # .10 a different version
    dict(GOOD, number=1199),          # .11 version number
    dict(GOOD, ping_delay=0.7),       # .12 maximum ping (the player allows 400 ms)
    dict(GOOD, no_info=True),         # .13 answers pings only
    dict(GOOD, key_offset=1),         # .14 info with a wrong key
]
sel = selectors.DefaultSelector()
master = udp("127.0.0.1")
silent = udp("127.0.0.20")
sel.register(master, selectors.EVENT_READ, "master")
sel.register(silent, selectors.EVENT_READ, "silent")
servers = []
for i, profile in enumerate(SERVERS):
    s = udp("127.0.0.%d" % (2 + i))
    sel.register(s, selectors.EVENT_READ, i)
    servers.append(s)

silent_list_requests = []   # times of list requests to the silent master
silent_pings = 0            # pings of the local query, before its stop
refreshed_silent = False    # the single-server query of the last step
rerequests = []             # (time, key) of requests for packet 2
info_requests = {11: [], 12: []}
delayed = []                # (due, socket, bytes)


def server_reply(i, data):
    p = SERVERS[i]
    kind, flags, key = data[0], data[1], struct.unpack("<I", data[2:6])[0]
    if flags & 2 == 0:
        failures.append("server %d was asked for compressed texts" % i)
    if kind == 14:
        return (struct.pack("<BBI", 16, flags, key) + raw(p["version"]) + struct.pack("<I", p["number"]) +
                raw("Fake %d" % i)), p.get("ping_delay", 0)
    if kind == 18:
        if i in info_requests:
            info_requests[i].append(time.monotonic())
        if p.get("no_info"):
            return None, 0
        return (struct.pack("<BBI", 20, flags, key + p.get("key_offset", 0)) + raw(p["game"]) + raw(p["mission"]) +
                raw("arena.mis") + bytes([p["status"], p["players"], 16, p["bots"]]) + struct.pack("<H", p["cpu"]) +
                raw("info %d" % i) + struct.pack("<H", 5) + b"state"), 0
    return None, 0


def list_packet(flags, key, index, count, hosts):
    out = struct.pack("<BBIBBH", 8, flags, key, index, count, len(hosts))
    for host in hosts:
        out += socket.inet_aton(host) + struct.pack("<H", port)
    return out


def done():
    return (len(silent_list_requests) >= 3 and len(rerequests) >= 4 and len(info_requests[11]) >= 4
            and len(info_requests[12]) >= 4 and refreshed_silent)


deadline = time.monotonic() + 40
finished_at = None
while time.monotonic() < deadline:
    now = time.monotonic()
    if finished_at is None and done():
        finished_at = now
    if finished_at is not None and now - finished_at > 1.5:
        break
    for item in [d for d in delayed if d[0] <= now]:
        delayed.remove(item)
        item[1].sendto(item[2], player)
    for key, _ in sel.select(timeout=0.02):
        try:
            data, sender = key.fileobj.recvfrom(2048)
        except BlockingIOError:
            continue
        if sender != player or len(data) < 6:
            continue
        who = key.data
        if who == "silent":
            if data[0] == 6:
                silent_list_requests.append(now)
            elif data[0] == 14 and data[1] == 2:
                silent_pings += 1
            elif data[0] == 14:
                refreshed_silent = True
        elif who == "master" and data[0] == 6:
            flags, key_ = data[1], struct.unpack("<I", data[2:6])[0]
            index = data[6]
            if index == 255:
                # The filters the script asked for, as the layout gives them.
                expected = (bytes([255]) + raw("ctf") + raw("dm") + bytes([2, 8]) + struct.pack("<II", 0, 1200) +
                            bytes([131, 2]) + struct.pack("<H", 500) + bytes([0]))
                if data[6:] != expected:
                    failures.append("list request %r" % data)
                hosts = ["127.0.0.%d" % (2 + i) for i in range(len(SERVERS))]
                master.sendto(list_packet(flags, key_, 0, 3, hosts[:7]), player)
                master.sendto(list_packet(flags, key_, 2, 3, hosts[7:]), player)
            else:
                if data[6:] != bytes([index]) + bytes(17) or index != 1:
                    failures.append("re-request %r" % data)
                rerequests.append((now, key_))
        elif isinstance(who, int):
            reply, delay = server_reply(who, data)
            if reply is not None:
                delayed.append((now + delay, key.fileobj, reply))

if not done():
    failures.append("unfinished: %d silent list requests, %d re-requests, %d and %d info requests, %s" %
                    (len(silent_list_requests), len(rerequests), len(info_requests[11]), len(info_requests[12]),
                     "the silent favourite refreshed" if refreshed_silent else "no refresh"))


def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]


if len(silent_list_requests) != 3 or any(g < 1.9 or g > 2.6 for g in gaps(silent_list_requests)):
    failures.append("silent master asked at %s" % gaps(silent_list_requests))
if len(rerequests) != 4 or any(g < 0.95 or g > 1.6 for g in gaps([t for t, _ in rerequests])):
    failures.append("packet 2 re-requested %d times, %s apart" % (len(rerequests), gaps([t for t, _ in rerequests])))
if len(set(k for _, k in rerequests)) != len(rerequests):
    failures.append("re-requests share keys")
for i in (11, 12):
    if len(info_requests[i]) != 4 or any(g < 0.75 or g > 1.4 for g in gaps(info_requests[i])):
        failures.append("server %d queried %s apart" % (i, gaps(info_requests[i])))
if not 1 <= silent_pings <= 2:
    failures.append("the silent favourite was pinged %d times before the stop" % silent_pings)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
