#!/usr/bin/python3
"""A joining peer that is not the game's code, for the gameplay tests. It joins a game host on
127.0.0.1:PORT and prints what the host tells a newcomer and what follows:

  MAP name                         a map change (packet 9)
  PATHS name...                    the removed dynamic groups (packet 22)
  OBJECT class uid                 a created object (packet 13)
  GONE uid                         the host disposed of an object (world event 254)
  SCORE n                          the shared score of a full game-state block (packet 18)
  MODE flag url                    the game mode of that block
  VAR type value                   each synchronised variable of that block, game mode first
  OBJECTIVE id description         each objective of that block
  CURRENT index                    the block's current objective
  SYNCED                           the end of each full block

MODE_VARS is the number of the game mode's synchronised variables (the map script's follow).
With "forge", once the first full block is there, it sends the host's own events for the first
interactive object, a disposal (254) and a use (0), and prints "FORGED uid". It stays for
SECONDS after the first full block, then leaves and prints "DONE".

Frames are built with Python's own struct and read with its zlib: ID byte (+128 when the
payload is compressed), u16 little-endian length, payload.
"""
import os
import select
import struct
import sys
import time
import zlib

import enet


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


def join_request():
    record = struct.pack("<B", 0)
    record += text(b"Observer", 2)
    record += text(b"", 1)  # address
    record += struct.pack("<B", 0)  # usergroups
    record += text(b"observer-fp", 1)
    record += struct.pack("<H", 0)  # score
    record += struct.pack("<BB", 1, 0) + bytes(8)  # profile: rank, no items, stat points
    return struct.pack("<Bi", 1, 323) + record + text(b"", 4) + struct.pack("<i", 0)


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return values[0]

    def text(self, fmt):
        length = self.take(fmt)
        value = self.data[self.pos:self.pos + length].decode("latin-1")
        self.pos += length
        return value


def variables(reader, count):
    for _ in range(count):
        kind = reader.take("B")
        if kind == 0:
            print("VAR float %g" % reader.take("f"), flush=True)
        elif kind == 1:
            print("VAR int", reader.take("i"), flush=True)
        elif kind == 7:
            print("VAR text", reader.text("B").replace(" ", "_"), flush=True)
        else:
            print("VAR null", flush=True)


def full_block(body, mode_vars):
    reader = Reader(body)
    print("SCORE", reader.take("i"), flush=True)
    flag = reader.take("B")
    url = reader.text("B") if flag == 2 else ""
    print("MODE", flag, url.replace(" ", "_") or "-", flush=True)
    if flag:
        variables(reader, mode_vars)
        variables(reader, 2)
    reader.take("i")  # checkpoint
    reader.take("B")  # checkpoint type
    reader.take("H")  # map state
    if reader.take("B") != 1:
        return
    reader.take("H")  # slot flags
    items = reader.take("B")
    reader.pos += 8 * items  # inventory: pickup and holder
    for _ in range(reader.take("B")):
        objective_id = reader.take("B")
        description = reader.text("B")
        for _ in range(reader.take("B")):
            reader.take("i")
            reader.text("B")
        print("OBJECTIVE", objective_id, description.replace(" ", "_"), flush=True)
    print("CURRENT", reader.take("B"), flush=True)
    print("SYNCED", flush=True)


def world_event(event_id, uid, payload=b""):
    return frame(17, struct.pack("<Bii", event_id, 0, uid) + struct.pack("<H", len(payload)) + payload)


# How long a peer waits for the host to answer before it gives up: a host with sanitizers on a
# loaded machine can take this long.
REACTION_SECONDS = 60.0


def own_loopback_address():
    """A loopback address of this process's own (127.0.0.0/8 is all loopback). The host limits
    what it logs about each peer address per second, so peers that share 127.0.0.1 would use
    up each other's lines."""
    pid = os.getpid()
    return ("127.%d.%d.%d" % ((pid >> 16) & 255, (pid >> 8) & 255, pid & 255)).encode()


