#!/usr/bin/env python3
"""Draws the images that the executable embeds: the loading title, the loading
indicator strip (16 x 16 frames, 1 pixel apart) and the updater's background."""
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
from png_writer import write_png  # noqa: E402

GLYPHS = {  # 5 x 7 capitals, one string of five bits a row
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
}


def title_pixel(x, y, scale=3, word="DROVASK"):
    gx, gy = x // scale - 2, y // scale - 2
    letter, column = divmod(gx, 6)
    if 0 <= letter < len(word) and column < 5 and 0 <= gy < 7 and GLYPHS[word[letter]][gy][column] == "1":
        return (200 - gy * 12, 30, 20, 255)
    return (0, 0, 0, 0)


def splat_pixel(x, y, frames=8):
    frame, fx = divmod(x, 17)
    if fx == 16 or frame >= frames:
        return (0, 0, 0, 0)
    angle = frame * 2 * math.pi / frames
    cx, cy = 7.5 + 5 * math.sin(angle), 7.5 - 5 * math.cos(angle)
    near = math.hypot(fx - cx, y - cy) <= 2.5
    return (180, 20, 20, 255) if near else (0, 0, 0, 0)


def background_pixel(x, y):
    shade = 20 + y * 40 // 240
    return (shade, shade // 3, shade // 3, 255)


def draw(path, width, height, pixel):
    write_png(str(path), width, height, [[pixel(x, y) for x in range(width)] for y in range(height)])


draw(HERE / "Menu" / "title.png", 7 * 6 * 3 + 12, 7 * 3 + 12, title_pixel)
draw(HERE / "Menu" / "splat.png", 8 * 17 - 1, 16, splat_pixel)
draw(HERE / "Updater" / "Background.png", 320, 240, background_pixel)
