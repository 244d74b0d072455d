#!/usr/bin/env python3
"""Writes the HUD's pictures: the bars and icons of the participants' panels, the score and
objective panels, the compass pip, the message box, the chat window's frame and scroll bar,
the in-game menu's background, the loading screens and the achievement cards' pictures.
Simple shapes in the participants' colours; nine-slice panels are 3 x 3 cells.

Run from anywhere: python3 content/make_hud.py
"""
import os

from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
HUD = os.path.join(HERE, "Bin", "Graphics", "HUD")
CLEAR = (0, 0, 0, 0)
# The participants' colours, then the survivors' grey.
COLOURS = [(214, 65, 33), (51, 153, 236), (132, 223, 64), (255, 225, 53), (200, 200, 200)]


def canvas(width, height, fill=CLEAR):
    return [[fill] * width for _ in range(height)]


def rect(pixels, x, y, w, h, colour):
    for yy in range(max(0, y), min(len(pixels), y + h)):
        for xx in range(max(0, x), min(len(pixels[0]), x + w)):
            pixels[yy][xx] = colour


def disc(pixels, cx, cy, r, colour):
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                pixels[y][x] = colour


def save(relative, pixels):
    write_png(os.path.join(HUD, relative), len(pixels[0]), len(pixels), pixels)


