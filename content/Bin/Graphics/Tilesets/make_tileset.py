#!/usr/bin/env python3
"""Writes the yard tileset "yard.png": sixteen 16 x 16 tiles in two rows of eight.

Frames: 0 grass, 1 grass tuft, 2 dirt, 3 wooden floor, 4 water, 5 sand, 6 paving, 7 flowers,
8 brick wall, 9 crate, 10 bush, 11 rock, 12 puddle, 13 plank wall, 14 hatch, 15 the solid
collision shape (every pixel opaque). Run from anywhere: python3 make_tileset.py
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", ".."))
from png_writer import write_png  # noqa: E402
SIZE = 16
COLUMNS, ROWS = 8, 2


def shade(colour, amount):
    return tuple(max(0, min(255, c + amount)) for c in colour[:3]) + (255,)


def speckled(rng, base, spread):
    return [[shade(base, rng.randint(-spread, spread)) for _ in range(SIZE)] for _ in range(SIZE)]


def grass(rng):
    return speckled(rng, (70, 140, 60), 14)


def grass_tuft(rng):
    tile = grass(rng)
    for x in range(5, 11):
        for y in range(6, 11 - abs(x - 8) // 2):
            tile[y][x] = (40, 110 + x * 3, 40, 255)
    return tile


def dirt(rng):
    return speckled(rng, (130, 95, 60), 16)


def floor(rng):
    tile = speckled(rng, (150, 110, 70), 6)
    for y in range(SIZE):
        for x in range(SIZE):
            if y % 4 == 3 or (x + (y // 4) * 5) % 16 == 0:
                tile[y][x] = (95, 65, 40, 255)
    return tile


def water(rng):
    tile = speckled(rng, (50, 90, 170), 8)
    for x in range(SIZE):
        for row in (4, 11):
            y = row + (1 if (x // 3) % 2 else 0)
            tile[y][x] = (150, 190, 230, 255)
    return tile


def sand(rng):
    return speckled(rng, (210, 190, 130), 12)


def paving(rng):
    tile = speckled(rng, (150, 150, 145), 10)
    for y in range(SIZE):
        for x in range(SIZE):
            if x % 8 == 7 or y % 8 == 7:
                tile[y][x] = (100, 100, 95, 255)
    return tile


def flowers(rng):
    tile = grass(rng)
    for _ in range(6):
        x, y = rng.randint(1, 14), rng.randint(1, 14)
        colour = rng.choice([(230, 70, 70, 255), (240, 220, 80, 255), (240, 240, 240, 255)])
        for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
            tile[y + dy][x + dx] = colour
    return tile


def bricks(rng):
    tile = speckled(rng, (150, 60, 45), 12)
    for y in range(SIZE):
        for x in range(SIZE):
            offset = 4 if (y // 4) % 2 else 0
            if y % 4 == 3 or (x + offset) % 8 == 7:
                tile[y][x] = (200, 190, 175, 255)
    return tile


def crate(rng):
    tile = speckled(rng, (170, 120, 60), 8)
    for y in range(SIZE):
        for x in range(SIZE):
            if x in (0, 15) or y in (0, 15) or x == y or x == 15 - y:
                tile[y][x] = (90, 60, 30, 255)
    return tile


def blob(rng, ground, colour, radius):
    tile = ground(rng)
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - 7.5) ** 2 + (y - 8) ** 2 <= radius ** 2 + rng.randint(-6, 6):
                tile[y][x] = shade(colour, rng.randint(-18, 18))
    return tile


def planks(rng):
    tile = speckled(rng, (120, 80, 45), 8)
    for y in range(SIZE):
        for x in range(SIZE):
            if x % 4 == 0:
                tile[y][x] = (70, 45, 25, 255)
    return tile


def hatch(rng):
    tile = paving(rng)
    for y in range(3, 13):
        for x in range(3, 13):
            tile[y][x] = (60, 60, 65, 255) if (x + y) % 3 else (90, 90, 95, 255)
    return tile


def solid(rng):
    return [[(255, 255, 255, 255)] * SIZE for _ in range(SIZE)]


TILES = [grass, grass_tuft, dirt, floor, water, sand, paving, flowers,
         bricks, crate,
         lambda rng: blob(rng, grass, (40, 100, 40), 6),
         lambda rng: blob(rng, grass, (120, 120, 125), 5),
         lambda rng: blob(rng, dirt, (70, 100, 150), 5),
         planks, hatch, solid]


def main():
    rng = random.Random(1234)
    width, height = COLUMNS * SIZE, ROWS * SIZE
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for index, make in enumerate(TILES):
        tile = make(rng)
        left, top = (index % COLUMNS) * SIZE, (index // COLUMNS) * SIZE
        for y in range(SIZE):
            pixels[top + y][left:left + SIZE] = tile[y]
    write_png(os.path.join(HERE, "yard.png"), width, height, pixels)


if __name__ == "__main__":
    main()
