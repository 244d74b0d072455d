#!/usr/bin/python3
"""A joining peer that is not the game's code and tries to judge zombies, coins and barricades
itself. It joins a game host on 127.0.0.1:PORT and notes the objects the host announces (packet
13) and the participant owning the first avatar it sees.

"forge GROUP PISTOL FLAMER SECONDS": once the first full game-state block is there, it sends,
in its own name, the group's forged events one at a time, each followed by a ping, and the next
once the host has answered that, until the host disconnects it ("CLOSED") or SECONDS pass. The
variants of the group come in turn, the first again after the last, each for the first object
of its kind known to be there (PISTOL and FLAMER are the unique ids of a plain and a burning
weapon); a variant whose kind of object is not there is passed over, and without any it waits.
It prints "SENT id uid payload-hex class variant" for each event it sends, and once the host
has answered, "ANSWERED there" or "ANSWERED gone": whether the event's object was still known to
be there. The host drops an event for an object already gone without a word, so a variant whose
object had gone is sent again. GROUP "judged" holds the hits, kills, burns and freezes a client
judges, with another's or nobody's weapon or values out of range; "hostonly" the events only
the host sends; "garbage" sends bytes that are no packet at all (and prints "GARBAGE").
An object is known gone once the host has disposed of it (world event 254), told of a zombie's
kill (world event 4) or a coin's pickup (world event 5), after which every machine lets its copy
go quietly, or changed the map; the host tells of those before it answers what came after them. A coin also fades away quietly, 10.5 s after it came
at the soonest: a coin is forged for only in its first seconds after it came while we are here.
"step GROUP PISTOL FLAMER SECONDS": the same, but after each "ANSWERED" it waits for a line on
its standard input: "NEXT" goes on to the next variant, "AGAIN" sends this one again (the test,
which reads the host's log, tells which); any other line, or the input's end, makes it leave.
"watch SECONDS": prints "EVENT id uid payload-hex" for every world event the host sends it,
until its standard input is closed or SECONDS pass; then it pings the host and prints what
comes until the answer, so it has seen every event the host sent before.
Every mode prints "READY" once the first full game-state block is there, and leaves at the end
and prints "DONE".
"""
import math
import select
import struct
import sys
import time

import enet

from observer import Reader, frame, join, leave, packets, told_to_leave, world_event

NO_OWNER = 254
NO_MODIFIER = 255
DISPOSAL = 254
ZOMBIE_KILL, COIN_PICKUP = 4, 5
PING, PONG = 1, 2
MAP_CHANGED, CREATE_OBJECT, WORLD_EVENT, GAME_STATE, JOIN_REPLY = 9, 13, 17, 18, 100
GARBAGE = b"\xff\x10\x00garbage!"
# A coin fades away quietly 10.5 s after it came at the soonest: one is forged for while young.
COIN_FRESH_SECONDS = 3.0
# The kinds of object forged for: the first plain zombie, or else the first fodder zombie.
ZOMBIE = ("TZombie", "TFodderZombie")
FODDER, BARRICADE, COIN = ("TFodderZombie",), ("TZombieBarricade",), ("TCoin",)


def damage(amount, angle, weapon, owner):
    return struct.pack("<ffBBBffB", amount, angle, 0, weapon, NO_MODIFIER, 10.0, 20.0, owner)


def kill(angle, weapon, owner):
    return struct.pack("<fBBBB", angle, 0, weapon, NO_MODIFIER, owner)


def status(angle, weapon, owner):
    return struct.pack("<fBBB", angle, weapon, NO_MODIFIER, owner)


def judged(own, other, pistol, flamer):
    """(variant, kind, event id, payload) of each forgery of what a client judges."""
    return [
        ("hit-of-another", ZOMBIE, 3, damage(77.0, 1.0, pistol, other)),
        ("hit-of-nobody", ZOMBIE, 3, damage(77.0, 1.0, pistol, NO_OWNER)),
        ("kill-of-another", ZOMBIE, 4, kill(2.0, pistol, other)),
        ("kill-of-nobody", ZOMBIE, 4, kill(2.0, pistol, NO_OWNER)),
        ("hit-of-no-number", ZOMBIE, 3, damage(math.nan, 1.0, pistol, own)),
        ("hit-at-no-angle", ZOMBIE, 3, damage(77.0, math.inf, pistol, own)),
        ("kill-at-no-angle", ZOMBIE, 4, kill(math.nan, pistol, own)),
        ("hit-of-no-weapon", ZOMBIE, 3, damage(77.0, 1.0, 250, own)),
        ("hit-that-heals", ZOMBIE, 3, damage(-77.0, 1.0, pistol, own)),
        ("kill-of-no-weapon", ZOMBIE, 4, kill(2.0, 250, own)),
        ("pistol-burn", ZOMBIE, 6, status(3.0, pistol, own)),
        ("pistol-freeze", ZOMBIE, 7, status(3.0, pistol, own)),
        ("fire-freeze", ZOMBIE, 7, status(3.0, flamer, own)),
        ("burn-at-no-angle", ZOMBIE, 6, status(math.nan, flamer, own)),
        ("burn-of-no-weapon", ZOMBIE, 6, status(3.0, 250, own)),
    ]


def host_only(own, pistol):
    """(variant, kind, event id, payload) of each forgery of what only the host sends. A
    disposal, a fodder zombie's despawn and a coin's pickup carry a byte the host never sends,
    to tell them from the host's own."""
    return [
        ("decapitation", ZOMBIE, 5, status(4.0, pistol, own)),
        ("disposal", ZOMBIE, DISPOSAL, b"\x7f"),
        ("despawn", FODDER, 20, b"\x7f"),
        ("respawn", FODDER, 21, struct.pack("<ff", 5.0, 6.0)),
        ("barricade-damage", BARRICADE, 1, struct.pack("<f", 95.0)),
        ("coin-pickup", COIN, COIN_PICKUP, b"\x7f"),
    ]


