#!/usr/bin/python3
"""A peer that is not the game's code and floods a game host on 127.0.0.1:PORT for SECONDS, from
FLOOD_ADDRESS (both kinds of flood come from it, and no other peer or server uses it).

"datagrams RATE SECONDS": it connects, asks to join, and sends RATE well-formed packets a second
that the host refuses, each in a datagram of its own (unsequenced): more join requests while it
waits for the host's answer, then "map_changed", which only the host may send. The host drops
the connection of a full game's joiner, or of a joined peer that keeps sending refused packets;
the peer connects again whenever it has been dropped, and until it is connected it sends the
join requests as plain datagrams from a socket of its own, which ENet refuses.
"connections SECONDS": it opens a connection and drops it as soon as the host has taken it, in a
loop; an opening the host does not answer within 100 ms (a full host has no room) is given up.

At the end it prints "SENT datagrams connections" and "DONE".
"""
import socket
import sys
import time

import enet

from observer import frame, join_request, unframe

FLOOD_ADDRESS = "127.0.0.66"


def main():
    port, mode, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[-1])
    rate = int(sys.argv[3]) if mode == "datagrams" else 0
    host = enet.Host(enet.Address(FLOOD_ADDRESS.encode(), 0), 1, 3, 0, 0)
    address = enet.Address(b"127.0.0.1", port)
    request = frame(100, join_request())
    refused = frame(9, b"")
    plain = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    plain.bind((FLOOD_ADDRESS, 0))
    start = time.monotonic()
    end = start + seconds
    sent = connections = 0
    peer, connected, joined = None, False, False
    while time.monotonic() < end:
        if peer is None:
            peer, connected = host.connect(address, 3), False
            connections += 1
            opened = time.monotonic()
        event = host.service(0)
        while event.type != enet.EVENT_TYPE_NONE:
            if event.type == enet.EVENT_TYPE_CONNECT:
                connected, joined = True, False
            elif event.type == enet.EVENT_TYPE_RECEIVE:
                packet_id, body = unframe(event.packet.data)
                joined = joined or (packet_id == 100 and body[:1] == b"\x00")
            elif event.type == enet.EVENT_TYPE_DISCONNECT:
                peer, connected = None, False
            event = host.service(0)
        # A connection the host dropped itself is opened anew by the next round.
        if mode == "connections" and peer is not None and (connected or time.monotonic() - opened > 0.1):
            if connected:
                peer.disconnect_now(0)
            else:
                peer.reset()
            peer, connected = None, False
        elif mode == "datagrams":
            # A few at a time, so that the host's answers are seen between them.
            due = int((time.monotonic() - start) * rate)
            for _ in range(min(due - sent, 100)):
                if connected:
                    peer.send(0, enet.Packet(refused if joined else request, enet.PACKET_FLAG_UNSEQUENCED))
                    host.flush()
                else:
                    plain.sendto(request, ("127.0.0.1", port))
                sent += 1
            if sent >= due:
                time.sleep(0.0002)
        else:
            time.sleep(0.0005)
    print("SENT", sent, connections, flush=True)
    print("DONE", flush=True)


if __name__ == "__main__":
    main()
