#!/usr/bin/python3
"""A joining peer that is not the game's code and tries to judge zombies, coins and barricades
itself. It joins a game host on 127.0.0.1:PORT and notes the objects the host announces (packet
13) and the participant owning the first avatar it sees.

"forge GROUP PISTOL FLAMER SECONDS": once the first full game-state block is there, it sends,
in its own name, forged events for the first zombie, fodder zombie, barricade and coin it knows
to be there (PISTOL and FLAMER are the unique ids of a plain and a burning weapon) and prints
"FORGED id uid payload-hex class" once for each forgery the host has handled (see below). GROUP "judged" holds
the hits, kills, burns and freezes a client judges, with another's or nobody's weapon or values
out of range; "hostonly" the events only the host sends; "garbage" sends bytes that are no
packet at all (and prints "GARBAGE"). After each round it sends a ping, and once the host has
answered it, the next round, until the host disconnects it ("CLOSED") or SECONDS pass. A
round goes to the objects still there: the host drops an event for an object that is gone
without counting it against the sender, and zombies fall to the players meanwhile. So a
forgery is printed only once the host answered its round with its object still known here (an
object may still have gone at the host before it handled the round). Without a zombie it waits
for one.
"watch SECONDS": prints "EVENT id uid payload-hex" for every world event the host sends it,
until its standard input is closed or SECONDS pass.
Either way it prints "READY" once the first full game-state block is there, and it leaves at
the end and prints "DONE".
"""
import math
import struct
import sys

import enet

from observer import Reader, frame, join, leave, packets, told_to_leave, world_event

NO_OWNER = 254
NO_MODIFIER = 255
DISPOSAL = 254
PING, PONG = 1, 2
GARBAGE = b"\xff\x10\x00garbage!"


def damage(amount, angle, weapon, owner):
    return struct.pack("<ffBBBffB", amount, angle, 0, weapon, NO_MODIFIER, 10.0, 20.0, owner)


def kill(angle, weapon, owner):
    return struct.pack("<fBBBB", angle, 0, weapon, NO_MODIFIER, owner)


def status(angle, weapon, owner):
    return struct.pack("<fBBB", angle, weapon, NO_MODIFIER, owner)


def judged(first, own, other, pistol, flamer):
    zombie = first.get("TZombie", first.get("TFodderZombie"))
    if zombie is None:
        return []
    return [
        (3, zombie, damage(77.0, 1.0, pistol, other)),       # another's hit
        (3, zombie, damage(77.0, 1.0, pistol, NO_OWNER)),    # nobody's hit
        (4, zombie, kill(2.0, pistol, other)),               # another's kill
        (4, zombie, kill(2.0, pistol, NO_OWNER)),            # nobody's kill
        (3, zombie, damage(math.nan, 1.0, pistol, own)),     # not a number
        (3, zombie, damage(77.0, math.inf, pistol, own)),
        (4, zombie, kill(math.nan, pistol, own)),
        (3, zombie, damage(77.0, 1.0, 250, own)),            # no such weapon
        (3, zombie, damage(-77.0, 1.0, pistol, own)),        # a negative hit would heal
        (4, zombie, kill(2.0, 250, own)),
        (6, zombie, status(3.0, pistol, own)),               # a pistol does not burn
        (7, zombie, status(3.0, pistol, own)),               # nor freeze
        (7, zombie, status(3.0, flamer, own)),               # fire does not freeze
        (6, zombie, status(math.nan, flamer, own)),
        (6, zombie, status(3.0, 250, own)),
    ]


def host_only(first, own, pistol):
    zombie = first.get("TZombie", first.get("TFodderZombie"))
    table = []
    if zombie is not None:
        # A disposal (and below a fodder zombie's despawn and a coin's pickup) with a byte the
        # host never sends, to tell it from the host's own.
        table += [(5, zombie, status(4.0, pistol, own)), (254, zombie, b"\x7f")]
    if "TFodderZombie" in first:
        fodder = first["TFodderZombie"]
        table += [(20, fodder, b"\x7f"), (21, fodder, struct.pack("<ff", 5.0, 6.0))]
    if "TZombieBarricade" in first:
        table.append((1, first["TZombieBarricade"], struct.pack("<f", 95.0)))
    if "TCoin" in first:
        table.append((5, first["TCoin"], b"\x7f"))
    return table


def forgeries(group, objects, own, other, pistol, flamer):
    """(event id, uid, payload) of each forged event of the group, for the objects that are there."""
    first = {}
    for name, uid in objects:
        first.setdefault(name, uid)
    if group == "judged":
        return judged(first, own, other, pistol, flamer)
    return host_only(first, own, pistol)


def forge_round(peer, host, arguments, present, own, other, first):
    """Sends the group's forgeries for the objects present, then a ping; the forgeries sent, or
    None when there was nothing to send."""
    group = arguments[0]
    table = []
    if group == "garbage":
        if first:
            print("GARBAGE", flush=True)
        peer.send(0, enet.Packet(GARBAGE, enet.PACKET_FLAG_RELIABLE))
    else:
        pistol, flamer = int(arguments[1]), int(arguments[2])
        table = forgeries(group, [(name, uid) for uid, name in present.items()], own, NO_OWNER if other is None else other, pistol, flamer)
        if not table:
            return None
        for event_id, uid, payload in table:
            peer.send(2, enet.Packet(world_event(event_id, uid, payload), enet.PACKET_FLAG_RELIABLE))
    peer.send(0, enet.Packet(frame(PING, b""), enet.PACKET_FLAG_RELIABLE))
    host.flush()
    return table


def note_handled(round_sent, present, noted):
    """Prints "FORGED" for each forgery of a round the host has answered whose object is still
    known here: one whose object is known to have gone was dropped quietly."""
    for forgery in round_sent:
        event_id, uid, payload = forgery
        if uid in present and forgery not in noted:
            noted.add(forgery)
            print("FORGED", event_id, uid, payload.hex() or "-", present[uid], flush=True)


def main(port, mode, arguments):
    seconds = float(arguments[-1])
    joined = join(port)
    if not joined:
        return
    host, peer = joined
    own, other = None, None
    present = {}  # unique id: class, of the objects the host has made and not yet disposed of
    noted = set()
    round_sent, rounds = [], 0
    ready, answered = False, True
    for packet_id, body in packets(host, seconds, told_to_leave if mode == "watch" else None):
        reader = Reader(body)
        if packet_id == 18 and not ready:
            ready = True
            print("READY", flush=True)
        if packet_id == 100 and body[0] == 0:
            own = body[1]
        elif packet_id == 13:
            name = reader.text("i")
            uid = reader.take("i")
            owner = reader.take("B")
            present[uid] = name
            if name == "TPlayer" and owner != own and other is None:
                other = owner
        elif packet_id == 17:
            event_id, _, uid, length = struct.unpack_from("<BiiH", body)
            if event_id == DISPOSAL:
                present.pop(uid, None)
            if mode == "watch":
                print("EVENT", event_id, uid, body[11:11 + length].hex() or "-", flush=True)
        elif packet_id == PONG:
            answered = True
            note_handled(round_sent, present, noted)
        if mode == "forge" and ready and answered:
            sent = forge_round(peer, host, arguments, present, own, other, rounds == 0)
            if sent is not None:
                round_sent, answered, rounds = sent, False, rounds + 1
    leave(host, peer)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3:])
