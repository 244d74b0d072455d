#!/usr/bin/env python3
"""Draws the editor icons and effect images of the basic map objects, with their image INIs:
player starts (one frame per player number), markers, decals, inside and outside area
markers, sound sources, move zones, lights, weather, no-weather zones and the raindrop.

Run from anywhere: python3 content/Bin/Graphics/Objects/make_objects.py
"""
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2]))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
DIGITS = {  # 3 x 5, one string of three bits a row
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "I": ["111", "010", "010", "010", "111"],
    "O": ["111", "101", "101", "101", "111"],
}


def canvas(width, height):
    return [[CLEAR] * width for _ in range(height)]


def put(pixels, x, y, colour):
    if 0 <= y < len(pixels) and 0 <= x < len(pixels[0]):
        pixels[y][x] = colour


def disc(pixels, cx, cy, radius, colour, ox=0):
    for y in range(len(pixels)):
        for x in range(ox, len(pixels[0])):
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                pixels[y][x] = colour


def ring(pixels, cx, cy, radius, colour, ox=0, width=1.0):
    for y in range(len(pixels)):
        for x in range(ox, len(pixels[0])):
            if abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) <= width / 2:
                pixels[y][x] = colour


def rect(pixels, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(pixels, x, y, colour)


def glyph(pixels, char, x0, y0, scale, colour):
    for gy, row in enumerate(DIGITS[char]):
        for gx, bit in enumerate(row):
            if bit == "1":
                rect(pixels, x0 + gx * scale, y0 + gy * scale, x0 + gx * scale + scale - 1,
                     y0 + gy * scale + scale - 1, colour)


def save(folder, name, width, height, pixels, frame_w=None, frame_h=None, animations=(), comment=""):
    png = f"{name}.png"
    write_png(str(HERE / folder / png), width, height, pixels)
    url = "pak::Bin\\Graphics\\Objects\\" + "\\".join(folder.split("/")) + "\\" + png
    lines = [f"; {comment}", "; Made by Bin/Graphics/Objects/make_objects.py; edit the generator, not this file.", "",
             "[Image]", f"URL={url}", f"FrameWidth={frame_w or width}", f"FrameHeight={frame_h or height}"]
    if animations:
        lines += ["", "[Animations]"] + [f"Animation={a}" for a in animations]
    (HERE / folder / f"{name}.ini").write_text("\n".join(lines) + "\n")


def player_start():
    """Four 64 x 64 frames: a standing figure over a ring, with the player's number."""
    colours = [(60, 200, 60, 255), (60, 120, 230, 255), (230, 200, 40, 255), (220, 70, 200, 255)]
    pixels = canvas(64 * 4, 64)
    for frame, colour in enumerate(colours):
        ox = frame * 64
        ring(pixels, ox + 31, 52, 9, colour, ox, 1.6)
        disc(pixels, ox + 31, 24, 5, (230, 230, 230, 255), ox)
        rect(pixels, ox + 27, 30, ox + 35, 46, (200, 200, 200, 255))
        glyph(pixels, str(frame + 1), ox + 45, 6, 3, colour)
    save("Player Start", "Default", 64 * 4, 64, pixels, 64, 64, comment="Player start: one frame per player index.")


def marker():
    pixels = canvas(16, 16)
    rect(pixels, 3, 1, 4, 14, (220, 220, 220, 255))
    for y in range(1, 8):
        rect(pixels, 5, y, 5 + (7 - abs(y - 4) * 2), y, (230, 60, 60, 255))
    save("Marker", "Default", 16, 16, pixels, comment="Marker: a flag.")


def decals():
    pixels = canvas(16, 16)
    disc(pixels, 8, 8, 6.5, (120, 90, 60, 200))
    disc(pixels, 6, 6, 2.5, (150, 120, 80, 220))
    save("Decal", "Default", 16, 16, pixels, comment="Decal, parallax overlay and note: a splotch.")
    for name, char, colour in (("InsideMapMarker", "I", (40, 200, 90, 255)), ("OutsideMapMarker", "O", (220, 70, 50, 255))):
        pixels = canvas(16, 16)
        rect(pixels, 0, 0, 15, 15, colour[:3] + (110,))
        glyph(pixels, char, 2, 3, 2, (255, 255, 255, 255))
        glyph(pixels, char, 9, 3, 1, colour)
        save("Decal", name, 16, 16, pixels, comment=f"{name}: editor icon of the inside-area seeds.")


def sound_source():
    pixels = canvas(16, 16)
    rect(pixels, 2, 6, 4, 9, (220, 220, 220, 255))
    for x in range(5, 9):
        rect(pixels, x, 6 - (x - 4), x, 9 + (x - 4), (220, 220, 220, 255))
    for radius in (3.5, 6):
        for y in range(16):
            for x in range(9, 16):
                if abs(math.hypot(x - 7.5, y - 7.5) - radius - 2) < 0.6:
                    put(pixels, x, y, (120, 200, 255, 255))
    save("Sound Source", "Default", 16, 16, pixels, comment="Sound source: a loudspeaker.")


def move_zone():
    pixels = canvas(32, 32)
    rect(pixels, 0, 0, 31, 31, (80, 160, 255, 70))
    for cx in (9, 22):
        rect(pixels, cx - 1, 10, cx + 1, 25, (200, 230, 255, 255))
        for y in range(4, 10):
            rect(pixels, cx - (y - 4), y, cx + (y - 4), y, (200, 230, 255, 255))
    save("Move Zone", "Default", 32, 32, pixels, comment="Move zone: arrows showing the push.")


def light():
    pixels = canvas(16, 16)
    disc(pixels, 8, 7, 5, (255, 240, 150, 255))
    rect(pixels, 6, 12, 9, 14, (150, 150, 150, 255))
    save("Light", "Default", 16, 16, pixels, comment="Light: a bulb.")


def cloud(pixels, ox=0):
    for cx, cy, r in ((10, 14, 6), (18, 11, 7), (24, 15, 5)):
        disc(pixels, ox + cx, cy, r, (170, 180, 195, 255), ox)


def weather():
    pixels = canvas(32, 32)
    cloud(pixels)
    for x in (8, 15, 22):
        for i in range(5):
            put(pixels, x - i // 2, 22 + i, (120, 170, 255, 255))
    save("Weather", "default", 32, 32, pixels, comment="Weather: a rain cloud.")
    pixels = canvas(32, 32)
    cloud(pixels)
    for i in range(32):
        put(pixels, i, i, (230, 50, 50, 255))
        put(pixels, i, 31 - i, (230, 50, 50, 255))
    save("Weather", "nozone", 32, 32, pixels, comment="No-weather zone: a crossed-out cloud.")


def raindrop():
    """Frame 0 a falling streak, frames 1-3 a splash spreading out."""
    pixels = canvas(8 * 4, 8)
    blue = (170, 200, 255, 200)
    for i in range(6):
        put(pixels, 4 - i // 3, 1 + i, blue)
    for frame, spread in ((1, 1), (2, 2), (3, 3)):
        ox = frame * 8
        alpha = 220 - frame * 50
        for dx in (-spread, spread):
            put(pixels, ox + 4 + dx, 6 - spread // 2, blue[:3] + (alpha,))
        put(pixels, ox + 4, 7, blue[:3] + (alpha,))
    save("Weather/Rain", "rain", 32, 8, pixels, 8, 8, animations=("fall,0,0,100,1", "splash,1,3,60,2"),
         comment="Raindrop: a falling frame and a three-frame splash.")


if __name__ == "__main__":
    player_start()
    marker()
    decals()
    sound_source()
    move_zone()
    light()
    weather()
    raindrop()
