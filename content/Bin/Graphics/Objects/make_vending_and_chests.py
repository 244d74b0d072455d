#!/usr/bin/env python3
"""Draws the two vending machines, their full-screen panels and the loot chests, makes their
sounds, and writes the standard loot table. The panels are laid out on a 320 x 240 design the
game stretches across the screen: the soda panel's four buttons sit at x 162 (121 x 50 each,
56 apart from y 10), the food panel shows three rows of five snacks behind its glass and a
keypad at (236, 141). Its snack pictures are the buff icons that Avatars/make_avatars.py draws.
Noise comes from seeded generators, so a run writes the same files again.

Run from anywhere: python3 content/Bin/Graphics/Objects/make_vending_and_chests.py
"""
import math
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
BIN = HERE.parents[1]
sys.path.insert(0, str(BIN.parent))
sys.path.insert(0, str(BIN / "Audio"))
from png_writer import write_png  # noqa: E402
from make_audio import RATE, mix, notes, tone, write_wav  # noqa: E402

CLEAR = (0, 0, 0, 0)
HEADER = "; Made by Bin/Graphics/Objects/make_vending_and_chests.py; edit the generator, not this file."
# One cursor colour per participant, in participant order.
CLIENT_COLOURS = [(220, 60, 60), (60, 120, 230), (70, 200, 80), (235, 200, 50)]


