#!/usr/bin/env python3
"""Draws the map editor's icons, all 16 x 16:
- "folder.png" and "file.png" for the object palette and the data-file tree;
- "toolbar/0.png" to "toolbar/26.png", one per tool-bar button (the gaps are blank);
- the menu icons in "menu/".

Run from anywhere: python3 content/Bin/Graphics/Editor/make_editor_icons.py
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2]))
from png_writer import write_png  # noqa: E402

SIZE = 16
CLEAR = (0, 0, 0, 0)
INK = (40, 40, 48, 255)
PAPER = (250, 250, 244, 255)
FOLDER = (232, 184, 72, 255)
BLUE = (60, 110, 200, 255)
GREEN = (60, 170, 70, 255)
RED = (210, 50, 50, 255)
GREY = (150, 150, 160, 255)
DIGITS = {  # 3 x 5, one string of three bits a row
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "111", "001", "111"],
}


def icon():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(pixels, x0, y0, x1, y1, colour):
    """Fills x0..x1, y0..y1 inclusive."""
    for y in range(max(0, y0), min(SIZE, y1 + 1)):
        for x in range(max(0, x0), min(SIZE, x1 + 1)):
            pixels[y][x] = colour


def frame(pixels, x0, y0, x1, y1, colour):
    rect(pixels, x0, y0, x1, y0, colour)
    rect(pixels, x0, y1, x1, y1, colour)
    rect(pixels, x0, y0, x0, y1, colour)
    rect(pixels, x1, y0, x1, y1, colour)


def line(pixels, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour


def digit(pixels, char, x0, y0, colour):
    for row, bits in enumerate(DIGITS[char]):
        for col, bit in enumerate(bits):
            if bit == "1":
                pixels[y0 + row][x0 + col] = colour


def page(lines=True):
    p = icon()
    rect(p, 3, 1, 12, 14, PAPER)
    frame(p, 3, 1, 12, 14, INK)
    if lines:
        for y in (4, 7, 10):
            rect(p, 5, y, 10, y, GREY)
    return p


def folder():
    p = icon()
    rect(p, 1, 3, 6, 4, FOLDER)
    rect(p, 1, 5, 14, 13, FOLDER)
    frame(p, 1, 5, 14, 13, INK)
    return p


def disk():
    p = icon()
    rect(p, 2, 2, 13, 13, BLUE)
    rect(p, 5, 2, 10, 6, PAPER)
    rect(p, 4, 9, 11, 13, GREY)
    frame(p, 2, 2, 13, 13, INK)
    return p


def save_as():
    p = disk()
    line(p, 9, 14, 15, 8, RED)
    return p


def tiles():
    p = icon()
    for ty in range(2):
        for tx in range(2):
            colour = GREEN if (tx + ty) % 2 == 0 else (130, 95, 60, 255)
            rect(p, 2 + tx * 6, 2 + ty * 6, 7 + tx * 6, 7 + ty * 6, colour)
    frame(p, 1, 1, 14, 14, INK)
    return p


def collision():
    p = icon()
    rect(p, 2, 2, 13, 13, (111, 49, 152, 255))
    line(p, 2, 13, 13, 2, PAPER)
    frame(p, 2, 2, 13, 13, INK)
    return p


def crate():
    p = icon()
    rect(p, 2, 4, 13, 13, (170, 120, 70, 255))
    frame(p, 2, 4, 13, 13, INK)
    line(p, 2, 4, 13, 13, INK)
    line(p, 2, 13, 13, 4, INK)
    return p


def layer(number):
    p = icon()
    rect(p, 4, 1, 14, 8, GREY)
    frame(p, 4, 1, 14, 8, INK)
    rect(p, 1, 5, 11, 14, PAPER)
    frame(p, 1, 5, 11, 14, INK)
    digit(p, str(number), 5, 7, BLUE)
    return p


def select():
    p = icon()
    for i in range(2, 14, 2):
        for x, y in ((i, 2), (i, 13), (2, i), (13, i)):
            p[y][x] = INK
    return p


def brush():
    p = icon()
    line(p, 13, 1, 7, 8, (140, 90, 40, 255))
    line(p, 14, 2, 8, 9, (140, 90, 40, 255))
    rect(p, 3, 9, 7, 13, BLUE)
    rect(p, 2, 13, 4, 14, BLUE)
    return p


def bucket():
    p = icon()
    rect(p, 3, 6, 11, 13, GREY)
    frame(p, 3, 6, 11, 13, INK)
    rect(p, 4, 6, 10, 8, BLUE)
    rect(p, 12, 8, 13, 12, BLUE)
    return p


def properties(base):
    p = base()
    rect(p, 8, 8, 15, 15, PAPER)
    frame(p, 8, 8, 15, 15, INK)
    for y in (10, 12):
        rect(p, 10, y, 13, y, INK)
    return p


def delete():
    p = crate()
    line(p, 1, 1, 14, 14, RED)
    line(p, 2, 1, 15, 14, RED)
    line(p, 14, 1, 1, 14, RED)
    line(p, 15, 1, 2, 14, RED)
    return p


def zones():
    p = icon()
    rect(p, 1, 1, 7, 7, (230, 80, 80, 180))
    rect(p, 8, 1, 14, 7, (80, 200, 80, 180))
    rect(p, 1, 8, 14, 14, (80, 120, 230, 180))
    frame(p, 1, 1, 14, 14, INK)
    return p


def bulb():
    p = icon()
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - 7.5) ** 2 + (y - 6) ** 2 <= 22:
                p[y][x] = (250, 220, 80, 255)
    rect(p, 5, 11, 10, 14, GREY)
    return p


def play():
    p = icon()
    for y in range(2, 14):
        reach = 3 + (6 - abs(y - 7.5)) * 1.6
        rect(p, 4, y, int(reach) + 3, y, GREEN)
    return p


def build():
    p = icon()
    rect(p, 2, 6, 13, 13, (170, 120, 70, 255))
    frame(p, 2, 6, 13, 13, INK)
    rect(p, 6, 2, 9, 8, BLUE)
    return p


def blank():
    return icon()


TOOLBAR = [
    page, folder, disk, blank,
    tiles, collision, crate, blank,
    lambda: layer(1), lambda: layer(2), lambda: layer(3), lambda: layer(4), lambda: layer(5), blank,
    select, brush, bucket, blank,
    lambda: properties(page), blank,
    lambda: properties(crate), delete, blank,
    zones, bulb, blank,
    play,
]

MENU = {
    "new": page,
    "open": folder,
    "save": disk,
    "saveas": save_as,
    "play": play,
    "layer": lambda: layer(1),
    "tilemap": tiles,
    "collision": collision,
    "object_properties": lambda: properties(crate),
    "select": select,
    "paint": brush,
    "fill": bucket,
    "object_delete": delete,
    "map_properties": lambda: properties(page),
    "zone": zones,
    "about": bulb,
    "build": build,
}


def main():
    write_png(str(HERE / "folder.png"), SIZE, SIZE, folder())
    write_png(str(HERE / "file.png"), SIZE, SIZE, page())
    for index, draw in enumerate(TOOLBAR):
        write_png(str(HERE / "toolbar" / f"{index}.png"), SIZE, SIZE, draw())
    for name, draw in MENU.items():
        write_png(str(HERE / "menu" / f"{name}.png"), SIZE, SIZE, draw())


if __name__ == "__main__":
    main()
