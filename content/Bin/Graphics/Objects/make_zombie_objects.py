#!/usr/bin/env python3
"""Draws the zombies and what they leave and meet, with their image INIs: the zombie and the
fodder zombie (every animation in all eight directions, and rising from the ground), gibs,
blood and splats, coins, the boarded and the human barricade with its puff, and the editor
icons of zombie zones, ground spawn points and no-fodder zones.

Run from anywhere: python3 content/Bin/Graphics/Objects/make_zombie_objects.py
"""
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2]))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
# Direction names in index order and the unit vector each faces (y grows downwards).
DIRECTIONS = ["n", "ne", "nw", "s", "se", "sw", "e", "w"]
FACING = {"n": (0, -1), "ne": (0.7, -0.7), "nw": (-0.7, -0.7), "s": (0, 1), "se": (0.7, 0.7), "sw": (-0.7, 0.7),
          "e": (1, 0), "w": (-1, 0)}
FRAME = 32


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[CLEAR] * width for _ in range(height)]

    def put(self, x, y, colour):
        x, y = int(x), int(y)
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def disc(self, cx, cy, radius, colour, clip=None):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius and (clip is None or clip(x, y)):
                    self.put(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour)

    def save(self, folder, name, frame_w, frame_h, animations=(), comment="", maker="make_zombie_objects.py"):
        png = f"{name}.png"
        write_png(str(HERE / folder / png), self.width, self.height, self.pixels)
        url = "pak::Bin\\Graphics\\Objects\\" + "\\".join(folder.split("/")) + "\\" + png
        lines = [f"; {comment}", f"; Made by Bin/Graphics/Objects/{maker}; edit the generator, not this file.",
                 "", "[Image]", f"URL={url}", f"FrameWidth={frame_w}", f"FrameHeight={frame_h}"]
        if animations:
            lines += ["", "[Animations]"] + [f"Animation={a}" for a in animations]
        (HERE / folder / f"{name}.ini").write_text("\n".join(lines) + "\n")


def shade(colour, factor, alpha=255):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (alpha,)


def figure(c, ox, oy, direction, skin, cloth, step=0, head=True, burnt=False, reach=0.0, lying=False):
    """One zombie in a 32 x 32 frame at (ox, oy): legs, body, reaching arms and the head,
    turned to the direction; step moves the legs, reach stretches the arms."""
    if burnt:
        skin, cloth = shade(skin, 0.35), shade(cloth, 0.3)
    fx, fy = FACING[direction]
    cx, cy = ox + 16, oy + 18
    if lying:
        c.rect(ox + 6, oy + 20, ox + 25, oy + 26, cloth)
        if head:
            c.disc(ox + 27, oy + 23, 3.5, skin)
        c.disc(ox + 14, oy + 24, 2.5, (130, 20, 20, 255))
        return
    side = (-fy, fx)
    swing = (1, -1, 1, -1)[step % 4] * (1.5 if step % 2 else 0.5)
    for sign in (-1, 1):
        lx = cx + side[0] * 3 * sign + fx * swing * sign
        ly = cy + 6 + fy * swing * sign
        c.line(lx, ly, lx, oy + 29, shade(cloth, 0.6), 2.5)
    c.rect(cx - 5, cy - 6, cx + 5, cy + 6, cloth)
    arm = 7 + reach * 5
    for sign in (-1, 1):
        sx, sy = cx + side[0] * 5 * sign, cy - 3 + side[1] * 2 * sign
        c.line(sx, sy, sx + fx * arm, sy + fy * arm * 0.6 + 1, skin, 2.0)
    if head:
        hx, hy = cx + fx * 1.5, cy - 10 + fy * 1.0
        c.disc(hx, hy, 4.5, skin)
        if fy >= 0:
            for sign in (-1, 1):
                c.put(hx + sign * 1.5 + fx * 1.5, hy, (200, 20, 20, 255))
    else:
        c.disc(cx, cy - 7, 2.5, (150, 10, 10, 255))