def join(port):
    """Connects to the host and asks to join; (host, peer), or None (and "NOCONNECT", "DONE")."""
    host = enet.Host(enet.Address(own_loopback_address(), 0), 1, 3, 0, 0)
    peer = host.connect(enet.Address(b"127.0.0.1", port), 3)
    deadline = time.time() + REACTION_SECONDS
    connected = False
    while not connected and time.time() < deadline:
        connected = host.service(10).type == enet.EVENT_TYPE_CONNECT
    if not connected:
        print("NOCONNECT", flush=True)
        print("DONE", flush=True)
        return None
    peer.send(0, enet.Packet(frame(100, join_request()), enet.PACKET_FLAG_RELIABLE))
    return host, peer


def told_to_leave():
    """Whether the test closed our standard input, its way of telling us to leave."""
    return bool(select.select([sys.stdin], [], [], 0)[0]) and not sys.stdin.buffer.read1(1)


def packets(host, seconds, until=None):
    """Yields (packet id, payload) of what the host sends for SECONDS at most, or until until()
    holds; "CLOSED" when it leaves."""
    leave_at = time.time() + seconds
    while time.time() < leave_at and not (until and until()):
        event = host.service(10)
        if event.type == enet.EVENT_TYPE_DISCONNECT:
            print("CLOSED", flush=True)
            return
        if event.type == enet.EVENT_TYPE_RECEIVE:
            yield unframe(bytes(event.packet.data))


def leave(host, peer):
    """Leaves once the host has handled everything we sent, then prints "DONE". A plain
    disconnect drops what is still under way, and a host that learns of our leaving drops what
    it has not handled yet: so first a ping (packet 1), which the host handles after what we sent
    before it and answers with a pong (packet 2); then a disconnect after the host acknowledged
    everything."""
    deadline = time.time() + REACTION_SECONDS
    if peer.state == enet.PEER_STATE_CONNECTED:
        peer.send(0, enet.Packet(frame(1, b""), enet.PACKET_FLAG_RELIABLE))
        for packet_id, _ in packets(host, REACTION_SECONDS):
            if packet_id == 2:
                break
    if peer.state == enet.PEER_STATE_CONNECTED:
        peer.disconnect_later()
        while time.time() < deadline and host.service(10).type != enet.EVENT_TYPE_DISCONNECT:
            pass
    print("DONE", flush=True)


def main(port, mode_vars, seconds, forge):
    joined = join(port)
    if not joined:
        return
    host, peer = joined

    interactive = []
    forged = False
    synced_at = None
    stayed = lambda: synced_at is not None and time.time() > synced_at + seconds
    for packet_id, body in packets(host, REACTION_SECONDS + seconds, stayed):
        reader = Reader(body)
        if packet_id == 100:
            print("REPLY", body[0], flush=True)
        elif packet_id == 9:
            print("MAP", reader.text("i"), flush=True)
        elif packet_id == 22:
            names = [reader.text("B") for _ in range(reader.take("i"))]
            print("PATHS", *names, flush=True)
        elif packet_id == 13:
            name = reader.text("i")
            uid = reader.take("i")
            print("OBJECT", name, uid, flush=True)
            if name == "TInteractiveEntity":
                interactive.append(uid)
        elif packet_id == 17 and body[0] == 254:
            print("GONE", struct.unpack_from("<i", body, 5)[0], flush=True)
        elif packet_id == 18:
            full_block(body, mode_vars)
            synced_at = synced_at or time.time()
            if forge and not forged and interactive:
                forged = True
                peer.send(2, enet.Packet(world_event(254, interactive[0]), enet.PACKET_FLAG_RELIABLE))
                peer.send(2, enet.Packet(world_event(0, interactive[0], b"\x00"), enet.PACKET_FLAG_RELIABLE))
                print("FORGED", interactive[0], flush=True)
    leave(host, peer)


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), len(sys.argv) > 4 and sys.argv[4] == "forge")