def write_ini(relative, comment, png_relative, frame_w, frame_h):
    url = "pak::Bin\\Graphics\\HUD\\" + png_relative.replace("/", "\\")
    lines = [f"; {comment}", "; Made by content/make_hud.py; edit the generator, not this file.", "",
             "[Image]", f"URL={url}", f"FrameWidth={frame_w}", f"FrameHeight={frame_h}"]
    with open(os.path.join(HUD, relative), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def nine_slice(border, fill, cell=3):
    """A 3 x 3 grid of cells: the outer ring in the border colour, the middle filled."""
    pixels = canvas(3 * cell, 3 * cell, fill)
    rect(pixels, 0, 0, 3 * cell, 1, border)
    rect(pixels, 0, 3 * cell - 1, 3 * cell, 1, border)
    rect(pixels, 0, 0, 1, 3 * cell, border)
    rect(pixels, 3 * cell - 1, 0, 1, 3 * cell, border)
    return pixels


def write_panels():
    # Bars: left end, middle, right end, 4 x 9 each; the border strip 4 x 3 each.
    bar = canvas(12, 9)
    for frame in range(3):
        rect(bar, frame * 4, 1, 4, 7, (40, 40, 40, 255))
        rect(bar, frame * 4, 1, 4, 1, (120, 120, 120, 255))
        rect(bar, frame * 4, 7, 4, 1, (120, 120, 120, 255))
    rect(bar, 0, 1, 1, 7, (120, 120, 120, 255))
    rect(bar, 11, 1, 1, 7, (120, 120, 120, 255))
    save("health_bar.png", bar)
    border = canvas(12, 3, (120, 120, 120, 255))
    save("health_bar_border.png", border)

    # A figure of eight lying on its side, as tall as the digits beside it.
    infinite = canvas(11, 7)
    loops = ["...........", ".###...###.", "#...#.#...#", "#....#....#", "#...#.#...#", ".###...###.", "..........."]
    for y, row in enumerate(loops):
        for x, c in enumerate(row):
            if c == "#":
                infinite[y][x] = (255, 255, 255, 255)
    save("infinite_symbol.png", infinite)

    pip = canvas(7, 7)
    for y in range(7):
        half = y // 2
        rect(pip, 3 - half, y, 2 * half + 1, 1, (255, 255, 255, 255))
    save("player_compass_pip.png", pip)

    for name, size, inner in (("player_icons.png", 25, 9), ("player_icons_large.png", 48, 18)):
        icons = canvas(5 * size, size)
        for frame, (r, g, b) in enumerate(COLOURS):
            cell = canvas(size, size)
            disc(cell, size / 2, size / 2, inner, (r, g, b, 255))
            disc(cell, size / 2, size / 2 - inner / 3, inner / 3, (255, 255, 255, 255))
            for y in range(size):
                icons[y][frame * size:(frame + 1) * size] = cell[y]
        save(name, icons)

    icons = canvas(18, 9)
    heart = [".##.##..", "#######.", "#######.", ".#####..", "..###...", "...#...."]
    for y, row in enumerate(heart):
        for x, c in enumerate(row):
            if c == "#":
                icons[y + 1][x] = (220, 40, 40, 255)
    rect(icons, 10, 1, 7, 4, (200, 200, 200, 255))
    for y in range(5, 9):
        rect(icons, 10 + (y - 4), y, 7 - 2 * (y - 4), 1, (200, 200, 200, 255))
    save("hud_icons.png", icons)

    dead = canvas(40, 10, (0, 0, 0, 150))
    rect(dead, 0, 4, 40, 2, (200, 30, 30, 255))
    save("dead_text.png", dead)

    os.makedirs(os.path.join(HUD, "Weapon Icons"), exist_ok=True)
    empty = canvas(9, 9)
    rect(empty, 0, 0, 9, 1, (90, 90, 90, 255))
    rect(empty, 0, 8, 9, 1, (90, 90, 90, 255))
    rect(empty, 0, 0, 1, 9, (90, 90, 90, 255))
    rect(empty, 8, 0, 1, 9, (90, 90, 90, 255))
    save("Weapon Icons/none.png", empty)
    write_ini("Weapon Icons/none.ini", "The empty weapon slot.", "Weapon Icons/none.png", 9, 9)

    save("score_bg.png", nine_slice((90, 90, 90, 255), (0, 0, 0, 170)))
    save("score_bg_full.png", nine_slice((90, 90, 90, 255), (0, 0, 0, 230)))


def write_message_box():
    box = canvas(300, 60, (10, 10, 16, 220))
    rect(box, 0, 0, 300, 2, (150, 150, 170, 255))
    rect(box, 0, 58, 300, 2, (150, 150, 170, 255))
    rect(box, 0, 0, 2, 60, (150, 150, 170, 255))
    rect(box, 298, 0, 2, 60, (150, 150, 170, 255))
    save("Message Box/Background.png", box)
    arrow = canvas(9, 5)
    for y in range(5):
        rect(arrow, y, y, 9 - 2 * y, 1, (255, 255, 255, 255))
    save("Message Box/Next_Pip.png", arrow)
    close = canvas(7, 7)
    for i in range(7):
        close[i][i] = close[i][6 - i] = (255, 255, 255, 255)
    save("Message Box/Close_Pip.png", close)
    icons = canvas(4 * 48, 48)
    for frame in range(4):
        cell = canvas(48, 48)
        disc(cell, 24, 20, 12, COLOURS[frame] + (255,))
        rect(cell, 10, 34, 28, 12, COLOURS[frame] + (255,))
        for y in range(48):
            icons[y][frame * 48:(frame + 1) * 48] = cell[y]
    save("Message Box/Icons.png", icons)


def write_chat():
    os.makedirs(os.path.join(HUD, "Chat"), exist_ok=True)
    save("Chat/chat_border.png", nine_slice((120, 120, 120, 255), (0, 0, 0, 140)))
    write_ini("Chat/chat_border.ini", "The chat window's frame, a nine-slice panel.", "Chat/chat_border.png", 3, 3)
    bar = canvas(15, 5)
    rect(bar, 1, 1, 3, 3, (160, 160, 160, 255))
    rect(bar, 6, 0, 3, 5, (220, 220, 220, 255))
    rect(bar, 11, 1, 3, 3, (160, 160, 160, 255))
    save("Chat/scroll_bar.png", bar)
    write_ini("Chat/scroll_bar.ini", "The chat's scroll bar: top end, thumb, bottom end.", "Chat/scroll_bar.png", 5, 5)


def write_screens():
    menus = os.path.join(HERE, "Bin", "Graphics", "Menus")
    sub = canvas(64, 48)
    for y in range(48):
        for x in range(64):
            sub[y][x] = (20 + y, 10, 15, 200)
    write_png(os.path.join(menus, "Sub", "Background.png"), 64, 48, sub)
    tints = [(60, 20, 20), (20, 40, 60), (30, 50, 20), (60, 50, 20)]
    for n, (r, g, b) in enumerate(tints, start=1):
        screen = canvas(160, 120)
        for y in range(120):
            for x in range(160):
                shade = 0.4 + 0.6 * y / 119
                screen[y][x] = (int(r * shade), int(g * shade), int(b * shade), 255)
        for x in range(0, 160, 20):
            rect(screen, x + 8, 70 - (x % 3) * 6, 3, 50, (10, 10, 10, 255))
        write_png(os.path.join(menus, "Loading", f"loading_{n}.png"), 160, 120, screen)

    achievements = os.path.join(HERE, "Bin", "Graphics", "Achievements")
    locked = canvas(32, 32, (40, 40, 40, 255))
    rect(locked, 10, 14, 12, 10, (120, 120, 120, 255))
    rect(locked, 12, 8, 2, 6, (120, 120, 120, 255))
    rect(locked, 18, 8, 2, 6, (120, 120, 120, 255))
    rect(locked, 12, 8, 8, 2, (120, 120, 120, 255))
    write_png(os.path.join(achievements, "Locked.png"), 32, 32, locked)
    unlocked = canvas(32, 32, (40, 40, 40, 255))
    disc(unlocked, 16, 16, 11, (255, 216, 0, 255))
    disc(unlocked, 16, 16, 6, (40, 40, 40, 255))
    write_png(os.path.join(achievements, "Unlocked.png"), 32, 32, unlocked)
    hunter = canvas(32, 32, (40, 40, 40, 255))
    for i in range(6, 26):
        hunter[i][i] = hunter[i][31 - i] = (200, 30, 30, 255)
    disc(hunter, 16, 16, 4, (200, 30, 30, 255))
    write_png(os.path.join(achievements, "Hunter.png"), 32, 32, hunter)


if __name__ == "__main__":
    write_panels()
    write_message_box()
    write_chat()
    write_screens()