def zombie_sheet(folder, skin, cloth, comment):
    """Per direction one row: walk 0-3, walk_nohead 4-7, walk_burnt 8-11, attack 12-14,
    hurt 15-16, dead 17, dead_nohead 18, dead_burnt 19; the last row rises from the ground."""
    columns, rows = 20, 9
    c = Canvas(columns * FRAME, rows * FRAME)
    animations = []
    for row, direction in enumerate(DIRECTIONS):
        base = row * columns
        oy = row * FRAME
        for i in range(4):
            figure(c, i * FRAME, oy, direction, skin, cloth, step=i)
            figure(c, (4 + i) * FRAME, oy, direction, skin, cloth, step=i, head=False)
            figure(c, (8 + i) * FRAME, oy, direction, skin, cloth, step=i, burnt=True)
        for i in range(3):
            figure(c, (12 + i) * FRAME, oy, direction, skin, cloth, reach=i / 2)
        for i in range(2):
            figure(c, (15 + i) * FRAME, oy, direction, shade(skin, 1.4), shade(cloth, 1.3), step=i)
        figure(c, 17 * FRAME, oy, direction, skin, cloth, lying=True)
        figure(c, 18 * FRAME, oy, direction, skin, cloth, lying=True, head=False)
        figure(c, 19 * FRAME, oy, direction, skin, cloth, lying=True, burnt=True)
        animations += [f"walk_{direction},{base},{base + 3},150,1", f"walk_nohead_{direction},{base + 4},{base + 7},150,1",
                       f"walk_burnt_{direction},{base + 8},{base + 11},150,1",
                       f"attack_{direction},{base + 12},{base + 14},120,2", f"hurt_{direction},{base + 15},{base + 16},80,2",
                       f"dead_{direction},{base + 17},{base + 17},100,2",
                       f"dead_nohead_{direction},{base + 18},{base + 18},100,2",
                       f"dead_burnt_{direction},{base + 19},{base + 19},100,2"]
    oy = 8 * FRAME
    base = 8 * columns
    earth = (90, 70, 45, 255)
    for i in range(4):  # a hand, then a head breaking through the earth
        ox = i * FRAME
        c.disc(ox + 16, oy + 26, 5 + i, earth)
        depth = 12 - i * 3
        part = Canvas(FRAME, FRAME)
        figure(part, 0, 0, "s", skin, cloth)
        for y in range(FRAME):
            for x in range(FRAME):
                sy = y + depth
                if y < 26 and sy < FRAME and part.pixels[sy][x] != CLEAR:
                    c.put(ox + x, oy + y, part.pixels[sy][x])
    for i in range(4):  # the hole closing up behind
        ox = (4 + i) * FRAME
        c.disc(ox + 16, oy + 26, 8 - i * 2, shade(earth, 0.8, 255 - i * 50))
    animations += [f"rise_from_ground_start,{base},{base + 3},200,2", f"rise_from_ground_end,{base + 4},{base + 7},200,2"]
    c.save(folder, "Zombie", FRAME, FRAME, animations, comment)


def gibs(folder, flesh, comment):
    """8 x 8 frames: head 0-1, meat 2-4, limbs 5-7."""
    c = Canvas(8 * 8, 8)
    for i in range(2):
        c.disc(i * 8 + 4, 4, 3, flesh)
        c.put(i * 8 + 3 + i, 3, (150, 10, 10, 255))
    for i in range(3):
        c.disc((2 + i) * 8 + 4, 4, 2 + (i % 2), (150, 25, 30, 255))
        c.put((2 + i) * 8 + 3, 4, (220, 120, 120, 255))
    for i in range(3):
        ox = (5 + i) * 8
        c.line(ox + 1, 2 + i, ox + 6, 6 - i, flesh, 2.0)
    c.save(folder, "Gibs", 8, 8, ("head,0,1,100,1", "meat,2,4,100,1", "limbs,5,7,100,1"), comment)


def blood_and_splat(folder):
    c = Canvas(16 * 4, 16)
    for i, (r, dots) in enumerate(((4, 3), (5, 4), (3, 5), (6, 2))):
        c.disc(i * 16 + 8, 8, r, (120, 0, 0, 220))
        for d in range(dots):
            a = d * 2.4 + i
            c.disc(i * 16 + 8 + math.cos(a) * (r + 2), 8 + math.sin(a) * (r + 2), 1.2, (130, 0, 0, 220))
    c.save(folder, "Blood", 16, 16, ("main,0,3,100,1",), "Blood decals: one splat a frame.")
    c = Canvas(16 * 5, 16)
    for i in range(5):
        for d in range(6):
            a = d * 1.05
            dist = 1 + i * 1.4
            c.disc(i * 16 + 8 + math.cos(a) * dist, 8 + math.sin(a) * dist, max(0.6, 2.2 - i * 0.35),
                   (170, 0, 0, 255 - i * 40))
    c.save(folder, "Splat", 16, 16, ("main,0,4,50,2",), "Splatter: a burst of blood played once.")


