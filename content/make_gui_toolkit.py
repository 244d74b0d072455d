#!/usr/bin/env python3
"""Writes the second widget toolkit's pictures under Bin/Graphics/GUI: nine-slice borders
(cells without gaps, frames 0-8 in reading order), the window's close icon, the check and
radio icons (frame 0 off, 1 on), the scroll bar's arrows (up, down, left, right) and the
combo box's drop icon. Borders are drawn in light greys so that a control's colour tints
them.

Run from anywhere: python3 content/make_gui_toolkit.py
"""
import os

from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
GUI = os.path.join(HERE, "Bin", "Graphics", "GUI")
CLEAR = (0, 0, 0, 0)


def border(cell, edge, fill, inner=None):
    """A 3 x 3 grid of cells: a one-pixel edge round the outside, an optional inner line
    one pixel in, and the fill everywhere else."""
    size = cell * 3
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                row.append(edge)
            elif inner and cell > 2 and (x in (1, size - 2) or y in (1, size - 2)):
                row.append(inner)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def icons(frames, size):
    """Frames side by side, each drawn by a function of (x, y) giving a colour or None."""
    rows = [[CLEAR] * (size * len(frames)) for _ in range(size)]
    for i, shape in enumerate(frames):
        for y in range(size):
            for x in range(size):
                colour = shape(x, y)
                if colour:
                    rows[y][i * size + x] = colour
    return rows


def save(name, rows):
    write_png(os.path.join(GUI, name), len(rows[0]), len(rows), rows)


WHITE = (255, 255, 255, 255)
LIGHT = (220, 220, 225, 255)
MID = (150, 150, 160, 255)
DARK = (40, 40, 46, 230)
SHADE = (70, 70, 78, 240)


def check_box(on):
    def shape(x, y):
        if x in (0, 11) or y in (0, 11):
            return LIGHT
        if on and (x - y in (0, 1) and 3 <= x <= 8 and 3 <= y <= 8 or x + y in (11, 12) and 3 <= x <= 8):
            return WHITE
        return DARK
    return shape


def radio(on):
    def shape(x, y):
        d = (x - 5.5) ** 2 + (y - 5.5) ** 2
        if 22 <= d <= 34:
            return LIGHT
        if d < 22:
            return WHITE if on and d < 7 else DARK
        return None
    return shape


def arrow(direction):
    def shape(x, y):
        along, across = {"up": (y, x), "down": (7 - y, x), "left": (x, y), "right": (7 - x, y)}[direction]
        return WHITE if 1 <= along <= 5 and abs(across - 3.5) <= along / 2 else None
    return shape


def close_icon(x, y):
    if x in (0, 9) or y in (0, 9):
        return LIGHT
    return WHITE if x == y or x + y == 9 else (120, 30, 30, 255)


def drop_icon(x, y):
    return WHITE if 2 <= y <= 5 and abs(x - 3.5) <= (5 - y) + 0.5 else None


def main():
    save("Window/Border.png", border(7, LIGHT, DARK, MID))
    save("Window/Close.png", icons([close_icon], 10))
    save("Button/Border.png", border(1, LIGHT, SHADE))
    save("Button/Border_Pressed.png", border(1, MID, DARK))
    save("Button/Check.png", icons([check_box(False), check_box(True)], 12))
    save("Button/Radio.png", icons([radio(False), radio(True)], 12))
    save("Panel/Border.png", border(3, LIGHT, DARK))
    save("Scrollbar/Border.png", border(3, MID, DARK))
    save("Scrollbar/Bar_Border.png", border(3, WHITE, LIGHT, MID))
    save("Scrollbar/Button_Background.png", border(3, LIGHT, SHADE))
    save("Scrollbar/Button_Background_Pressed.png", border(3, MID, DARK))
    save("Scrollbar/Button.png", icons([arrow("up"), arrow("down"), arrow("left"), arrow("right")], 8))
    save("Textbox/Border.png", border(3, LIGHT, (20, 20, 24, 240)))
    save("ListView/Border.png", border(3, LIGHT, DARK))
    save("ListView/Header_Border.png", border(3, LIGHT, SHADE))
    save("ListView/Selection_Border.png", border(3, WHITE, (64, 159, 255, 90)))
    save("Tabber/Border.png", border(3, LIGHT, DARK))
    save("Tabber/tab_Border.png", border(3, LIGHT, SHADE))
    save("ComboBox/Border.png", border(3, LIGHT, SHADE))
    save("ComboBox/Icon.png", icons([drop_icon], 8))
    save("Slider/Border.png", border(1, MID, DARK))
    save("Slider/Bar_Border.png", border(2, WHITE, LIGHT))


if __name__ == "__main__":
    main()
