#!/usr/bin/env python3
"""Writes the shipped country database and the flag images.

The game ships no outside data: its "Bin/Config/GeoIP/GeoIP.dat" is a one-node tree that
answers "no country" for every address (the game then uses the system's country file when
one is installed). Each country code gets a 16 x 11 flag: stripes where the country's flag
is plain stripes, else a badge with the code.

Run from anywhere: python3 content/make_geoip_content.py
"""
import os

from geoip_tree import country_codes, country_database
from glyphs import glyph_rows
from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WIDTH, HEIGHT = 16, 11

RED = (206, 17, 38)
WHITE = (255, 255, 255)
BLUE = (0, 56, 147)
GREEN = (0, 146, 70)
YELLOW = (252, 209, 22)
BLACK = (0, 0, 0)
ORANGE = (255, 130, 0)
SKY = (108, 172, 228)

# (direction, colours, relative widths): horizontal stripes top to bottom, vertical left to right.
STRIPES = {
    "AM": ("h", [RED, BLUE, ORANGE]), "AT": ("h", [RED, WHITE, RED]), "BE": ("v", [BLACK, YELLOW, RED]),
    "BG": ("h", [WHITE, GREEN, RED]), "BO": ("h", [RED, YELLOW, GREEN]), "CI": ("v", [ORANGE, WHITE, GREEN]),
    "CO": ("h", [YELLOW, BLUE, RED], [2, 1, 1]), "DE": ("h", [BLACK, RED, YELLOW]),
    "EE": ("h", [BLUE, BLACK, WHITE]), "FR": ("v", [BLUE, WHITE, RED]), "GA": ("h", [GREEN, YELLOW, BLUE]),
    "GN": ("v", [RED, YELLOW, GREEN]), "HU": ("h", [RED, WHITE, GREEN]), "ID": ("h", [RED, WHITE]),
    "IE": ("v", [GREEN, WHITE, ORANGE]), "IT": ("v", [GREEN, WHITE, RED]), "LT": ("h", [YELLOW, GREEN, RED]),
    "LU": ("h", [RED, WHITE, SKY]), "LV": ("h", [RED, WHITE, RED], [2, 1, 2]), "MC": ("h", [RED, WHITE]),
    "ML": ("v", [GREEN, YELLOW, RED]), "NG": ("v", [GREEN, WHITE, GREEN]), "NL": ("h", [RED, WHITE, BLUE]),
    "PE": ("v", [RED, WHITE, RED]), "PL": ("h", [WHITE, RED]), "RO": ("v", [BLUE, YELLOW, RED]),
    "RU": ("h", [WHITE, BLUE, RED]), "SL": ("h", [GREEN, WHITE, BLUE]), "TD": ("v", [BLUE, YELLOW, RED]),
    "UA": ("h", [BLUE, YELLOW]), "YE": ("h", [RED, WHITE, BLACK]), "BW": ("h", [SKY, BLACK, SKY], [3, 1, 3]),
    "GM": ("h", [RED, BLUE, GREEN]), "SY": ("h", [RED, WHITE, BLACK]), "TH": ("h", [RED, WHITE, BLUE, WHITE, RED], [1, 1, 2, 1, 1]),
}


def bands(total, weights):
    """Pixel extents of bands with the given weights, filling total exactly."""
    edges = [round(total * sum(weights[:i]) / sum(weights)) for i in range(len(weights) + 1)]
    return list(zip(edges, edges[1:]))


def striped(direction, colours, weights=None):
    weights = weights or [1] * len(colours)
    pixels = [[None] * WIDTH for _ in range(HEIGHT)]
    extent = HEIGHT if direction == "h" else WIDTH
    for colour, (start, end) in zip(colours, bands(extent, weights)):
        for i in range(start, end):
            for j in range(WIDTH if direction == "h" else HEIGHT):
                y, x = (i, j) if direction == "h" else (j, i)
                pixels[y][x] = colour + (255,)
    return pixels


def badge(code):
    """A grey plate with a dark border and the code in the game's own glyphs."""
    plate, border, ink = (200, 200, 200, 255), (70, 70, 70, 255), (20, 20, 20, 255)
    pixels = [[border if x in (0, WIDTH - 1) or y in (0, HEIGHT - 1) else plate for x in range(WIDTH)]
              for y in range(HEIGHT)]
    glyphs = [glyph_rows(c) for c in code]
    widths = [max(len(row) for row in g) for g in glyphs]
    x = (WIDTH - (sum(widths) + len(widths) - 1)) // 2
    for rows, width in zip(glyphs, widths):
        for y, row in enumerate(rows[:7]):
            for dx, c in enumerate(row):
                if c == "#":
                    pixels[2 + y][x + dx] = ink
        x += width + 1
    return pixels


def main():
    codes = country_codes(os.path.join(ROOT, "net", "geoip_tables.cpp"))
    flags = os.path.join(HERE, "Bin", "Graphics", "GeoIP", "Flags")
    for code in codes:
        if code == "--":
            continue  # "no country" has no flag
        stripes = STRIPES.get(code)
        pixels = striped(*stripes) if stripes else badge(code)
        write_png(os.path.join(flags, code + ".png"), WIDTH, HEIGHT, pixels)
    database = os.path.join(HERE, "Bin", "Config", "GeoIP", "GeoIP.dat")
    os.makedirs(os.path.dirname(database), exist_ok=True)
    with open(database, "wb") as f:
        f.write(country_database([]))


if __name__ == "__main__":
    main()
