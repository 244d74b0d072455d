#!/usr/bin/env python3
"""Draws the survivors and what belongs to them, with their image INIs: the survivor (walking
and flinching in all eight directions), its gibs, blood and splatter, the puff of a rescue and
the editor's picture of the safe zone, whose size is the zone's.

Run from anywhere: python3 content/Bin/Graphics/Objects/make_survivor_objects.py
"""
import math

from make_zombie_objects import DIRECTIONS, FACING, FRAME, Canvas, shade

FOLDER = "NPC/Survivor"
MAKER = "make_survivor_objects.py"
SKIN = (225, 180, 140, 255)
JACKET = (70, 110, 170, 255)
TROUSERS = (60, 55, 50, 255)
HAIR = (95, 60, 30, 255)


def person(c, ox, oy, direction, step=0, flinch=0):
    """A standing person in a 32 x 32 frame: legs that swing with the step, a jacket, arms
    at the sides and a head with hair, turned to the direction; flinch leans back and lightens."""
    fx, fy = FACING[direction]
    skin, jacket = (shade(SKIN, 1.15), shade(JACKET, 1.4)) if flinch else (SKIN, JACKET)
    cx, cy = ox + 16 - fx * flinch * 2, oy + 18 - fy * flinch * 2
    side = (-fy, fx)
    swing = (0, 1.5, 0, -1.5)[step % 4]
    for sign in (-1, 1):
        lx = cx + side[0] * 2.5 * sign + fx * swing * sign
        ly = cy + 5 + fy * swing * sign
        c.line(lx, ly, lx, oy + 29, TROUSERS, 2.5)
    c.rect(cx - 5, cy - 6, cx + 5, cy + 5, jacket)
    c.line(cx - 5, cy - 6, cx + 5, cy - 6, shade(jacket, 0.7), 1)
    for sign in (-1, 1):
        sx = cx + 6 * sign
        c.line(sx, cy - 5, sx + fx * swing * sign * 0.6, cy + 3, skin, 2.0)
    hx, hy = cx + fx * 1.0, cy - 10 + fy * 0.5
    c.disc(hx, hy, 4.5, skin)
    # Hair covers the back of the head: all of it seen from behind, the crown from the front.
    c.disc(hx - fx * 1.5, hy - 1.5 - fy * 1.5, 4.0 if fy < 0 else 3.2, HAIR, clip=lambda x, y: y <= hy - fy)
    if fy >= 0:
        for sign in (-1, 1):
            c.put(hx + sign * 1.5 + fx * 1.5, hy + 0.5, (40, 40, 40, 255))


def survivor_sheet():
    """Per direction one row: walk 0-3, hurt 4-5."""
    columns = 6
    c = Canvas(columns * FRAME, len(DIRECTIONS) * FRAME)
    animations = []
    for row, direction in enumerate(DIRECTIONS):
        base = row * columns
        for i in range(4):
            person(c, i * FRAME, row * FRAME, direction, step=i)
        for i in range(2):
            person(c, (4 + i) * FRAME, row * FRAME, direction, flinch=1 + i)
        animations += [f"walk_{direction},{base},{base + 3},160,1", f"hurt_{direction},{base + 4},{base + 5},90,2"]
    c.save(FOLDER, "Survivor", FRAME, FRAME, animations, "Survivor: walking and hurt in every direction.", MAKER)


def gore():
    """Gibs (8 x 8: head 0-1, meat 2-4, limbs 5-7), blood splats and a splatter burst."""
    c = Canvas(8 * 8, 8)
    for i in range(2):
        c.disc(i * 8 + 4, 4, 3, SKIN)
        c.disc(i * 8 + 3, 3, 1.5, HAIR)
    for i in range(3):
        c.disc((2 + i) * 8 + 4, 4, 2 + (i % 2), (160, 30, 35, 255))
    for i in range(3):
        ox = (5 + i) * 8
        c.line(ox + 1, 2 + i, ox + 6, 6 - i, JACKET if i == 1 else SKIN, 2.0)
    c.save(FOLDER, "gibs", 8, 8, ("head,0,1,100,1", "meat,2,4,100,1", "limbs,5,7,100,1"),
           "Survivor gibs: head, meat and limbs.", MAKER)
    c = Canvas(16 * 3, 16)
    for i, r in enumerate((4, 5, 3.5)):
        c.disc(i * 16 + 8, 8, r, (140, 0, 0, 225))
        for d in range(4):
            a = d * 1.7 + i
            c.disc(i * 16 + 8 + math.cos(a) * (r + 2), 8 + math.sin(a) * (r + 2), 1.1, (150, 0, 0, 225))
    c.save(FOLDER, "blood", 16, 16, ("main,0,2,100,1",), "Survivor blood: one splat a frame.", MAKER)
    c = Canvas(16 * 5, 16)
    for i in range(5):
        for d in range(7):
            a = d * 0.9
            dist = 1.5 + i * 1.3
            c.disc(i * 16 + 8 + math.cos(a) * dist, 8 + math.sin(a) * dist, max(0.6, 2.0 - i * 0.3),
                   (180, 10, 10, 255 - i * 45))
    c.save(FOLDER, "splat", 16, 16, ("main,0,4,50,2",), "Survivor splatter: a burst played once.", MAKER)


def rescue_puff():
    """A ring of light and sparkles widening and fading: the survivor is safe."""
    c = Canvas(48 * 5, 48)
    for i in range(5):
        ox = i * 48
        radius = 6 + i * 4
        for d in range(24):
            a = d * math.pi / 12
            c.disc(ox + 24 + math.cos(a) * radius, 24 + math.sin(a) * radius, 2.2 - i * 0.3,
                   (255, 250, 200, 230 - i * 45))
        for d in range(6):
            a = d * 1.05 + i * 0.4
            c.disc(ox + 24 + math.cos(a) * radius * 0.6, 24 + math.sin(a) * radius * 0.6, 1.0,
                   (120, 200, 255, 240 - i * 45))
    c.save(FOLDER, "Puff", 48, 48, ("begin,0,4,80,2",), "Rescue puff: a widening ring of light.", MAKER)


def safe_zone():
    """The editor's picture of a safe zone: a green square with a cross, 64 x 64 like the zone."""
    size = 64
    c = Canvas(size, size)
    c.rect(0, 0, size - 1, size - 1, (40, 190, 90, 70))
    for edge in range(2):
        c.rect(edge, edge, size - 1 - edge, edge, (40, 200, 100, 255))
        c.rect(edge, size - 1 - edge, size - 1 - edge, size - 1 - edge, (40, 200, 100, 255))
        c.rect(edge, edge, edge, size - 1 - edge, (40, 200, 100, 255))
        c.rect(size - 1 - edge, edge, size - 1 - edge, size - 1 - edge, (40, 200, 100, 255))
    c.rect(28, 16, 35, 47, (240, 250, 240, 230))
    c.rect(16, 28, 47, 35, (240, 250, 240, 230))
    c.save(FOLDER, "survivor_zone", size, size, (), "Survivor safe zone: editor picture, the zone's size.", MAKER)


if __name__ == "__main__":
    survivor_sheet()
    gore()
    rescue_puff()
    safe_zone()
