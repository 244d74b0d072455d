#!/usr/bin/python3
"""A joining peer that is not the game's code and fires the map's triggers and uses its objects
itself. It joins a game host on 127.0.0.1:PORT and notes the objects the host announces (packet
13). With "forge", two seconds after joining it sends, in its own name, a trigger firing (event
10) for every TTrigger, a use (event 0, its own id) for every TDoor and TSwitch, and a return
to the start (event 5) and a rescue (event 6) for every TSurvivor, and prints "FORGED class uid"
for each. With "watch" it prints "EVENT id uid" for every trigger firing or use the host sends
it, and for every survivor's return or rescue. It stays for SECONDS, then leaves and prints
"DONE".
"""
import struct
import sys
import time

import enet

from observer import Reader, join, packets, world_event

USED = ("TDoor", "TSwitch")
# A survivor's return to its start (two floats: where) and its rescue.
SURVIVOR_EVENTS = ((5, struct.pack("<ff", 0.0, 0.0)), (6, b""))


def main(port, mode, seconds):
    joined = join(port)
    if not joined:
        return
    host, peer = joined
    own_id, objects, forged = 0, [], False
    started = time.monotonic()
    for packet_id, body in packets(host, seconds):
        reader = Reader(body)
        if packet_id == 100 and body[0] == 0:
            own_id = body[1]
        elif packet_id == 13:
            name = reader.text("i")
            objects.append((name, reader.take("i")))
        elif packet_id == 17 and mode == "watch":
            event_id, _, uid = struct.unpack_from("<Bii", body)
            survivors = [each for name, each in objects if name == "TSurvivor"]
            if event_id in (0, 10) or (event_id in (5, 6) and uid in survivors):
                print("EVENT", event_id, uid, flush=True)
        if mode == "forge" and not forged and time.monotonic() - started > 2.0:
            forged = True
            for name, uid in objects:
                if name == "TTrigger":
                    peer.send(2, enet.Packet(world_event(10, uid), enet.PACKET_FLAG_RELIABLE))
                elif name in USED:
                    peer.send(2, enet.Packet(world_event(0, uid, bytes([own_id])), enet.PACKET_FLAG_RELIABLE))
                elif name == "TSurvivor":
                    for event_id, payload in SURVIVOR_EVENTS:
                        peer.send(2, enet.Packet(world_event(event_id, uid, payload), enet.PACKET_FLAG_RELIABLE))
                else:
                    continue
                print("FORGED", name, uid, flush=True)
    peer.disconnect()
    host.service(100)
    print("DONE", flush=True)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], float(sys.argv[3]))