def said_on_input():
    """A line the test wrote on our standard input ("" at its end), or None while none came."""
    if not select.select([sys.stdin], [], [], 0)[0]:
        return None
    return sys.stdin.buffer.readline().decode().strip() or ""


class Forger:
    def __init__(self, peer, host, stepped, arguments):
        self.peer, self.host, self.stepped = peer, host, stepped
        self.group = arguments[0]
        self.pistol, self.flamer = (int(arguments[1]), int(arguments[2])) if self.group != "garbage" else (0, 0)
        self.own, self.other = None, None
        self.present = {}  # unique id: class, of the objects the host has made and not yet disposed of
        self.coin_came = {}  # unique id: when, of the coins that came while we are here
        self.turn = 0  # the variant sent last, or due next
        self.target_uid = None  # the object of the event sent last
        self.answered, self.awaiting_word = True, False

    def variants(self):
        if self.group == "judged":
            other = NO_OWNER if self.other is None else self.other
            return judged(self.own, other, self.pistol, self.flamer)
        return host_only(self.own, self.pistol)

    def target(self, kind):
        """The first object of the kind known to be there, or None."""
        fresh = time.time() - COIN_FRESH_SECONDS
        for name in kind:
            for uid, class_name in self.present.items():
                if class_name == name and (name != "TCoin" or self.coin_came.get(uid, 0) > fresh):
                    return uid
        return None

    def heard(self, packet_id, body, ready):
        reader = Reader(body)
        if packet_id == JOIN_REPLY and body[0] == 0:
            self.own = body[1]
        elif packet_id == CREATE_OBJECT:
            name = reader.text("i")
            uid = reader.take("i")
            owner = reader.take("B")
            self.present[uid] = name
            if name == "TCoin" and ready:
                self.coin_came[uid] = time.time()
            if name == "TPlayer" and owner != self.own and self.other is None:
                self.other = owner
        elif packet_id == WORLD_EVENT:
            event_id, _, uid, _ = struct.unpack_from("<BiiH", body)
            kind = self.present.get(uid)
            if event_id == DISPOSAL or (event_id == ZOMBIE_KILL and kind in ZOMBIE) or (event_id == COIN_PICKUP and kind == "TCoin"):
                self.present.pop(uid, None)
        elif packet_id == MAP_CHANGED:
            self.present.clear()
        elif packet_id == PONG and not self.answered:
            self.answered = True
            there = self.target_uid is None or self.target_uid in self.present
            if self.stepped:
                print("ANSWERED", "there" if there else "gone", flush=True)
                self.awaiting_word = True
            elif there:
                self.turn += 1

    def act(self):
        """Takes the test's word, and sends the next event once the last was answered; whether
        to stop."""
        if self.awaiting_word:
            word = said_on_input()
            if word is None:
                return False
            if word not in ("NEXT", "AGAIN"):
                return True
            self.awaiting_word = False
            self.turn += word == "NEXT"
        if self.answered and self.send():
            self.answered = False
        return False

    def send(self):
        """Sends the variant due, or the first after it whose kind of object is there, and a
        ping; whether it sent one."""
        if self.group == "garbage":
            if self.turn == 0:
                print("GARBAGE", flush=True)
            self.peer.send(0, enet.Packet(GARBAGE, enet.PACKET_FLAG_RELIABLE))
        else:
            variants = self.variants()
            for step in range(len(variants)):
                name, kind, event_id, payload = variants[(self.turn + step) % len(variants)]
                uid = self.target(kind)
                if uid is not None:
                    break
            else:
                return False
            self.turn += step
            self.target_uid = uid
            print("SENT", event_id, uid, payload.hex() or "-", self.present[uid], name, flush=True)
            self.peer.send(2, enet.Packet(world_event(event_id, uid, payload), enet.PACKET_FLAG_RELIABLE))
        self.peer.send(0, enet.Packet(frame(PING, b""), enet.PACKET_FLAG_RELIABLE))
        self.host.flush()
        return True


def watch(host, peer, seconds):
    """Prints the world events until told to leave, then until the answer to a ping."""
    state = {"ready": False, "pinged": False, "answered": False}

    def until():
        if not state["pinged"] and told_to_leave():
            state["pinged"] = True
            peer.send(0, enet.Packet(frame(PING, b""), enet.PACKET_FLAG_RELIABLE))
        return state["answered"]

    for packet_id, body in packets(host, seconds, until):
        if packet_id == GAME_STATE and not state["ready"]:
            state["ready"] = True
            print("READY", flush=True)
        elif packet_id == WORLD_EVENT:
            event_id, _, uid, length = struct.unpack_from("<BiiH", body)
            print("EVENT", event_id, uid, body[11:11 + length].hex() or "-", flush=True)
        elif packet_id == PONG and state["pinged"]:
            state["answered"] = True


def forge(host, peer, stepped, arguments):
    forger = Forger(peer, host, stepped, arguments)
    state = {"ready": False, "stop": False}

    def until():
        state["stop"] = state["stop"] or (state["ready"] and forger.act())
        return state["stop"]

    for packet_id, body in packets(host, float(arguments[-1]), until):
        if packet_id == GAME_STATE and not state["ready"]:
            state["ready"] = True
            print("READY", flush=True)
        forger.heard(packet_id, body, state["ready"])


def main(port, mode, arguments):
    joined = join(port)
    if not joined:
        return
    host, peer = joined
    if mode == "watch":
        watch(host, peer, float(arguments[-1]))
    else:
        forge(host, peer, mode == "step", arguments)
    leave(host, peer)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3:])
