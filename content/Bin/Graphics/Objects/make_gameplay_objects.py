#!/usr/bin/env python3
"""Draws the pictures and makes the sounds of the objects players use: the trigger icons
(drawn only in the editor), the switch lever, the door with its explosives and blast, and the
spawn chamber with its roof and puff; and the switch, door and chamber sounds. Noise comes
from seeded generators, so a run writes the same files again.

Run from anywhere: python3 content/Bin/Graphics/Objects/make_gameplay_objects.py
"""
import math
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
BIN = HERE.parents[1]
sys.path.insert(0, str(BIN.parent))
sys.path.insert(0, str(BIN / "Audio"))
from png_writer import write_png  # noqa: E402
from make_audio import RATE, mix, tone, write_wav  # noqa: E402

CLEAR = (0, 0, 0, 0)
HEADER = "; Made by Bin/Graphics/Objects/make_gameplay_objects.py; edit the generator, not this file."
SOUNDS = BIN / "Audio" / "SFX" / "Objects"


class Strip:
    """A row of equal frames drawn one by one."""

    def __init__(self, width, height, frames=1):
        self.fw, self.fh, self.frames = width, height, frames
        self.rows = [[CLEAR] * (width * frames) for _ in range(height)]

    def put(self, frame, x, y, colour):
        x, y = int(x), int(y)
        if 0 <= x < self.fw and 0 <= y < self.fh:
            self.rows[y][frame * self.fw + x] = colour

    def rect(self, frame, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(frame, x, y, colour)

    def disc(self, frame, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                    self.put(frame, x, y, colour)

    def line(self, frame, x1, y1, x2, y2, colour, width=1.0):
        steps = int(max(abs(x2 - x1), abs(y2 - y1)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(frame, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, width / 2, colour)

    def save(self, folder, name, comment, animations=(), root=HERE, header=HEADER):
        """Writes the picture and its INI into folder under root (this script's folder)."""
        folder = root / folder
        folder.mkdir(parents=True, exist_ok=True)
        write_png(folder / (name + ".png"), self.fw * self.frames, self.fh, self.rows)
        url = "pak::" + "\\".join(folder.relative_to(BIN.parent).parts) + "\\" + name + ".png"
        lines = ["; " + comment, header, "", "[Image]", "URL=" + url,
                 "FrameWidth=%d" % self.fw, "FrameHeight=%d" % self.fh]
        if animations:
            lines += ["", "[Animations]"] + ["Animation=" + a for a in animations]
        (folder / (name + ".ini")).write_text("\n".join(lines) + "\n")


def trigger_icons():
    for name, colour, comment, mark in [
        ("default", (230, 200, 40, 255), "A trigger area's editor icon.", "bolt"),
        ("map_exit", (60, 190, 80, 255), "The map exit trigger's editor icon.", "arrow"),
        ("map_change", (70, 130, 220, 255), "The map change trigger's editor icon.", "arrows"),
    ]:
        icon = Strip(32, 32)
        icon.rect(0, 1, 1, 31, 31, (colour[0] // 3, colour[1] // 3, colour[2] // 3, 160))
        for i in range(1, 31):
            for x, y in ((i, 1), (i, 30), (1, i), (30, i)):
                icon.put(0, x, y, colour)
        if mark == "bolt":
            icon.line(0, 18, 6, 11, 17, colour, 2.5)
            icon.line(0, 11, 17, 21, 15, colour, 2.5)
            icon.line(0, 21, 15, 14, 26, colour, 2.5)
        else:
            icon.line(0, 7, 16, 24, 16, colour, 3)
            icon.line(0, 24, 16, 17, 9, colour, 3)
            icon.line(0, 24, 16, 17, 23, colour, 3)
            if mark == "arrows":
                icon.line(0, 7, 16, 12, 11, colour, 3)
                icon.line(0, 7, 16, 12, 21, colour, 3)
        icon.save("Trigger", name, comment)


def switch():
    """A wall lever: frames 0-3 swing it right (on), 4-7 back left (off)."""
    lever = Strip(32, 32, 8)
    angles = [-40, -15, 15, 40, 40, 15, -15, -40]
    for frame, angle in enumerate(angles):
        lever.rect(frame, 8, 18, 24, 28, (70, 72, 78, 255))
        lever.rect(frame, 9, 19, 23, 27, (104, 108, 116, 255))
        tip_x = 16 + math.sin(math.radians(angle)) * 13
        tip_y = 22 - math.cos(math.radians(angle)) * 13
        lever.line(frame, 16, 22, tip_x, tip_y, (150, 150, 156, 255), 2.5)
        lever.disc(frame, tip_x, tip_y, 3, (200, 50, 40, 255) if angle < 0 else (60, 200, 70, 255))
    lever.save("Switchs", "Default", "A lever: open turns it on, close turns it off.",
               ["open,0,3,60,2", "close,4,7,60,2"])


def blast_strip(size, sparks, rng):
    """Eight frames of a blast: hot sparks that spread from the middle and cool as they go."""
    blast = Strip(size, size, 8)
    for frame in range(8):
        radius = size / 8 + frame * size * 11 / 192
        heat = max(0.0, 1.0 - frame / 7.5)
        for _ in range(sparks):
            angle = rng.uniform(0, 2 * math.pi)
            dist = rng.uniform(0, radius)
            spark = rng.uniform(3, 8) * (1.2 - frame / 10)
            green = int(80 + 160 * heat * (1 - dist / radius))
            colour = (255, green, int(40 * heat), int(255 * (0.35 + 0.65 * heat)))
            blast.disc(frame, size / 2 + math.cos(angle) * dist, size / 2 + math.sin(angle) * dist, spark, colour)
    return blast


def puff_strip(width, height, blobs, rng, colour):
    """Eight frames of a puff of dust or smoke, spreading wider than high and fading."""
    puff = Strip(width, height, 8)
    for frame in range(8):
        spread = 6 + frame * 3
        fade = 1.0 - frame / 8
        for _ in range(blobs):
            x = width / 2 + rng.uniform(-spread, spread)
            y = height * 11 / 20 + rng.uniform(-spread / 2, spread / 2)
            puff.disc(frame, x, y, rng.uniform(2, 5), colour + (int(220 * fade),))
    return puff


def door():
    """A sliding door seen from above the wall, 64 x 48: the leaf slides into the wall."""
    leaf = Strip(64, 48, 6)
    for frame in range(6):
        leaf.rect(frame, 0, 20, 64, 48, (58, 52, 48, 255))
        leaf.rect(frame, 4, 24, 60, 48, (24, 22, 22, 255))
        shift = frame * 11
        leaf.rect(frame, 4 + shift, 24, 60, 48, (120, 110, 96, 255))
        leaf.rect(frame, 6 + shift, 26, 58, 46, (150, 138, 118, 255))
        for y in range(30, 46, 5):
            leaf.rect(frame, 8 + shift, y, 56, y + 1, (110, 100, 86, 255))
        leaf.rect(frame, 0, 32, 4, 48, (90, 84, 78, 255))
        leaf.rect(frame, 60, 32, 64, 48, (90, 84, 78, 255))
    leaf.save("Doors", "door_1", "A sliding door; open slides the leaf into the wall.", ["open,0,5,60,2"])

    charge = Strip(20, 14)
    charge.rect(0, 1, 3, 19, 13, (150, 40, 30, 255))
    charge.rect(0, 3, 5, 17, 11, (190, 70, 50, 255))
    charge.line(0, 10, 3, 14, 0, (40, 40, 40, 255), 1.5)
    charge.disc(0, 15, 8, 2, (255, 240, 80, 255))
    charge.save("Doors", "explosive", "The charge placed on a door.")

    blast = blast_strip(96, 90, random.Random(5))
    blast.save("Doors", "explosion_large", "The blast that opens a door.", ["explode,0,7,60,2"])


def chamber():
    """The spawn chamber: a capsule base (the chamber's own picture) and its glass roof."""
    bottom = Strip(64, 40)
    bottom.rect(0, 0, 28, 64, 38, (70, 76, 84, 255))
    bottom.rect(0, 2, 30, 62, 36, (100, 108, 120, 255))
    bottom.rect(0, 6, 8, 58, 30, (40, 44, 50, 255))
    bottom.disc(0, 32, 19, 14, (60, 170, 190, 255))
    bottom.disc(0, 32, 19, 10, (110, 220, 230, 255))
    bottom.save("Spawn Chamber", "Bottom", "The spawn chamber's base and pad.")

    top = Strip(64, 40)
    top.rect(0, 4, 0, 60, 8, (80, 86, 96, 255))
    top.rect(0, 6, 8, 10, 30, (80, 86, 96, 255))
    top.rect(0, 54, 8, 58, 30, (80, 86, 96, 255))
    top.rect(0, 10, 8, 54, 28, (150, 210, 230, 70))
    top.rect(0, 26, 1, 38, 6, (240, 200, 60, 255))
    top.save("Spawn Chamber", "Top", "The spawn chamber's roof and glass, drawn above the players.")

    puff = puff_strip(60, 40, 40, random.Random(9), (230, 240, 250))
    puff.save("Spawn Chamber", "Puff", "The puff where a bought team mate appears.", ["begin,0,7,60,2"])


def noise(seconds, volume, seed, smooth=0.3):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(count):
        low += (rng.uniform(-1, 1) - low) * smooth
        out.append(low * volume * math.exp(-i / (count / 3)))
    return out


def sounds():
    write_wav("Switchs/use.wav", mix(tone(900, 500, 0.05, 0.5, "square", decay=0.02),
                                     noise(0.08, 0.5, 1, 0.8)), SOUNDS)
    write_wav("Doors/open.wav", mix(noise(0.45, 0.5, 2, 0.08), tone(120, 90, 0.45, 0.2, decay=0.3)), SOUNDS)
    beeps = []
    for _ in range(4):
        beeps += tone(1400, 1400, 0.08, 0.4, "square") + [0.0] * int(0.17 * RATE)
    write_wav("Doors/countdown.wav", beeps, SOUNDS)
    write_wav("Doors/place.wav", mix(tone(200, 140, 0.12, 0.5, decay=0.04), noise(0.1, 0.4, 3, 0.5)), SOUNDS)
    write_wav("Doors/explode.wav", mix(noise(1.2, 1.0, 4, 0.05), tone(70, 35, 1.0, 0.6, decay=0.35)), SOUNDS)
    write_wav("Spawn Chamber/buy.wav", tone(660, 660, 0.09, 0.4) + tone(880, 880, 0.09, 0.4) +
              tone(1320, 1320, 0.2, 0.4, decay=0.1), SOUNDS)


if __name__ == "__main__":
    trigger_icons()
    switch()
    door()
    chamber()
    sounds()