class Canvas:
    """A picture of frames laid out in a row, each frame followed right and below by a gap of
    `space` pixels, as the image loader counts them."""

    def __init__(self, width, height, frames=1, space=0, fill=CLEAR):
        self.fw, self.fh, self.frames, self.space = width, height, frames, space
        self.width = (width + space) * frames
        self.rows = [[fill] * self.width for _ in range(height + space)]

    def put(self, frame, x, y, colour):
        x, y = int(x), int(y)
        if 0 <= x < self.fw and 0 <= y < self.fh:
            self.rows[y][frame * (self.fw + self.space) + x] = colour

    def rect(self, frame, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(frame, x, y, colour)

    def frame_rect(self, frame, x0, y0, x1, y1, colour):
        for x in range(int(x0), int(x1)):
            self.put(frame, x, y0, colour)
            self.put(frame, x, y1 - 1, colour)
        for y in range(int(y0), int(y1)):
            self.put(frame, x0, y, colour)
            self.put(frame, x1 - 1, y, colour)

    def disc(self, frame, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                    self.put(frame, x, y, colour)

    def save(self, path):
        assert all(len(p) == 4 for row in self.rows for p in row), path
        path.parent.mkdir(parents=True, exist_ok=True)
        write_png(path, self.width, len(self.rows), self.rows)


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (colour[3] if len(colour) > 3 else 255,)


def write_image_ini(folder, name, comment, url, frame_w, frame_h, animations=()):
    lines = ["; " + comment, HEADER, "", "[Image]", "URL=" + url, "FrameWidth=%d" % frame_w,
             "FrameHeight=%d" % frame_h]
    if animations:
        lines += ["", "[Animations]"] + ["Animation=" + a for a in animations]
    (folder / (name + ".ini")).write_text("\n".join(lines) + "\n")


# --- the machines on the map ------------------------------------------------------------------

def machine(kind):
    """A 40 x 56 cabinet; soda shows four cans behind its window, food a grid of snacks."""
    body = (190, 40, 40) if kind == "Soda" else (60, 80, 170)
    pic = Canvas(40, 56)
    pic.rect(0, 2, 2, 38, 56, shade(body, 0.55))
    pic.rect(0, 3, 3, 37, 54, body + (255,))
    pic.rect(0, 3, 3, 37, 8, shade(body, 1.3))
    pic.rect(0, 6, 11, 26, 44, (30, 40, 50, 255))
    rng = random.Random(5 if kind == "Soda" else 6)
    if kind == "Soda":
        for i, colour in enumerate([(230, 60, 50), (240, 160, 40), (90, 200, 90), (80, 140, 240)]):
            pic.rect(0, 8 + i * 4, 14 + i * 7, 11 + i * 4, 20 + i * 7, colour + (255,))
    else:
        for row in range(3):
            for col in range(3):
                colour = (rng.randrange(120, 250), rng.randrange(80, 220), rng.randrange(40, 160), 255)
                pic.rect(0, 8 + col * 6, 14 + row * 10, 12 + col * 6, 20 + row * 10, colour)
    pic.rect(0, 28, 12, 35, 30, (45, 45, 55, 255))
    for row in range(4):
        pic.rect(0, 29, 13 + row * 4, 34, 15 + row * 4, (170, 170, 180, 255))
    pic.rect(0, 7, 47, 25, 52, (20, 20, 25, 255))
    folder = HERE / "Vending Machines" / kind
    pic.save(folder / "machine.png")
    write_image_ini(folder, "machine", "The %s vending machine." % kind.lower(),
                    "pak::Bin\\Graphics\\Objects\\Vending Machines\\%s\\machine.png" % kind, 40, 56)


def chests():
    """32 x 32 chests in four frames: shut, then the lid rising open."""
    folder = HERE / "Chests"
    for name, wood, band in [("standard", (130, 85, 40), (170, 170, 180)), ("special", (90, 40, 110), (230, 190, 60))]:
        pic = Canvas(32, 32, 4)
        for frame in range(4):
            lid = frame * 3
            pic.rect(frame, 3, 16, 29, 30, shade(wood + (255,), 0.6))
            pic.rect(frame, 4, 17, 28, 29, wood + (255,))
            pic.rect(frame, 4, 21, 28, 23, band + (255,))
            if frame > 0:
                pic.rect(frame, 5, 17, 27, 20, (240, 200, 60, 255))  # the coins inside
            pic.rect(frame, 3, 9 - lid, 29, 16 - lid, shade(wood + (255,), 0.8))
            pic.rect(frame, 3, 12 - lid, 29, 13 - lid, band + (255,))
            pic.rect(frame, 14, 18, 18, 23, band + (255,) if frame == 0 else shade(band + (255,), 0.6))
        pic.save(folder / (name + ".png"))
        comment = "A chest that needs a chest key." if name == "special" else "A loot chest."
        write_image_ini(folder, name, comment + " open lifts the lid.",
                        "pak::Bin\\Graphics\\Objects\\Chests\\%s.png" % name, 32, 32, ["open,0,3,80,2"])


# --- the panels -------------------------------------------------------------------------------

SODA_COLOURS = [(230, 60, 50), (240, 160, 40), (90, 200, 90), (80, 140, 240)]


def soda_panel():
    folder = BIN / "Graphics" / "HUD" / "UI" / "SodaVendingMachine"
    back = Canvas(320, 240, fill=(120, 25, 25, 255))
    back.rect(0, 8, 8, 150, 232, (25, 30, 40, 255))  # the window with the cans
    for i, colour in enumerate(SODA_COLOURS):
        back.rect(0, 30, 20 + i * 55, 128, 62 + i * 55, shade(colour + (255,), 0.8))
        back.rect(0, 34, 24 + i * 55, 124, 36 + i * 55, (240, 240, 240, 255))
    back.rect(0, 155, 4, 290, 236, (80, 20, 20, 255))
    for i in range(4):
        y = 10 + i * 56
        back.rect(0, 162, y, 283, y + 50, (200, 200, 205, 255))
        back.frame_rect(0, 162, y, 283, y + 50, (90, 90, 95, 255))
        back.rect(0, 170, y + 10, 200, y + 40, SODA_COLOURS[i] + (255,))
        for pip in range(i + 1):
            back.disc(0, 215 + pip * 14, y + 25, 4, (60, 60, 60, 255))
        back.rect(0, 155, y + 42, 161, y + 48, (80, 230, 80, 255))  # the lit pip
    back.save(folder / "background.png")

    pressed = Canvas(121, 50, 4, 1)
    for i in range(4):
        pressed.rect(i, 0, 0, 121, 50, (150, 150, 158, 255))
        pressed.frame_rect(i, 0, 0, 121, 50, (60, 60, 65, 255))
        pressed.rect(i, 10, 12, 40, 42, shade(SODA_COLOURS[i] + (255,), 0.75))
    pressed.save(folder / "pressed_buttons.png")

    pip = Canvas(6, 6)
    pip.rect(0, 0, 0, 6, 6, (90, 20, 20, 255))
    pip.save(folder / "off_pip.png")

    cursor = Canvas(30, 20)
    for x in range(30):
        half = max(1, 9 - x // 2) if x < 14 else 3
        for y in range(10 - half, 10 + half):
            cursor.put(0, x, y, (250, 240, 120, 255) if x < 14 else (230, 210, 170, 255))
    cursor.save(folder / "cursor.png")


SNACK_ROWS = [9, 72, 138]


def food_panel():
    folder = BIN / "Graphics" / "HUD" / "UI" / "FoodVendingMachine"
    back = Canvas(320, 240, fill=(35, 45, 90, 255))
    back.rect(0, 20, 4, 200, 205, (20, 25, 35, 255))
    for row_y in SNACK_ROWS:
        back.rect(0, 24, row_y + 32, 196, row_y + 35, (150, 150, 160, 255))  # the shelves
    back.rect(0, 20, 205, 200, 236, (15, 15, 20, 255))  # the drop tray
    back.save(folder / "background.png")

    front = Canvas(320, 240, fill=(50, 70, 150, 255))
    front.rect(0, 22, 6, 198, 203, (180, 210, 230, 40))  # the glass
    front.rect(0, 24, 210, 196, 234, CLEAR)  # the tray opening
    front.rect(0, 222, 10, 300, 100, (10, 30, 10, 255))  # the screen
    front.rect(0, 230, 106, 286, 126, (10, 30, 10, 255))  # the code display
    for key in range(10):
        x, y, w, h = keypad_button(key)
        front.rect(0, x, y, x + w, y + h, (190, 190, 200, 255))
        front.frame_rect(0, x, y, x + w, y + h, (70, 70, 80, 255))
    front.save(folder / "foreground.png")

    highlight = Canvas(43, 57)
    for key in range(10):
        x, y, w, h = keypad_button(key)
        highlight.rect(0, x - 236, y - 141, x - 236 + w, y - 141 + h, (240, 220, 90, 255))
        highlight.frame_rect(0, x - 236, y - 141, x - 236 + w, y - 141 + h, (120, 100, 30, 255))
    highlight.save(folder / "highlight_buttons.png")

    cursor = Canvas(35, 99, 4, 1)
    for client, colour in enumerate(CLIENT_COLOURS):
        cursor.rect(client, 11, 0, 16, 14, (240, 210, 170, 255))  # the finger, its tip at (13, 0)
        cursor.rect(client, 6, 12, 26, 30, (240, 210, 170, 255))
        cursor.rect(client, 8, 30, 24, 99, colour + (255,))  # the sleeve
        cursor.rect(client, 8, 30, 10, 99, shade(colour + (255,), 0.6))
    cursor.save(folder / "cursor.png")


def keypad_button(index):
    return [(236, 141, 14, 15), (250, 141, 14, 15), (264, 141, 15, 15), (236, 155, 14, 15), (250, 155, 14, 15),
            (264, 155, 15, 15), (236, 169, 14, 15), (250, 169, 14, 15), (264, 169, 15, 15),
            (236, 183, 43, 15)][index]


# --- sounds and loot --------------------------------------------------------------------------

def clunk(seconds, pitch, seed):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    return [(rng.uniform(-1, 1) * 0.5 + math.sin(2 * math.pi * pitch * i / RATE)) * 0.5 * math.exp(-i / (RATE * 0.04))
            for i in range(count)]


def sounds():
    sfx = BIN / "Audio" / "SFX"
    machines = sfx / "Objects" / "Vending Machines"
    write_wav("buy.wav", mix(clunk(0.25, 90, 1), tone(700, 500, 0.1, volume=0.2)), machines / "Soda")
    write_wav("buy.wav", mix(clunk(0.25, 140, 2), tone(500, 700, 0.1, volume=0.2)), machines / "Food")
    for panel in ("SodaVendingMachine", "FoodVendingMachine"):
        folder = sfx / "HUD" / "UI" / panel
        write_wav("success.wav", tone(1400, 1400, 0.05, volume=0.35, shape="square", attack=0.001), folder)
        write_wav("error.wav", notes([220, 180], 0.08, volume=0.4, shape="square"), folder)
        write_wav("vend.wav", mix(clunk(0.35, 70, 3), tone(300, 200, 0.3, volume=0.2)), folder)
    food = sfx / "HUD" / "UI" / "FoodVendingMachine"
    write_wav("fall.wav", tone(900, 300, 0.35, volume=0.25), food)
    write_wav("hit.wav", clunk(0.2, 110, 4), food)
    chest_sounds = sfx / "Objects" / "Chests"
    write_wav("open.wav", mix(clunk(0.3, 60, 5), tone(180, 260, 0.3, volume=0.2)), chest_sounds)
    write_wav("open_2.wav", notes([660, 880, 1320], 0.09, volume=0.4), chest_sounds)


def loot_tables():
    folder = BIN / "Config" / "Loot"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "Standard.ini").write_text(
        "; The loot of a standard chest: its coins, and one chance in this many of a cosmetic item.\n"
        "; Made by Bin/Graphics/Objects/make_vending_and_chests.py; edit the generator, not this file.\n"
        "\n[Money]\nMin=1000\nMax=3000\n\n[Items]\nSpawn_Chance=4\nPrice_Min=0\nPrice_Max=99999\n")


if __name__ == "__main__":
    machine("Soda")
    machine("Food")
    chests()
    soda_panel()
    food_panel()
    sounds()
    loot_tables()
