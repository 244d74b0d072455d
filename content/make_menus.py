#!/usr/bin/env python3
"""Writes the intro images, the main menu's background, the title logo and the menu widgets'
pictures, drawn from simple shapes: a dusk gradient with a row of dead trees, block-letter
titles, and nine-slice panels cut into cells with a one-pixel gap after each.

Run from anywhere: python3 content/make_menus.py
"""
import math
import os
import random

from glyphs import GLYPHS
from png_writer import write_png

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


CLEAR = (0, 0, 0, 0)

# The logo: the word in the glyph shapes at four times their size, a blood-red gradient
# with a dark outline, a drop shadow and drips, and a thin rule under it. 200 x 56 at full
# size fits the in-game menu's top-left corner; the title screen shows it at half size,
# where each glyph pixel is still two screen pixels.
LOGO_WIDTH, LOGO_HEIGHT = 200, 56
LOGO_SCALE = 4
LOGO_WORD = "DROVASK"


def logo():
    rows = transparent(LOGO_WIDTH, LOGO_HEIGHT)
    ink = set()
    advance = (5 + 1) * LOGO_SCALE
    width = advance * len(LOGO_WORD) - LOGO_SCALE
    x0, y0 = (LOGO_WIDTH - width) // 2, 4
    for n, char in enumerate(LOGO_WORD):
        for gy, line in enumerate(GLYPHS[char]):
            for gx, c in enumerate(line):
                if c != "#":
                    continue
                for sy in range(LOGO_SCALE):
                    for sx in range(LOGO_SCALE):
                        ink.add((x0 + n * advance + gx * LOGO_SCALE + sx, y0 + gy * LOGO_SCALE + sy))
    letters_bottom = y0 + 7 * LOGO_SCALE
    drips = random.Random(11)
    for x in sorted({x for x, y in ink if (x, letters_bottom - 1) in ink}):
        if drips.random() < 0.18:
            for y in range(letters_bottom, letters_bottom + drips.randint(3, 11)):
                ink.add((x, y))
    for x, y in ink:
        t = (y - y0) / (letters_bottom + 10 - y0)
        rows[y][x] = (int(235 - 120 * t), int(45 - 35 * t), int(30 - 20 * t), 255)
    outline = {(x + dx, y + dy) for x, y in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - ink
    shadow = {(x + dx, y + dy) for x, y in ink | outline for dx, dy in ((1, 2), (2, 2), (2, 1))} - ink - outline
    for points, colour in ((outline, (18, 4, 4, 255)), (shadow, (0, 0, 0, 110))):
        for x, y in points:
            if 0 <= x < LOGO_WIDTH and 0 <= y < LOGO_HEIGHT:
                rows[y][x] = colour
    rule_y = LOGO_HEIGHT - 4
    for x in range(x0, x0 + width):
        rows[rule_y][x] = (150, 140, 130, 200)
    return rows


# Panels: (cell width, cell height, border colour, fill colour, corner radius).
PANELS = {
    "button.png": (2, 2, (78, 78, 92, 255), (26, 26, 32, 220), 1),
    "button_active.png": (2, 2, (112, 154, 209, 255), (38, 50, 70, 235), 1),
    "button_press.png": (2, 2, (255, 194, 14, 255), (92, 66, 16, 240), 1),
    "box_active.png": (8, 8, (86, 86, 100, 255), (18, 18, 24, 225), 3),
    "box_inactive.png": (8, 8, (112, 154, 209, 255), (28, 34, 46, 235), 3),
    "input_inactive.png": (2, 2, (64, 64, 74, 255), (10, 10, 12, 230), 0),
    "input_active.png": (2, 2, (112, 154, 209, 255), (12, 16, 24, 240), 0),
    "slider.png": (2, 2, (70, 70, 80, 255), (205, 205, 215, 255), 1),
    "progress_border.png": (2, 2, (120, 120, 120, 255), (14, 14, 16, 230), 0),
    "combo_box.png": (13, 12, (64, 64, 74, 255), (10, 10, 12, 230), 2),
}


def rounded_panel(width, height, border, fill, radius):
    """A width x height panel with a one-pixel border and its corners cut round."""
    rows = [[CLEAR] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            cx = min(x, width - 1 - x)
            cy = min(y, height - 1 - y)
            if cx < radius and cy < radius:
                d = math.hypot(radius - cx - 0.5, radius - cy - 0.5)
                if d > radius:
                    continue
                rows[y][x] = border if d > radius - 1 else fill
            else:
                rows[y][x] = border if cx == 0 or cy == 0 else fill
    return rows


def cells(frames, cell_w, cell_h, columns):
    """Frames (each cell_h rows of cell_w pixels) laid out in a sheet, a gap after each cell."""
    rows_of_cells = (len(frames) + columns - 1) // columns
    sheet = [[CLEAR] * (columns * (cell_w + 1)) for _ in range(rows_of_cells * (cell_h + 1))]
    for n, frame in enumerate(frames):
        ox, oy = (n % columns) * (cell_w + 1), (n // columns) * (cell_h + 1)
        for y in range(cell_h):
            for x in range(cell_w):
                sheet[oy + y][ox + x] = frame[y][x]
    return sheet


def nine_slice(cell_w, cell_h, border, fill, radius):
    whole = rounded_panel(3 * cell_w, 3 * cell_h, border, fill, radius)
    frames = []
    for cy in range(3):
        for cx in range(3):
            frames.append([row[cx * cell_w:(cx + 1) * cell_w] for row in whole[cy * cell_h:(cy + 1) * cell_h]])
    return cells(frames, cell_w, cell_h, 3)


def shape_frame(shape, colours):
    return [[colours[c] for c in line] for line in shape]


def write_sheet(name, sheet):
    write_png(os.path.join(MENUS, "Main", name), len(sheet[0]), len(sheet), sheet)


def write_widgets():
    for name, (cell_w, cell_h, border, fill, radius) in PANELS.items():
        write_sheet(name, nine_slice(cell_w, cell_h, border, fill, radius))

    # The menu cursor: a pointer aimed right, drawn to the left of its point.
    cursor = [
        "##.......",
        "#o##.....",
        "#ooo##...",
        "#ooooo##.",
        "#ooooooo#",
        "#ooooo##.",
        "#ooo##...",
        "#o##.....",
        "##.......",
    ]
    write_sheet("cursor.png", shape_frame(cursor, {"#": (20, 20, 24, 255), "o": (255, 194, 14, 255), ".": CLEAR}))

    ring = rounded_panel(12, 12, (150, 150, 165, 255), (16, 16, 20, 230), 6)
    dot = [row[:] for row in ring]
    for y in range(4, 8):
        for x in range(4, 8):
            if math.hypot(x - 5.5, y - 5.5) < 2.3:
                dot[y][x] = (255, 194, 14, 255)
    write_sheet("radio_button.png", cells([ring, dot], 12, 12, 2))

    box = rounded_panel(20, 20, (150, 150, 165, 255), (16, 16, 20, 230), 2)
    ticked = [row[:] for row in box]
    for x in range(5, 16):
        y = 11 + (x - 5) if x < 8 else 14 - (x - 8)
        for t in (0, 1):
            if 0 <= y + t < 20:
                ticked[y + t][x] = (120, 220, 90, 255)
    write_sheet("tickbox.png", cells([box, ticked], 20, 20, 2))

    plus = []
    for colour in ((150, 150, 165, 255), (255, 194, 14, 255)):
        frame = rounded_panel(11, 11, colour, (16, 16, 20, 230), 2)
        for i in range(3, 8):
            frame[5][i] = colour
            frame[i][5] = colour
        plus.append(frame)
    write_sheet("plus_button.png", cells(plus, 11, 11, 2))

    # The chooser's arrow points left; the right one is drawn mirrored.
    arrow = [
        "............",
        "............",
        "......##....",
        ".....#o#....",
        "....#oo#....",
        "...#ooo#....",
        "..#oooo#....",
        "...#ooo#....",
        "....#oo#....",
        ".....#o#....",
        "......##....",
        "............",
        "............",
    ]
    frames = [shape_frame(arrow, {"#": (20, 20, 24, 255), "o": colour, ".": CLEAR})
              for colour in ((150, 150, 165, 255), (255, 194, 14, 255))]
    write_sheet("arrows.png", cells(frames, 12, 13, 2))


def main():
    background = dusk(320, 240, (38, 20, 46), (150, 70, 40), 1)
    write_png(os.path.join(MENUS, "Main", "bg_1.png"), 320, 240, background)
    write_png(os.path.join(MENUS, "Main", "Title.png"), LOGO_WIDTH, LOGO_HEIGHT, logo())
    write_widgets()

    for n, (caption, top, bottom) in enumerate([("DROVASK", (10, 10, 16), (60, 20, 20)),
                                                  ("PRESENTS", (16, 12, 8), (70, 50, 20))]):
        picture = dusk(320, 240, top, bottom, n + 3)
        stamp_text(picture, caption, (320 - text_width(caption, 4)) // 2, 90, 4, (230, 220, 200, 255))
        write_png(os.path.join(MENUS, "Intro", "%d.png" % n), 320, 240, picture)


if __name__ == "__main__":
    main()
