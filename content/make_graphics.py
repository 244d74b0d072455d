#!/usr/bin/env python3
"""Writes the fonts and interface images the engine loads by default, from the glyph shapes
in glyphs.py and a few drawn shapes, plus the drawing layer's built-in font table.

Run from anywhere: python3 content/make_graphics.py
"""
import os

from glyphs import GLYPHS, ROWS, all_glyphs, glyph_rows
from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def styled(rows, bold, italic):
    """Glyph rows as sets of ink columns, made bold (doubled one pixel right) or italic
    (upper rows leaning right)."""
    out = []
    for y, row in enumerate(rows):
        ink = {x for x, c in enumerate(row) if c == "#"}
        if bold:
            ink |= {x + 1 for x in ink}
        if italic:
            lean = max(0, (6 - y) // 3)
            ink = {x + lean for x in ink}
        out.append(ink)
    return out


FONT_CODES = sorted(ord(char) for char in all_glyphs())


def advance(char, bold, italic):
    width = len(glyph_rows(char)[0]) + (1 if bold else 0) + (1 if italic else 0)
    return width + 1


def write_font(folder, name, scale, comment, compact=False):
    """A font of four glyph sheets (16 x 16 frames, frame f holds character f + 1) and its INI.
    A compact font has no blank row above its glyphs and advances by the plain glyph width,
    for the menus' small boxes; the others leave room for bold glyphs."""
    frame_w, frame_h = 8 * scale, (ROWS + (0 if compact else 2)) * scale
    top = 0 if compact else 1
    styles = [("Normal", False, False), ("Bold", True, False), ("Italic", False, True), ("BoldItalic", True, True)]
    ini = [f"; {comment}", f"; Made by content/make_graphics.py; edit the generator, not this file.", ""]
    for style, bold, italic in styles:
        sheet = [[CLEAR] * (16 * frame_w) for _ in range(16 * frame_h)]
        for code in FONT_CODES:
            frame = code - 1
            ox, oy = (frame % 16) * frame_w, (frame // 16) * frame_h
            for y, ink in enumerate(styled(glyph_rows(chr(code)), bold, italic)):
                for x in ink:
                    for sy in range(scale):
                        for sx in range(scale):
                            sheet[oy + (y + top) * scale + sy][ox + x * scale + sx] = WHITE
        png_name = f"{name}_{style.lower()}.png"
        write_png(os.path.join(HERE, folder, png_name), 16 * frame_w, 16 * frame_h, sheet)
        url = "pak::" + "\\".join(folder.split("/")) + "\\" + png_name
        ini += [f"[{style}]", f"URL={url}", f"FrameWidth={frame_w}", f"FrameHeight={frame_h}",
                "FrameHSpace=0", "FrameVSpace=0", "Flags=-1", ""]
    ini += ["[Global]", f"Height_Extra={scale}", "", "[Glyphs]"]
    # One advance table serves all four styles: the widest (bold italic) keeps glyphs apart.
    ini += [f"Glyph={code - 1},{advance(chr(code), not compact, False) * scale}" for code in FONT_CODES]
    with open(os.path.join(HERE, folder, name + ".ini"), "w", newline="\r\n") as f:
        f.write("\n".join(ini) + "\n")


def write_cursor():
    shape = [
        "#...........",
        "##..........",
        "#o#.........",
        "#oo#........",
        "#ooo#.......",
        "#oooo#......",
        "#ooooo#.....",
        "#oooooo#....",
        "#ooooooo#...",
        "#oooooooo#..",
        "#ooooo#####.",
        "#oo#oo#.....",
        "#o#.#oo#....",
        "##..#oo#....",
        "#....#oo#...",
        ".....####...",
    ]
    colours = {"#": (0, 0, 0, 255), "o": (255, 255, 255, 255), ".": CLEAR}
    rows = [[colours[c] for c in row] + [CLEAR] * 4 for row in shape]
    write_png(os.path.join(HERE, "Bin/Graphics/GUI/cursor.png"), 16, 16, rows)


def write_lock():
    """The padlock the server browser shows beside a password-protected server, as tall as a flag."""
    shape = [
        "..#####..",
        ".#.....#.",
        ".#.....#.",
        ".#.....#.",
        "#########",
        "#ooooooo#",
        "#ooo#ooo#",
        "#ooo#ooo#",
        "#ooooooo#",
        "#ooooooo#",
        "#########",
    ]
    colours = {"#": (60, 50, 20, 255), "o": (236, 196, 64, 255), ".": CLEAR}
    rows = [[colours[c] for c in row] for row in shape]
    write_png(os.path.join(HERE, "Bin/Graphics/HUD/lock.png"), 9, 11, rows)


def write_console_background():
    size = 64
    rows = []
    for y in range(size):
        shade = 24 + y * 16 // size
        rows.append([(shade, shade, shade + 12, 224) for _ in range(size)])
    write_png(os.path.join(HERE, "Bin/Graphics/Console/background.png"), size, size, rows)


def write_builtin_font_table():
    lines = ["// Made by content/make_graphics.py from content/glyphs.py; edit those, not this file.",
             "// Characters 32 to 126, one row of bits per line (bit 7 = leftmost pixel)."]
    for code in range(32, 127):
        rows = glyph_rows(chr(code))
        values = ", ".join(f"0x{sum(0x80 >> x for x, c in enumerate(r) if c == '#'):02X}" for r in rows)
        lines.append(f"{{{values}}},  // {code}")
    with open(os.path.join(ROOT, "platform/graphics/builtin_font_glyphs.inc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write_font("Bin/Fonts", "general", 1, "The general text font.")
    write_font("Bin/Fonts", "hud", 1, "The HUD font: the general glyphs, sized for the panel's count between its bars and slots.")
    write_font("Bin/Fonts/Console", "font", 1, "The console font.")
    write_font("Bin/Fonts/HUD", "menu", 1, "The menu font.", compact=True)
    write_font("Bin/Fonts/HUD", "score", 2, "The HUD's score digits.")
    write_font("Bin/Fonts/HUD", "general", 1, "The HUD's objective and banner lines.")
    write_font("Bin/Fonts/GUI", "control", 1, "The widget toolkit's control font.")
    write_font("Bin/Fonts/GUI", "small", 1, "The widget toolkit's list font.", compact=True)
    write_font("Bin/Fonts/HUD/UI", "vendingmachine", 2, "The food vending machine's code display.")
    write_cursor()
    write_lock()
    write_console_background()
    write_builtin_font_table()
