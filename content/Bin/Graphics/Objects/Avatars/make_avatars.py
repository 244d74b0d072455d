#!/usr/bin/env python3
"""Writes the players' pictures and sounds: four avatars seen from above (legs walking in
eight directions; head and body holding the pistol, scattergun or throwing pose while walking
and firing; gibs), blood, the hit splat, the flashlight cone, the spawn effect, the speech
bubble, the muzzle flash, the buff icons, and the die, spawn and hurt sounds.

Run from anywhere: python3 content/Bin/Graphics/Objects/Avatars/make_avatars.py
"""
import math
import os
import random
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.dirname(BIN))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
HEADER = "; Made by Bin/Graphics/Objects/Avatars/make_avatars.py; edit the generator, not this file."
RATE = 22050
FRAME = 64
# Direction order of every direction field: n, ne, nw, s, se, sw, e, w (angles clockwise from north).
DIRECTIONS = [("n", 0), ("ne", 45), ("nw", 315), ("s", 180), ("se", 135), ("sw", 225), ("e", 90), ("w", 270)]
# The poses the weapons name in their [Animations] section, with the weapon's length and colour.
POSES = [("pistol", 7, (60, 60, 66, 255)), ("shotgun", 12, (96, 74, 52, 255)), ("throw", 0, (80, 84, 90, 255))]
# Shirt, trousers and skin of the four avatars.
AVATARS = [
    ((178, 48, 44), (52, 58, 78), (224, 180, 140)),
    ((50, 96, 176), (60, 52, 44), (196, 148, 108)),
    ((60, 140, 70), (70, 70, 76), (140, 98, 70)),
    ((196, 160, 40), (44, 62, 60), (236, 196, 160)),
]
# Where the body stands in a frame: the collision box is at (26, 43) and 10 x 14 pixels.
BODY_X, BODY_Y = 31.5, 42.0


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [[CLEAR] * width for _ in range(height)]

    def put(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def disc(self, cx, cy, radius, colour, rx=None):
        rx = radius if rx is None else rx
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x + 0.5 - cx) / max(rx, 0.01)) ** 2 + ((y + 0.5 - cy) / max(radius, 0.01)) ** 2 <= 1:
                    self.put(x, y, colour)

    def line(self, x1, y1, x2, y2, colour, width=1):
        steps = int(max(abs(x2 - x1), abs(y2 - y1)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, width / 2, colour)

    def paste(self, other, ox, oy):
        for y, row in enumerate(other.rows):
            for x, colour in enumerate(row):
                if colour[3]:
                    self.put(ox + x, oy + y, colour)

    def save(self, path):
        write_png(path, self.width, self.height, self.rows)


def shade(colour, factor):
    return tuple(min(255, int(c * factor)) for c in colour[:3]) + (255,)


def heading(angle):
    a = math.radians(angle)
    return math.sin(a), -math.cos(a)


def write_ini(relative, comment, url, frame_w, frame_h, animations=(), hspace=0, vspace=0):
    lines = [f"; {comment}", HEADER, "", "[Image]", f"URL={url}", f"FrameWidth={frame_w}", f"FrameHeight={frame_h}"]
    if hspace or vspace:
        lines += [f"FrameHSpace={hspace}", f"FrameVSpace={vspace}"]
    lines.append("")
    if animations:
        lines += ["[Animations]"] + [f"Animation={a}" for a in animations] + [""]
    with open(os.path.join(HERE, relative), "w") as f:
        f.write("\n".join(lines))


def pak_url(*parts):
    return "pak::Bin\\" + "\\".join(parts)


def legs_frame(angle, step, trousers, shoe):
    """Two feet under the body, swinging along the heading."""
    frame = Canvas(FRAME, FRAME)
    dx, dy = heading(angle)
    px, py = -dy, dx  # to the side
    swing = [0, 3, 0, -3][step]
    for side, phase in ((1, 1), (-1, -1)):
        fx = BODY_X + px * 2.5 * side + dx * swing * phase
        fy = BODY_Y + 10 + py * 2.5 * side + dy * swing * phase * 0.6
        frame.line(BODY_X + px * 2 * side, BODY_Y + 5, fx, fy, trousers, 3)
        frame.disc(fx + dx, fy + dy * 0.6 + 1, 1.6, shoe, 2.0)
    return frame


def head_frame(angle, pose, bob, firing, shirt, skin):
    """Body, arms with the weapon of the pose, and the head, seen from above and behind."""
    name, length, metal = pose
    frame = Canvas(FRAME, FRAME)
    dx, dy = heading(angle)
    px, py = -dy, dx
    cy = BODY_Y - bob
    behind = dy < 0  # facing away: the weapon goes under the body
    hand_x, hand_y = BODY_X + dx * 6, cy + dy * 4 + 1
    recoil = 2 if firing else 0

    def weapon():
        if length:
            tip_x = hand_x + dx * (length - recoil)
            tip_y = hand_y + dy * (length - recoil) * 0.75
            frame.line(hand_x, hand_y, tip_x, tip_y, metal, 2)
            if firing:
                frame.disc(tip_x + dx * 2, tip_y + dy * 1.5, 1.2, (255, 230, 140, 255))
        else:
            raise_by = 6 if firing else 0
            frame.disc(hand_x + px * 3, hand_y + py * 3 - raise_by, 2.2, metal)

    if behind:
        weapon()
    frame.disc(BODY_X, cy, 6, shade(shirt, 0.8), 7)
    frame.disc(BODY_X, cy - 1, 5, shirt, 6)
    for side in (1, -1):
        frame.line(BODY_X + px * 5 * side, cy, hand_x + px * 1.5 * side, hand_y, shade(shirt, 0.9), 2)
    frame.disc(hand_x, hand_y, 1.5, skin)
    if not behind:
        weapon()
    head_y = cy - 8 + dy * 1.5
    frame.disc(BODY_X + dx * 1.5, head_y, 4.2, skin)
    frame.disc(BODY_X - dx * 0.8, head_y - dy * 1.2 - 1.2, 3.6, (70, 46, 30, 255))  # hair, away from the face
    return frame


def write_avatar(number, shirt, trousers, skin):
    folder = os.path.join(HERE, str(number))
    os.makedirs(folder, exist_ok=True)
    # Legs: a row of four walking frames per direction.
    legs = Canvas(FRAME * 4, FRAME * 8)
    animations = []
    for row, (suffix, angle) in enumerate(DIRECTIONS):
        for step in range(4):
            legs.paste(legs_frame(angle, step, trousers, (30, 30, 34, 255)), step * FRAME, row * FRAME)
        animations.append(f"walk_{suffix},{row * 4},{row * 4 + 3},140,1")
    legs.save(os.path.join(folder, "legs.png"))
    write_ini(os.path.join(str(number), "legs.ini"), f"Avatar {number}: legs walking in eight directions.",
              pak_url("Graphics", "Objects", "Avatars", str(number), "legs.png"), FRAME, FRAME, animations)
    # Head: per pose and direction two walking frames and two firing frames.
    columns = 16
    total = len(POSES) * len(DIRECTIONS) * 4
    head = Canvas(FRAME * columns, FRAME * (total // columns))
    animations = []
    index = 0
    for pose in POSES:
        for suffix, angle in DIRECTIONS:
            first = index
            for bob, firing in ((0, False), (1, False), (0, True), (0, False)):
                head.paste(head_frame(angle, pose, bob, firing, shirt, skin), (index % columns) * FRAME,
                           (index // columns) * FRAME)
                index += 1
            animations.append(f"{pose[0]}_walk_{suffix},{first},{first + 1},180,1")
            animations.append(f"{pose[0]}_fire_{suffix},{first + 2},{first + 3},60,2")
    head.save(os.path.join(folder, "head.png"))
    write_ini(os.path.join(str(number), "head.ini"),
              f"Avatar {number}: body and head holding each pose, walking and firing.",
              pak_url("Graphics", "Objects", "Avatars", str(number), "head.png"), FRAME, FRAME, animations)
    write_gibs(folder, number, shirt, skin)


def write_gibs(folder, number, shirt, skin):
    rng = random.Random(number)
    size = 12
    gibs = Canvas(size * 9, size)
    blood = (120, 10, 12, 255)
    for i in range(9):
        piece = Canvas(size, size)
        if i < 2:  # the head, hair up or down
            piece.disc(6, 6, 3.6, skin)
            piece.disc(6, 4 + i * 4, 2.4, (70, 46, 30, 255))
        elif i < 6:  # meat
            for _ in range(5):
                piece.disc(rng.uniform(3, 9), rng.uniform(3, 9), rng.uniform(1, 2.4), shade(blood, rng.uniform(0.8, 1.5)))
        else:  # limbs in the shirt's colour with a hand
            a = rng.uniform(0, math.pi)
            x1, y1, x2, y2 = 6 - 4 * math.cos(a), 6 - 4 * math.sin(a), 6 + 4 * math.cos(a), 6 + 4 * math.sin(a)
            piece.line(x1, y1, x2, y2, shirt, 2)
            piece.disc(x2, y2, 1.4, skin)
            piece.disc(x1, y1, 1.2, blood)
        gibs.paste(piece, i * size, 0)
    gibs.save(os.path.join(folder, "gibs.png"))
    write_ini(os.path.join(str(number), "gibs.ini"), f"Avatar {number}: what is left of it.",
              pak_url("Graphics", "Objects", "Avatars", str(number), "gibs.png"), size, size,
              ["head,0,1,100,1", "meat,2,5,100,1", "limbs,6,8,100,1"])


def write_shared():
    rng = random.Random(7)
    blood = Canvas(16 * 4, 16)
    for f in range(4):
        for _ in range(6):
            blood.disc(f * 16 + rng.uniform(4, 12), rng.uniform(4, 12), rng.uniform(0.8, 2.6),
                       (rng.randint(100, 150), 8, 10, rng.randint(180, 240)))
    blood.save(os.path.join(HERE, "blood.png"))
    write_ini("blood.ini", "Blood drops on the ground.", pak_url("Graphics", "Objects", "Avatars", "blood.png"), 16, 16)

    splat = Canvas(24 * 6, 24)
    for f in range(6):
        t = (f + 1) / 6
        for k in range(10):
            a = k * math.tau / 10 + f * 0.2
            r = 2 + 9 * t
            splat.disc(f * 24 + 12 + math.cos(a) * r, 12 + math.sin(a) * r, 2.2 * (1 - t) + 0.6,
                       (170, 12, 16, int(255 * (1 - t * 0.7))))
    splat.save(os.path.join(HERE, "splat.png"))
    write_ini("splat.ini", "A spray of blood where a shot hits.", pak_url("Graphics", "Objects", "Avatars", "splat.png"),
              24, 24, ["main,0,5,40,2"])

    light = Canvas(96, 160)
    apex_x, apex_y = 48, 116
    for y in range(160):
        for x in range(96):
            dx, dy = x + 0.5 - apex_x, apex_y - (y + 0.5)
            distance = math.hypot(dx, dy)
            glow = max(0.0, 1 - distance / 22)
            cone = 0.0
            if dy > 0 and abs(dx) < dy * 0.42:
                cone = (1 - abs(dx) / (dy * 0.42)) ** 0.6 * max(0.0, 1 - dy / 116)
            value = min(1.0, max(glow * 0.8, cone))
            if value > 0:
                light.rows[y][x] = (255, 250, 230, int(255 * value))
    light.save(os.path.join(HERE, "flashlight.png"))
    write_ini("flashlight.ini", "The light cone a player carries on dark maps.",
              pak_url("Graphics", "Objects", "Avatars", "flashlight.png"), 96, 160)

    frames = 12
    bottom, top = Canvas(FRAME * frames, FRAME), Canvas(FRAME * frames, FRAME)
    for f in range(frames):
        t = f / (frames - 1)
        ring = 4 + 14 * t
        fade = 1 - t
        for k in range(48):
            a = k * math.tau / 48
            bottom.disc(f * FRAME + BODY_X + math.cos(a) * ring, BODY_Y + 12 + math.sin(a) * ring * 0.45, 1.2,
                        (120, 220, 255, int(230 * fade)))
        for y in range(int(BODY_Y + 12)):
            width = 7 * (1 - abs(t - 0.35) * 1.2)
            if width <= 0:
                continue
            for x in range(int(BODY_X - width), int(BODY_X + width) + 1):
                edge = abs(x + 0.5 - BODY_X) / width
                alpha = int(200 * max(0.0, 1 - edge) * (y / (BODY_Y + 12)) * fade)
                if alpha > 0:
                    top.put(f * FRAME + x, y, (200, 240, 255, alpha))
    bottom.save(os.path.join(HERE, "spawn_bottom.png"))
    top.save(os.path.join(HERE, "spawn_top.png"))
    write_ini("spawn_bottom.ini", "The ring on the ground where a player appears.",
              pak_url("Graphics", "Objects", "Avatars", "spawn_bottom.png"), FRAME, FRAME, ["begin,0,11,60,2"])
    write_ini("spawn_top.ini", "The beam of light in front of a player who appears.",
              pak_url("Graphics", "Objects", "Avatars", "spawn_top.png"), FRAME, FRAME, ["begin,0,11,60,2"])


def write_hud_and_weapon_pictures():
    graphics = os.path.join(BIN, "Graphics")
    # Nine 3 x 3 frames, each followed by a pixel of space.
    bubble = Canvas(12, 12)
    edge, fill = (90, 90, 90, 255), (250, 250, 250, 235)
    for fy in range(3):
        for fx in range(3):
            for y in range(3):
                for x in range(3):
                    on_edge = (fx == 0 and x == 0) or (fx == 2 and x == 2) or (fy == 0 and y == 0) or (fy == 2 and y == 2)
                    corner = fx != 1 and fy != 1 and (x, y) == ((0 if fx == 0 else 2), (0 if fy == 0 else 2))
                    bubble.put(fx * 4 + x, fy * 4 + y, CLEAR if corner else (edge if on_edge else fill))
    bubble.save(os.path.join(graphics, "HUD", "Message Bubble", "borders.png"))
    arrow = Canvas(7, 4)
    for y in range(4):
        for x in range(y, 7 - y):
            arrow.put(x, y, edge if x in (y, 6 - y) or y == 3 else fill)
    arrow.save(os.path.join(graphics, "HUD", "Message Bubble", "arrow.png"))

    # Its handle is the top centre and shots turn it by 180 degrees: the bright base lies at the top.
    flash = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot((x + 0.5 - 8) * 1.6, 15 - y + 0.5 - 12)
            if y > 2 and d < 9:
                v = 1 - d / 9
                flash.put(x, y, (255, 220 + int(35 * v), 120 + int(120 * v), int(255 * min(1.0, v * 1.6))))
    flash.save(os.path.join(graphics, "Weapons", "muzzle_flash.png"))
    with open(os.path.join(graphics, "Weapons", "muzzle_flash.ini"), "w") as f:
        f.write("\n".join(["; The flash at a gun's muzzle, base at the top.", HEADER, "", "[Image]",
                           "URL=pak::Bin\\Graphics\\Weapons\\muzzle_flash.png", "FrameWidth=16", "FrameHeight=16", ""]))

    # Buff icons: the food vending machine's fifteen snacks, 30 x 30 with a pixel between.
    colours = [(220, 60, 60), (70, 120, 220), (230, 190, 40), (200, 70, 160), (150, 90, 40), (60, 200, 120),
               (60, 200, 230), (250, 250, 250), (240, 120, 30), (230, 70, 20), (120, 200, 255), (170, 90, 220),
               (110, 230, 60), (255, 150, 180), (240, 230, 120)]
    icons = Canvas(len(colours) * 31, 31)
    for i, colour in enumerate(colours):
        ox = i * 31
        icons.disc(ox + 15, 15, 13, shade(colour + (255,), 0.6))
        icons.disc(ox + 15, 14, 11, colour + (255,))
        for k in range(i % 4 + 2):  # a few white marks tell the items apart
            a = k * math.tau / (i % 4 + 2) + i
            icons.disc(ox + 15 + math.cos(a) * 5, 14 + math.sin(a) * 5, 1.8, (255, 255, 255, 255))
    icons.save(os.path.join(graphics, "HUD", "UI", "FoodVendingMachine", "items.png"))


def write_wav(name, samples):
    folder = os.path.join(BIN, "Audio", "SFX", "Objects", "Avatars")
    os.makedirs(folder, exist_ok=True)
    with wave.open(os.path.join(folder, name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def grunt(seconds, pitch, seed):
    rng = random.Random(seed)
    samples = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        envelope = min(1.0, t / 0.01) * math.exp(-t / (seconds * 0.35))
        f = pitch * (1 - 0.3 * t / seconds)
        tone = math.sin(2 * math.pi * f * t) + 0.5 * math.sin(4 * math.pi * f * t)
        samples.append(0.45 * envelope * (tone + 0.3 * rng.uniform(-1, 1)))
    return samples


def main():
    for number, (shirt, trousers, skin) in enumerate(AVATARS, start=1):
        write_avatar(number, shirt + (255,), trousers + (255,), skin + (255,))
    write_shared()
    write_hud_and_weapon_pictures()
    write_wav("die.wav", [s * 1.4 for s in grunt(0.7, 110, 1)])
    write_wav("spawn.wav", [0.4 * math.sin(2 * math.pi * (300 + 900 * i / RATE / 0.5) * i / RATE) *
                            math.exp(-i / RATE / 0.3) for i in range(int(0.5 * RATE))])
    for n, pitch in ((1, 190), (2, 230), (3, 160)):
        write_wav(f"hurt_{n}.wav", grunt(0.25, pitch, n + 10))


if __name__ == "__main__":
    main()
