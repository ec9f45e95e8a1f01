#!/usr/bin/env python3
"""An X server that ends at a chosen point of a client's requests.

    xcut.py DISPLAY AFTER N

Listens as a display of its own and passes every connection through to the
running X server DISPLAY (its number). Once a client has sent the request
AFTER (an extension's name, for that extension's first request, or a core
request's number: 8 is MapWindow), it passes N more messages from the server
(replies, events, errors) and then ends every connection at once, as a server
that ends does, and exits. Where that falls in the client's start-up depends
on the client's own requests, not on how fast the machine is. Prints
"display M" once it listens, and "cut" when it ends.
"""
import os
import selectors
import socket
import struct
import sys

QUERY_EXTENSION = 98


def listen():
    # A local X server's name; numbers in use are skipped.
    for m in range(600, 1000):
        if os.path.exists(f"/tmp/.X11-unix/X{m}") or os.path.exists(f"/tmp/.X{m}-lock"):
            continue
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.bind(f"\0/tmp/.X11-unix/X{m}")
        except OSError:
            s.close()
            continue
        s.listen(16)
        return s, m
    sys.exit("no free display number")


def server(display):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(f"\0/tmp/.X11-unix/X{display}")
    except OSError:
        s.connect(f"/tmp/.X11-unix/X{display}")
    return s


class Pair:
    """One client's connection and its own to the real server."""

    def __init__(self, client, display):
        self.client = client
        self.upstream = server(display)
        self.down = b""  # the server's bytes, not yet a whole message
        self.up = b""  # the client's bytes, not yet a whole request
        self.down_setup = True  # each side starts with its connection setup
        self.up_setup = True
        self.seq = 0
        self.asked = {}  # sequence number: extension name asked for

    def requests(self, data):
        """The major opcodes of the client's whole requests."""
        self.up += data
        ops = []
        while True:
            p = self.up
            if self.up_setup:
                if len(p) < 12:
                    break
                n, d = struct.unpack_from("<HH", p, 6)
                size = 12 + (n + 3) // 4 * 4 + (d + 3) // 4 * 4
            else:
                if len(p) < 4:
                    break
                size = 4 * struct.unpack_from("<H", p, 2)[0]
                if size == 0:  # a big request's length follows
                    if len(p) < 8:
                        break
                    size = 4 * struct.unpack_from("<I", p, 4)[0]
            if len(p) < size:
                break
            if self.up_setup:
                self.up_setup = False
            else:
                self.seq = (self.seq + 1) & 0xFFFF
                if p[0] == QUERY_EXTENSION:
                    n = struct.unpack_from("<H", p, 4)[0]
                    self.asked[self.seq] = p[8 : 8 + n].decode("latin-1")
                ops.append(p[0])
            self.up = p[size:]
        return ops

    def messages(self, data, names):
        """The server's whole messages; notes the extensions' opcodes."""
        self.down += data
        out = []
        while True:
            p = self.down
            if self.down_setup:
                if len(p) < 8:
                    break
                size = 8 + 4 * struct.unpack_from("<H", p, 6)[0]
            else:
                if len(p) < 32:
                    break
                size = 32
                # Replies and generic events say how many 4-byte words follow.
                if p[0] == 1 or (p[0] & 0x7F) == 35:
                    size += 4 * struct.unpack_from("<I", p, 4)[0]
            if len(p) < size:
                break
            m = p[:size]
            if not self.down_setup and m[0] == 1:
                name = self.asked.pop(struct.unpack_from("<H", m, 2)[0], None)
                if name is not None and m[8]:
                    names[m[9]] = name
            self.down_setup = False
            out.append(m)
            self.down = p[size:]
        return out


def main():
    display, after, limit = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    listener, mine = listen()
    print(f"display {mine}", flush=True)
    sel = selectors.DefaultSelector()
    sel.register(listener, selectors.EVENT_READ)
    pairs = []
    names = {}  # major opcode: extension name
    count = None  # messages passed since the client sent AFTER
    while True:
        for key, _ in sel.select():
            if key.fileobj is listener:
                client, _ = listener.accept()
                pair = Pair(client, display)
                pairs.append(pair)
                sel.register(client, selectors.EVENT_READ, (pair, True))
                sel.register(pair.upstream, selectors.EVENT_READ, (pair, False))
                continue
            pair, from_client = key.data
            data = key.fileobj.recv(65536)
            if not data:
                # One side closed: so does the other.
                for s in (pair.client, pair.upstream):
                    sel.unregister(s)
                    s.close()
                pairs.remove(pair)
                continue
            if from_client:
                for op in pair.requests(data):
                    if count is None and (str(op) == after or names.get(op) == after):
                        count = 0
                pair.upstream.sendall(data)
                continue
            for message in pair.messages(data, names):
                if count == limit:
                    print(f"cut: {after} + {limit}", flush=True)
                    for p in pairs:
                        p.client.close()
                        p.upstream.close()
                    return
                pair.client.sendall(message)
                if count is not None:
                    count += 1


if __name__ == "__main__":
    main()
