#!/usr/bin/python3
"""A joining peer that is not the game's code and fires the map's triggers and uses its objects
itself. It joins a game host on 127.0.0.1:PORT and notes the objects the host announces (packet
13). With "forge", two seconds after joining it sends, in its own name, a trigger firing (event
10) for every TTrigger and a use (event 0, its own id) for every TDoor and TSwitch, and prints
"FORGED class uid" for each. With "vend" it instead buys soda 0 or snack 0 from every vending
machine in the name of another participant (id 1, or 0 when it is 1 itself) and prints
"FORGED class uid" for each. With "watch" it prints "EVENT id uid" for every trigger firing or
use the host sends it. It stays for SECONDS, then leaves and prints "DONE".
"""
import struct
import sys
import time

import enet

from observer import Reader, join, packets, world_event

USED = ("TDoor", "TSwitch")
MACHINES = ("TSodaVendingMachine", "TFoodVendingMachine")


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
        elif packet_id == 17 and mode == "watch" and body[0] in (0, 10):
            event_id, _, uid = struct.unpack_from("<Bii", body)
            print("EVENT", event_id, uid, flush=True)
        if mode == "vend" and not forged and time.monotonic() - started > 2.0:
            forged = True
            other_id = 0 if own_id == 1 else 1
            for name, uid in objects:
                if name in MACHINES:
                    peer.send(2, enet.Packet(world_event(10, uid, bytes([0, other_id])), enet.PACKET_FLAG_RELIABLE))
                    print("FORGED", name, uid, flush=True)
        if mode == "forge" and not forged and time.monotonic() - started > 2.0:
            forged = True
            for name, uid in objects:
                if name == "TTrigger":
                    peer.send(2, enet.Packet(world_event(10, uid), enet.PACKET_FLAG_RELIABLE))
                elif name in USED:
                    peer.send(2, enet.Packet(world_event(0, uid, bytes([own_id])), enet.PACKET_FLAG_RELIABLE))
                else:
                    continue
                print("FORGED", name, uid, flush=True)
    peer.disconnect()
    host.service(100)
    print("DONE", flush=True)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], float(sys.argv[3]))
