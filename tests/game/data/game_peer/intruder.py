#!/usr/bin/python3
"""A joining peer that is not the game's code and fires the map's triggers and uses its objects
itself. It joins a game host on 127.0.0.1:PORT, notes the objects the host announces (packet
13) and prints "READY" once it has the map (packet 9) and the full game state that follows the
map's objects (packet 18). With "forge", at that point it sends, in its own name, a trigger
firing (event 10) for every TTrigger, a use (event 0, its own id) for every TDoor and TSwitch,
and a return to the start (event 5) and a rescue (event 6) for every TSurvivor, and prints
"FORGED class uid" for each. With "break OWNER WEAPON", at that point it sends for every
TDestroyable a damage (event 3) and a destruction (event 4) done with weapon id WEAPON of
participant OWNER, and prints "FORGED TDestroyable uid". With "vend" it buys soda 0 or snack 0
from every vending machine in the name of another participant (id 1, or 0 when it is 1 itself)
and prints "FORGED class uid" for each. A forging peer leaves once the host has handled its
forgeries. With "watch" it prints "EVENT id uid last" for every trigger firing, use,
damage or destruction, survivor's return or rescue of those objects that the host sends it
(last: the payload's last byte, which for a damage or destruction is the owner of its weapon;
-1 without payload), and leaves when its standard input is closed. Either way it gives up after
SECONDS, and prints "DONE" when it has left.
"""
import struct
import sys

import enet

from observer import Reader, join, leave, packets, told_to_leave, world_event

USED = ("TDoor", "TSwitch")
MACHINES = ("TSodaVendingMachine", "TFoodVendingMachine")
WATCHED = ("TTrigger", "TDestroyable", "TSurvivor") + USED + MACHINES
# A survivor's return to its start (two floats: where) and its rescue.
SURVIVOR_EVENTS = ((5, struct.pack("<ff", 0.0, 0.0)), (6, b""))


def forgery(name, uid, own_id, mode, breaker):
    """The world events to send for an object, or none."""
    if mode == "vend":
        other_id = 0 if own_id == 1 else 1
        return [world_event(10, uid, bytes([0, other_id]))] if name in MACHINES else []
    if name == "TTrigger" and breaker is None:
        return [world_event(10, uid)]
    if name in USED and breaker is None:
        return [world_event(0, uid, bytes([own_id]))]
    if name == "TSurvivor" and breaker is None:
        return [world_event(event_id, uid, payload) for event_id, payload in SURVIVOR_EVENTS]
    if name == "TDestroyable" and breaker is not None:
        owner, weapon = breaker
        return [world_event(3, uid, struct.pack("<fBBB", 50.0, weapon, 255, owner)),
                world_event(4, uid, bytes([weapon, 255, owner]))]
    return []


def main(port, mode, seconds, breaker=None):
    joined = join(port)
    if not joined:
        return
    host, peer = joined
    own_id, objects, mapped, ready = 0, [], False, False
    forging = mode in ("forge", "break", "vend")
    for packet_id, body in packets(host, seconds, None if forging else told_to_leave):
        reader = Reader(body)
        if packet_id == 100 and body[0] == 0:
            own_id = body[1]
        elif packet_id == 9:
            mapped = True
        elif packet_id == 13:
            name = reader.text("i")
            objects.append((name, reader.take("i")))
        elif packet_id == 18 and mapped and not ready:
            ready = True
            print("READY", flush=True)
            if forging:
                forge(peer, objects, own_id, mode, breaker)
                break
        elif packet_id == 17 and mode == "watch" and body[0] in (0, 3, 4, 5, 6, 10):
            event_id, _, uid, size = struct.unpack_from("<BiiH", body)
            if not any(o == uid and name in WATCHED for name, o in objects):
                continue
            print("EVENT", event_id, uid, body[10 + size] if size else -1, flush=True)
    leave(host, peer)


def forge(peer, objects, own_id, mode, breaker):
    for name, uid in objects:
        events = forgery(name, uid, own_id, mode, breaker)
        for event in events:
            peer.send(2, enet.Packet(event, enet.PACKET_FLAG_RELIABLE))
        if events:
            print("FORGED", name, uid, flush=True)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], float(sys.argv[3]),
         (int(sys.argv[4]), int(sys.argv[5])) if sys.argv[2] == "break" else None)
