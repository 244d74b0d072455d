#!/usr/bin/env python3
"""Writes the intro images and the main menu's background and title, drawn from simple
shapes: a dusk gradient with a row of dead trees, and block-letter titles.

Run from anywhere: python3 content/make_menus.py
"""
import math
import os

from make_graphics import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
MENUS = os.path.join(HERE, "Bin", "Graphics", "Menus")

LETTERS = {
    "D": ["###.", "#..#", "#..#", "#..#", "###."],
    "R": ["###.", "#..#", "###.", "#.#.", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", ".##."],
    "V": ["#..#", "#..#", "#..#", ".##.", ".#.."],
    "A": [".##.", "#..#", "####", "#..#", "#..#"],
    "S": [".###", "#...", ".##.", "...#", "###."],
    "K": ["#..#", "#.#.", "##..", "#.#.", "#..#"],
    "P": ["###.", "#..#", "###.", "#...", "#..."],
    "E": ["####", "#...", "###.", "#...", "####"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    " ": ["..", "..", "..", "..", ".."],
}


def dusk(width, height, top, bottom, seed):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        rows.append([colour + (255,) for _ in range(width)])
    ground = int(height * 0.8)
    for x in range(width):
        hill = ground + int(6 * math.sin(x / 23.0 + seed) + 4 * math.sin(x / 7.0 + seed * 2))
        for y in range(max(0, hill), height):
            rows[y][x] = (20, 24, 18, 255)
    for n in range(7):
        tx = (n * 53 + seed * 31) % width
        base = ground + int(6 * math.sin(tx / 23.0 + seed))
        for y in range(base - 40 - (n * 7) % 20, base):
            for dx in (0, 1):
                if 0 <= tx + dx < width:
                    rows[y][tx + dx] = (12, 12, 10, 255)
        for b in range(3):
            by = base - 20 - b * 9
            for d in range(1, 9 - b * 2):
                for side in (-1, 1):
                    x, y = tx + side * d, by - d // 2
                    if 0 <= x < width and 0 <= y < height:
                        rows[y][x] = (12, 12, 10, 255)
    return rows


def stamp_text(rows, text, x0, y0, scale, colour):
    x = x0
    for ch in text:
        shape = LETTERS[ch]
        for gy, line in enumerate(shape):
            for gx, c in enumerate(line):
                if c != "#":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        px, py = x + gx * scale + sx, y0 + gy * scale + sy
                        if 0 <= py < len(rows) and 0 <= px < len(rows[0]):
                            rows[py][px] = colour
        x += (len(shape[0]) + 1) * scale


def text_width(text, scale):
    return sum((len(LETTERS[ch][0]) + 1) * scale for ch in text) - scale


def transparent(width, height):
    return [[(255, 0, 255, 0) for _ in range(width)] for _ in range(height)]


def main():
    background = dusk(320, 240, (38, 20, 46), (150, 70, 40), 1)
    write_png(os.path.join(MENUS, "Main", "bg_1.png"), 320, 240, background)

    title = transparent(200, 40)
    stamp_text(title, "DROVASK", (200 - text_width("DROVASK", 5)) // 2, 7, 5, (200, 30, 20, 255))
    write_png(os.path.join(MENUS, "Main", "Title.png"), 200, 40, title)

    for n, (caption, top, bottom) in enumerate([("DROVASK", (10, 10, 16), (60, 20, 20)),
                                                  ("PRESENTS", (16, 12, 8), (70, 50, 20))]):
        picture = dusk(320, 240, top, bottom, n + 3)
        stamp_text(picture, caption, (320 - text_width(caption, 4)) // 2, 90, 4, (230, 220, 200, 255))
        write_png(os.path.join(MENUS, "Intro", "%d.png" % n), 320, 240, picture)


if __name__ == "__main__":
    main()
