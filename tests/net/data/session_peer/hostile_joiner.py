#!/usr/bin/python3
"""A joining peer that is not the game's code and does not play by its rules, for the session
tests. It connects to a game host on 127.0.0.1:PORT, sends what MODE says, and prints what the
host did: "REPLY code" for a join reply, "PACKET id" for any other packet, "CLOSED" when the host
ends the connection, then "DONE".

  version     a join request of protocol 322
  password    a join request with a wrong password
  garbage     bytes that are no frame at all
  oversized   a join request whose name claims 60000 bytes it does not have
  early       a ping before any join request
  flood       a good join (with PASSWORD), then pongs, which only a host sends, until the host
              has had enough
  stay        a good join (with PASSWORD), then nothing but listening, until the connection
              ends: "CLOSED" when the host ended it (its packets came until then), "LOST" when
              ENet gave it up after the host had fallen silent (ENet waits 5 s at least)

Frames are built with Python's own struct and read with its zlib: ID byte (+128 when the
payload is compressed), u16 little-endian length, payload.
"""
import os
import struct
import sys
import time
import zlib

import enet

TIMEOUT = 20.0


def frame(packet_id, payload):
    return bytes([packet_id]) + struct.pack("<H", len(payload)) + payload


def unframe(data):
    packet_id, body = data[0], data[3:]
    if packet_id >= 128:
        packet_id -= 128
        body = zlib.decompress(body[4:]) if body else b""
    return packet_id, body


def text(data, width):
    return {1: struct.pack("<B", len(data)), 2: struct.pack("<H", len(data)), 4: struct.pack("<i", len(data))}[width] + data


def join_request(version=323, password=b"", name=b"Hostile", name_length=None):
    record = struct.pack("<B", 0)
    record += struct.pack("<H", len(name) if name_length is None else name_length) + name
    record += text(b"", 1)  # address
    record += struct.pack("<B", 0)  # usergroups
    record += text(b"hostile-fp", 1)
    record += struct.pack("<H", 0)  # score
    record += struct.pack("<BB", 1, 0) + bytes(8)  # profile: rank, no items, stat points
    return struct.pack("<Bi", 1, version) + record + text(password, 4) + struct.pack("<i", 0)


def own_loopback_address():
    """A loopback address of this process's own: the host limits what it logs about each peer
    address per second, and one visit's lines must not use up the next one's."""
    pid = os.getpid()
    return ("127.%d.%d.%d" % ((pid >> 16) & 255, (pid >> 8) & 255, pid & 255)).encode()


def main(port, mode, password):
    host = enet.Host(enet.Address(own_loopback_address(), 0), 1, 3, 0, 0)
    peer = host.connect(enet.Address(b"127.0.0.1", port), 3)
    # A staying peer leaves only when the host ends the connection; the test ends it otherwise.
    deadline = time.time() + (300.0 if mode == "stay" else TIMEOUT)
    connected = False
    while not connected and time.time() < deadline:
        connected = host.service(10).type == enet.EVENT_TYPE_CONNECT
    if not connected:
        print("NOCONNECT", flush=True)
        print("DONE", flush=True)
        return
    print("CONNECTED", flush=True)

    def send(data):
        peer.send(0, enet.Packet(data, enet.PACKET_FLAG_RELIABLE))

    if mode == "version":
        send(frame(100, join_request(version=322)))
    elif mode == "password":
        send(frame(100, join_request(password=b"open sesame")))
    elif mode == "garbage":
        send(b"\xff\x10\x00garbage!")
    elif mode == "oversized":
        send(frame(100, join_request(name_length=60000)))
    elif mode == "early":
        send(frame(1, struct.pack("<i", 0)))
    elif mode in ("flood", "stay"):
        send(frame(100, join_request(password=password)))

    flooding = False
    last_receive = time.time()
    while time.time() < deadline:
        event = host.service(10)
        if event.type == enet.EVENT_TYPE_RECEIVE:
            last_receive = time.time()
            packet_id, body = unframe(bytes(event.packet.data))
            if packet_id == 100:
                print("REPLY", body[0], flush=True)
                if mode == "flood" and body[0] == 0 and not flooding:
                    flooding = True
                    for _ in range(40):
                        send(frame(2, struct.pack("<i", 0)))
            else:
                print("PACKET", packet_id, flush=True)
        elif event.type == enet.EVENT_TYPE_DISCONNECT:
            silent_for = time.time() - last_receive
            print("LOST" if mode == "stay" and silent_for >= 5.0 else "CLOSED", flush=True)
            break
    print("DONE", flush=True)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3].encode() if len(sys.argv) > 3 else b"")
