#!/usr/bin/python3
"""An ENet peer that is not the game's code, for the game-protocol tests.

Frames are built and read here with Python's own struct and zlib, as the protocol describes
them: ID byte (+128 when the payload is compressed), u16 little-endian length, payload; a
compressed payload is the 4-byte little-endian size followed by a zlib stream (level 5),
used only when strictly smaller.

  serve COUNT         host on a free loopback port, print "PORT n", take COUNT packets and
                      print "RECV channel frame-hex payload-id payload-hex reframed-hex" for each
  send PORT ITEM...   connect to 127.0.0.1:PORT, send each ITEM in order and stay until
                      the other side disconnects:
                      frame:ID:CHANNEL:PAYLOADHEX  framed here (prints "SENT frame-hex")
                      raw:CHANNEL:HEX              sent as it is
Both print "DONE" at the end.
"""
import struct
import sys
import time
import zlib

import enet

TIMEOUT = 20.0  # seconds; a loaded machine may be slow to start us


def frame(packet_id, payload):
    compressed = struct.pack("<I", len(payload)) + zlib.compress(payload, 5)
    if len(compressed) < len(payload):
        return bytes([packet_id + 128]) + struct.pack("<H", len(compressed)) + compressed
    return bytes([packet_id]) + struct.pack("<H", len(payload)) + payload


def unframe(data):
    packet_id, length = data[0], struct.unpack("<H", data[1:3])[0]
    body = data[3:]
    if len(body) != length:
        raise ValueError("length mismatch")
    if packet_id >= 128:
        packet_id -= 128
        if length > 0:
            size = struct.unpack("<I", body[:4])[0]
            body = zlib.decompress(body[4:])
            if len(body) != size:
                raise ValueError("size mismatch")
    return packet_id, body


def serve(count):
    host = enet.Host(enet.Address(b"127.0.0.1", 0), 1, 3, 0, 0)
    print("PORT", host.address.port, flush=True)
    received = 0
    deadline = time.time() + TIMEOUT
    while received < count and time.time() < deadline:
        event = host.service(10)
        if event.type == enet.EVENT_TYPE_RECEIVE:
            data = bytes(event.packet.data)
            packet_id, payload = unframe(data)
            print("RECV", event.channelID, data.hex() or "-", packet_id, payload.hex() or "-",
                  frame(packet_id, payload).hex(), flush=True)
            received += 1
    # Acknowledge what came before leaving.
    end = time.time() + 0.2
    while time.time() < end:
        host.service(10)
    print("DONE", flush=True)


def send(port, items):
    host = enet.Host(None, 1, 3, 0, 0)
    peer = host.connect(enet.Address(b"127.0.0.1", port), 3)
    deadline = time.time() + TIMEOUT
    connected = False
    while not connected and time.time() < deadline:
        event = host.service(10)
        connected = event.type == enet.EVENT_TYPE_CONNECT
    if not connected:
        print("NOCONNECT", flush=True)
        return
    for item in items:
        kind, rest = item.split(":", 1)
        if kind == "frame":
            packet_id, channel, payload = rest.split(":")
            data = frame(int(packet_id), bytes.fromhex(payload))
            print("SENT", data.hex(), flush=True)
        else:
            channel, data = rest.split(":")
            data = bytes.fromhex(data)
        peer.send(int(channel), enet.Packet(data, enet.PACKET_FLAG_RELIABLE))
    # Stay until the other side hangs up: leaving first could beat its accepting us, and a
    # peer gone before it was accepted is never handed out.
    while time.time() < deadline:
        if host.service(10).type == enet.EVENT_TYPE_DISCONNECT:
            break
    print("DONE", flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve(int(sys.argv[2]))
    else:
        send(int(sys.argv[2]), sys.argv[3:])