def coins():
    """8 x 8 frames, four spin frames each: gold 0-3, silver 4-7, bronze 8-11."""
    c = Canvas(8 * 12, 8)
    for k, colour in enumerate(((250, 210, 40), (210, 215, 225), (200, 120, 50))):
        for i in range(4):
            width = (3.5, 2.5, 1.0, 2.5)[i]
            ox = (k * 4 + i) * 8
            for y in range(8):
                for x in range(8):
                    if ((x + 0.5 - 4) / width) ** 2 + ((y + 0.5 - 4) / 3.5) ** 2 <= 1:
                        c.put(ox + x, y, colour + (255,))
            c.put(ox + 3, 2, (255, 255, 255, 255))
    c.save("Pickups", "Coin", 8, 8, ("gold,0,3,120,1", "silver,4,7,120,1", "bronze,8,11,120,1"),
           "Coins: gold (50), silver (20) and bronze (10).")


def barricades():
    """The boarded window in five damage stages (frame 0 intact), the human barricade and its puff."""
    c = Canvas(32 * 5, 32)
    wood, dark = (150, 105, 60, 255), (95, 65, 35, 255)
    for stage in range(5):
        ox = stage * 32
        c.rect(ox + 2, 14, ox + 3, 31, dark)
        c.rect(ox + 28, 14, ox + 29, 31, dark)
        for board in range(4 - stage):
            y = 16 + board * 4
            c.rect(ox + 1, y, ox + 30, y + 2, wood)
            c.put(ox + 4, y + 1, dark)
            c.put(ox + 27, y + 1, dark)
        if stage:
            c.line(ox + 6, 30, ox + 12, 28, wood, 2)
    c.save("Barricades/Zombie", "Barricade_1", 32, 32, (), "Boarded window: frame 0 intact, the last broken.")
    c = Canvas(32, 32)
    c.rect(2, 12, 29, 31, (120, 120, 125, 255))
    c.rect(4, 14, 27, 29, (160, 160, 165, 255))
    c.line(4, 14, 27, 29, (100, 100, 105, 255), 2)
    c.line(27, 14, 4, 29, (100, 100, 105, 255), 2)
    c.save("Barricades/Human", "Barricade_1", 32, 32, (), "Human barricade: crates to buy away.")
    c = Canvas(32 * 4, 32)
    for i in range(4):
        for d in range(7):
            a = d * 0.9 + i * 0.3
            c.disc(i * 32 + 16 + math.cos(a) * (3 + i * 3), 16 + math.sin(a) * (3 + i * 3), 5 - i,
                   (200, 200, 190, 220 - i * 50))
    c.save("Barricades/Human", "Puff", 32, 32, ("begin,0,3,80,2",), "Dust puff of a removed barricade.")


def zone_icons():
    c = Canvas(32, 32)
    c.rect(0, 0, 31, 31, (60, 200, 60, 80))
    figure(c, 0, 0, "s", (110, 170, 90, 255), (70, 80, 60, 255))
    c.save("Zombie Zone", "Default", 32, 32, (), "Zombie zone and ground spawn point: editor icon.")
    c = Canvas(32, 32)
    c.rect(0, 0, 31, 31, (220, 60, 60, 80))
    figure(c, 0, 0, "s", (150, 150, 170, 255), (80, 80, 100, 255))
    c.line(2, 2, 29, 29, (230, 40, 40, 255), 2)
    c.save("Zombie Zone", "NoFodderZombieZone", 32, 32, (), "No-fodder zone: editor icon.")


if __name__ == "__main__":
    zombie_sheet("Enemies/Zombie", (110, 170, 90, 255), (70, 80, 60, 255), "Zombie: every direction, rising.")
    zombie_sheet("Enemies/Zombie/Fodder", (150, 150, 170, 255), (80, 80, 100, 255),
                 "Fodder zombie: its own look on the zombie's frame layout.")
    gibs("Enemies/Zombie", (110, 170, 90, 255), "Zombie gibs: head, meat and limbs.")
    gibs("Enemies/Zombie/Fodder", (150, 150, 170, 255), "Fodder zombie gibs: head, meat and limbs.")
    blood_and_splat("Enemies/Zombie")
    coins()
    barricades()
    zone_icons()
