#!/usr/bin/python3
"""A joining peer that is not the game's code and tries to heal and arm its own avatar. It joins
a game host on 127.0.0.1:PORT, asks to spawn once the map is there, and when the host announces
its avatar (packet 13 of a TPlayer it owns) it sends the host's own gifts for it: give health
(event 7) and give armour (event 15), 100 each, and prints "FORGED uid". It stays for SECONDS,
then leaves and prints "DONE".
"""
import struct
import sys

import enet

from observer import Reader, frame, join, leave, packets, world_event


def main(port, seconds):
    joined = join(port)
    if not joined:
        return
    host, peer = joined

    own_id = None
    forged = False
    for packet_id, body in packets(host, seconds):
        reader = Reader(body)
        if packet_id == 100 and body[0] == 0:
            own_id = body[1]
            print("JOINED", own_id, flush=True)
        elif packet_id == 9:
            peer.send(0, enet.Packet(frame(10, b""), enet.PACKET_FLAG_RELIABLE))
        elif packet_id == 13 and not forged:
            name = reader.text("i")
            uid = reader.take("i")
            owner = reader.take("B")
            if name == "TPlayer" and owner == own_id:
                forged = True
                for event_id in (7, 15):
                    payload = struct.pack("<f", 100.0)
                    peer.send(2, enet.Packet(world_event(event_id, uid, payload), enet.PACKET_FLAG_RELIABLE))
                print("FORGED", uid, flush=True)
    leave(host, peer)


if __name__ == "__main__":
    main(int(sys.argv[1]), float(sys.argv[2]))
