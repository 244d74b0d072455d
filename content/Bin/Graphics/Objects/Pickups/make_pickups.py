#!/usr/bin/env python3
"""Draws the pickups with their image INIs (weapons, ammo, health, armour, keys, the keycard
with one frame per colour, the bag) and writes their sounds under Bin/Audio/SFX/Objects/Pickups.

Run from anywhere: python3 content/Bin/Graphics/Objects/Pickups/make_pickups.py
"""
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
BIN = HERE.parents[2]
sys.path.insert(0, str(BIN.parent))
sys.path.insert(0, str(BIN / "Audio"))
from make_audio import RATE, write_wav  # noqa: E402
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (24, 24, 28, 255)
SOUND_FOLDER = BIN / "Audio" / "SFX" / "Objects" / "Pickups"


def canvas(width, height):
    return [[CLEAR] * width for _ in range(height)]


def rect(pixels, x0, y0, x1, y1, colour):
    for y in range(max(y0, 0), min(y1, len(pixels) - 1) + 1):
        for x in range(max(x0, 0), min(x1, len(pixels[0]) - 1) + 1):
            pixels[y][x] = colour


def outlined(pixels, x0, y0, x1, y1, colour):
    rect(pixels, x0, y0, x1, y1, OUTLINE)
    rect(pixels, x0 + 1, y0 + 1, x1 - 1, y1 - 1, colour)


def disc(pixels, cx, cy, radius, colour):
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                pixels[y][x] = colour


def save(name, frames, comment):
    """frames: equally sized pixel grids, laid out left to right."""
    height, width = len(frames[0]), len(frames[0][0])
    sheet = [sum((frame[y] for frame in frames), []) for y in range(height)]
    write_png(str(HERE / f"{Path(name).stem}.png"), width * len(frames), height, sheet)
    lines = [f"; {comment}", "; Made by Bin/Graphics/Objects/Pickups/make_pickups.py; edit the generator, not this file.",
             "", "[Image]", f"URL=pak::Bin\\Graphics\\Objects\\Pickups\\{Path(name).stem}.png",
             f"FrameWidth={width}", f"FrameHeight={height}"]
    (HERE / name).write_text("\n".join(lines) + "\n")


def gun(body, barrel_length, barrels=1, stock=True, grip=(60, 44, 32, 255)):
    """A gun lying flat, pointing right: stock, body, barrel(s)."""
    pixels = canvas(28, 14)
    if stock:
        outlined(pixels, 1, 5, 7, 10, grip)
    outlined(pixels, 6, 4, 15, 9, body)
    for i in range(barrels):
        outlined(pixels, 14, 4 + i * 2, 14 + barrel_length, 6 + i * 2, (80, 80, 88, 255))
    outlined(pixels, 9, 8, 11, 12, grip)
    return pixels


def tube(colour, mouth):
    """A launcher: a thick tube with a coloured band and a wide mouth."""
    pixels = canvas(28, 14)
    outlined(pixels, 2, 3, 23, 9, (70, 86, 62, 255))
    rect(pixels, 10, 4, 12, 8, colour)
    outlined(pixels, 22, 2, 22 + mouth, 10, (56, 60, 64, 255))
    outlined(pixels, 8, 9, 10, 12, (60, 44, 32, 255))
    return pixels


def ammo_box(colour):
    pixels = canvas(16, 14)
    outlined(pixels, 1, 3, 14, 12, (90, 92, 70, 255))
    rect(pixels, 2, 6, 13, 8, colour)
    for x in (4, 7, 10):
        outlined(pixels, x, 0, x + 2, 4, (200, 170, 80, 255))
    return pixels


def weapons():
    save("Shotgun.ini", [gun((120, 84, 52, 255), 12)], "Shotgun pickup.")
    save("DoubleBarrelShotgun.ini", [gun((104, 70, 44, 255), 12, barrels=2)], "Double barrel shotgun pickup.")
    save("Scatter_Gun.ini", [gun((150, 60, 40, 255), 9, barrels=2)], "Scatter gun pickup.")
    bat = canvas(28, 14)
    for i in range(22):
        rect(bat, 3 + i, 9 - i // 5, 3 + i, 9 - i // 5 + (1 if i < 8 else 2), (176, 130, 80, 255))
    save("Baseball_Bat.ini", [bat], "Baseball bat pickup.")
    save("uzi.ini", [gun((60, 60, 66, 255), 4, stock=False)], "Uzi pickup.")
    save("magnum.ini", [gun((180, 180, 190, 255), 7, stock=False)], "Magnum pickup.")
    save("grenade_launcher.ini", [tube((200, 160, 40, 255), 3)], "Grenade launcher pickup.")
    save("sticky_launcher.ini", [tube((60, 170, 60, 255), 3)], "Sticky launcher pickup.")
    save("rocket_launcher.ini", [tube((200, 50, 40, 255), 4)], "Rocket launcher pickup.")
    save("rpc.ini", [tube((60, 90, 200, 255), 4)], "RPC pickup.")
    flamer = gun((200, 90, 30, 255), 8)
    disc(flamer, 9, 4, 3, (220, 60, 30, 255))
    save("Flamethrower.ini", [flamer], "Flamethrower pickup.")
    freezer = gun((90, 170, 220, 255), 8)
    disc(freezer, 9, 4, 3, (170, 230, 255, 255))
    save("Freeze_Ray.ini", [freezer], "Freeze ray pickup.")
    mine = canvas(16, 14)
    outlined(mine, 2, 5, 13, 12, (70, 74, 60, 255))
    rect(mine, 7, 2, 8, 5, (200, 40, 40, 255))
    save("Tripmine.ini", [mine], "Tripmine pickup.")
    turret = canvas(16, 16)
    outlined(turret, 3, 9, 12, 14, (90, 92, 100, 255))
    outlined(turret, 5, 4, 10, 10, (120, 124, 130, 255))
    outlined(turret, 9, 6, 15, 8, (60, 60, 66, 255))
    save("Turret.ini", [turret], "Turret pickup.")
    save("ExplosiveAmmo.ini", [ammo_box((220, 120, 30, 255))], "Explosive ammo pickup.")
    save("IncendiaryAmmo.ini", [ammo_box((210, 40, 30, 255))], "Incendiary ammo pickup.")
    save("FreezeAmmo.ini", [ammo_box((120, 200, 240, 255))], "Freeze ammo pickup.")


def health_and_armour():
    can = canvas(10, 14)
    outlined(can, 1, 2, 8, 13, (200, 40, 40, 255))
    rect(can, 2, 6, 7, 8, (240, 240, 240, 255))
    save("Drink.ini", [can], "Drink pickup.")
    nachos = canvas(16, 12)
    for i in range(6):
        rect(nachos, 2 + i, 10 - i, 13 - i, 10 - i, (230, 180, 60, 255))
    rect(nachos, 1, 10, 14, 11, (240, 240, 230, 255))
    save("Nachos.ini", [nachos], "Nachos pickup.")
    kit = canvas(16, 14)
    outlined(kit, 1, 2, 14, 13, (236, 236, 236, 255))
    rect(kit, 7, 4, 8, 11, (210, 30, 30, 255))
    rect(kit, 4, 7, 11, 8, (210, 30, 30, 255))
    save("Medipack.ini", [kit], "Medipack pickup.")
    jar = canvas(10, 14)
    outlined(jar, 1, 4, 8, 13, (240, 200, 120, 255))
    outlined(jar, 1, 1, 8, 4, (240, 240, 240, 255))
    save("PillContainer.ini", [jar], "Pill container pickup.")
    pill = canvas(10, 8)
    outlined(pill, 1, 2, 4, 6, (220, 60, 60, 255))
    outlined(pill, 4, 2, 8, 6, (240, 240, 240, 255))
    save("Pill.ini", [pill], "Pill pickup.")
    for name, size, shade in (("armour_small", 10, 150), ("armour_medium", 12, 120), ("armour_large", 14, 90)):
        vest = canvas(16, 16)
        top = 16 - size
        outlined(vest, 8 - size // 2, top, 7 + size // 2, 15, (shade // 2, shade, shade // 2 + 30, 255))
        rect(vest, 7, top, 8, top + size // 3, CLEAR)
        save(f"{name}.ini", [vest], name.replace("_", " ").capitalize() + " pickup.")


def key(bow):
    pixels = canvas(14, 8)
    disc(pixels, 3.5, 4, 3, bow)
    disc(pixels, 3.5, 4, 1.2, CLEAR)
    rect(pixels, 6, 3, 13, 4, bow)
    rect(pixels, 10, 5, 10, 6, bow)
    rect(pixels, 12, 5, 12, 6, bow)
    return pixels


def carried():
    save("Key.ini", [key((220, 190, 60, 255))], "Key pickup.")
    save("Chest_Key.ini", [key((170, 110, 60, 255))], "Chest key pickup.")
    cards = []
    for colour in ((210, 40, 40, 255), (50, 90, 220, 255), (40, 170, 60, 255), (230, 210, 40, 255)):
        card = canvas(14, 10)
        outlined(card, 0, 1, 13, 9, colour)
        rect(card, 2, 3, 5, 5, (230, 200, 90, 255))
        rect(card, 2, 7, 11, 7, (240, 240, 240, 255))
        cards.append(card)
    save("cardkeys.ini", cards, "Keycard pickup: one frame per colour (red, blue, green, yellow).")
    bag = canvas(14, 14)
    disc(bag, 7, 8.5, 5.5, (150, 110, 70, 255))
    rect(bag, 5, 1, 8, 3, (120, 84, 50, 255))
    save("bag.ini", [bag], "Bag pickup.")


def chime(notes, length=0.09, volume=0.35):
    """Short rising tones: the sound of taking something."""
    out = []
    for frequency in notes:
        count = int(length * RATE)
        out += [volume * math.sin(2 * math.pi * frequency * i / RATE) * (1 - i / count) for i in range(count)]
    return out


def click(frequency, seconds=0.12):
    """A metallic clack: a decaying tone with a noisy start."""
    count = int(seconds * RATE)
    return [0.4 * math.sin(2 * math.pi * frequency * i / RATE) * math.exp(-i / (count / 6))
            + 0.2 * math.sin(i * 1.7 + (i * i) % 7) * math.exp(-i / 120) for i in range(count)]


def gulp(seconds=0.3, start=420, end=160):
    count = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(count):
        phase += 2 * math.pi * (start + (end - start) * i / count) / RATE
        out.append(0.35 * math.sin(phase) * math.sin(math.pi * i / count))
    return out


def crunch(seconds=0.25):
    count = int(seconds * RATE)
    return [0.3 * math.sin((i * 7919) % 97) * (0.5 + 0.5 * math.sin(math.pi * i / (count / 5))) ** 2
            for i in range(count)]


def sounds():
    weapon_sounds = {"shotgun_pickup": 180, "doublebarrelshotgun_pickup": 160, "scattergun_pickup": 200,
                     "melee_pickup": 120, "uzi_pickup": 320, "magnum_pickup": 240,
                     "grenade_launcher_pickup": 140, "sticky_launcher_pickup": 150, "rocket_launcher_pickup": 110,
                     "rpc_pickup": 130, "Flamethrower_pickup": 100, "FreezeRay_pickup": 520,
                     "Tripmine_pickup": 380, "Turret_pickup": 90}
    for name, frequency in weapon_sounds.items():
        write_wav(f"{name}.wav", click(frequency), SOUND_FOLDER)
    for name, base in (("ExplosiveAmmo_pickup", 300), ("IncendiaryAmmo_pickup", 340), ("FreezeAmmo_pickup", 520)):
        write_wav(f"{name}.wav", chime((base, base * 1.5)), SOUND_FOLDER)
    write_wav("swallow.wav", gulp(), SOUND_FOLDER)
    write_wav("eat.wav", crunch(), SOUND_FOLDER)
    write_wav("key_pickup.wav", chime((880, 1320)), SOUND_FOLDER)
    write_wav("keycard_pickup.wav", chime((660, 990, 1320), length=0.06), SOUND_FOLDER)
    write_wav("bag_pickup.wav", chime((330, 440), length=0.12), SOUND_FOLDER)


if __name__ == "__main__":
    weapons()
    health_and_armour()
    carried()
    sounds()
