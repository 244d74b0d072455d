#!/usr/bin/env python3
"""Writes the local player's panel pictures of the shipped weapons: one slot icon per weapon
(Bin/Graphics/HUD/Weapon Icons/) and one icon per kind of ammunition (Bin/Graphics/HUD/Ammo
Icons/), drawn pixel by pixel from the pictures below.

The slots stand 11 pixels apart and are drawn around their centre; the active one gets a
one-pixel outline, so a slot icon is 9 x 9 like the empty slot and its outline never reaches
the next icon. An ammunition icon stands left of the count, its top at the text's top.

Run from anywhere: python3 content/make_weapon_icons.py
"""
import os

from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
HUD = os.path.join(HERE, "Bin", "Graphics", "HUD")

# The colours of the pickups' pictures, so that a slot shows the weapon as it lay on the ground.
PALETTE = {
    ".": (0, 0, 0, 0),
    "k": (24, 24, 28, 255),     # contour
    "d": (80, 80, 88, 255),     # barrel
    "h": (130, 130, 140, 255),  # lit metal
    "D": (60, 60, 66, 255),     # dark body
    "s": (180, 180, 190, 255),  # silver
    "S": (225, 225, 232, 255),  # lit silver
    "b": (120, 84, 52, 255),    # wood
    "B": (150, 108, 70, 255),   # lit wood
    "r": (150, 60, 40, 255),    # scatter gun red
    "o": (70, 86, 62, 255),     # launcher tube
    "O": (100, 120, 90, 255),   # lit tube
    "m": (56, 60, 64, 255),     # launcher mouth
    "y": (200, 160, 40, 255),   # grenade band
    "G": (60, 170, 60, 255),    # sticky band
    "R": (200, 50, 40, 255),    # rocket band
    "u": (60, 90, 200, 255),    # rpc band
    "f": (200, 90, 30, 255),    # flamethrower
    "t": (220, 60, 30, 255),    # fuel tank
    "F": (255, 210, 80, 255),   # flame
    "i": (90, 170, 220, 255),   # freeze ray
    "I": (170, 230, 255, 255),  # ice
    "w": (176, 130, 80, 255),   # bat
    "W": (215, 170, 115, 255),  # lit bat
    "p": (80, 84, 90, 255),     # pipe
    "P": (130, 134, 140, 255),  # lit pipe
    "x": (200, 60, 30, 255),    # fuse
    "n": (70, 74, 60, 255),     # mine
    "N": (100, 106, 88, 255),   # lit mine
    "L": (230, 40, 40, 255),    # laser
    "T": (90, 92, 100, 255),    # turret
    "U": (120, 124, 130, 255),  # lit turret
    "c": (236, 196, 80, 255),   # brass
    "C": (255, 230, 150, 255),  # lit brass
    "q": (170, 100, 50, 255),   # copper
    "Q": (220, 150, 90, 255),   # lit copper
    "j": (120, 35, 25, 255),    # dark red
    "e": (140, 110, 25, 255),   # dark band
    "H": (150, 230, 150, 255),  # lit sticky
    "g": (40, 120, 40, 255),    # sticky
    "V": (25, 80, 25, 255),     # dark sticky
    "a": (50, 110, 160, 255),   # dark ice
    "X": (255, 190, 90, 255),   # lit explosive
    "z": (170, 80, 20, 255),    # dark explosive
}

SLOT_ICON_SIZE = 9
AMMO_ICON_HEIGHT = 9

# Slot icons, 9 x 9, muzzles to the right.
WEAPONS = {
    "pistol": [
        ".........",
        ".........",
        ".kkkkkkk.",
        ".kSSSSShk",
        ".khhhhhdk",
        ".kdbkkkk.",
        ".kbbk....",
        ".kbbk....",
        "..kk.....",
    ],
    "magnum": [
        ".........",
        "..kkk....",
        ".kSSSkkkk",
        ".kssssSSk",
        ".kskkkkkk",
        ".ksbk....",
        ".kbbk....",
        ".kbbk....",
        "..kk.....",
    ],
    "uzi": [
        ".........",
        ".........",
        "kkkkkkkk.",
        "khhhhhhkk",
        "kDDDDDDdk",
        ".kkkDkkk.",
        "...kDk...",
        "...kDk...",
        "...kkk...",
    ],
    "shotgun": [
        ".........",
        ".........",
        "..kkkkkkk",
        "kkkhhhhhk",
        "kBbbkkkkk",
        "kbbkBBBk.",
        "kkkkkkkk.",
        ".........",
        ".........",
    ],
    "double_barrel_shotgun": [
        ".........",
        "kk.......",
        "kBkkkkkkk",
        "kbBhhhhhk",
        "kbbkkkkkk",
        "kbbhhhhhk",
        "kkkbkkkkk",
        "...kk....",
        ".........",
    ],
    "scattergun": [
        ".........",
        ".........",
        "kk.kkkkkk",
        "kBkrrhhhk",
        "kbbrrkkkk",
        "kbbrrhhhk",
        "kkkrkkkkk",
        "..kbk....",
        "..kk.....",
    ],
    "grenade_launcher": [
        ".........",
        "......kkk",
        "kkkkkkkmk",
        "kOOyyOkmk",
        "kooyyokmk",
        "kkkkkkkmk",
        "..kbk.kkk",
        "..kbk....",
        "..kk.....",
    ],
    "sticky_launcher": [
        ".........",
        "......kkk",
        "kkkkkkkmk",
        "kOOGGOkmk",
        "kooGGokmk",
        "kkkkkkkmk",
        "..kbk.kkk",
        "..kbk....",
        "..kk.....",
    ],
    "rocket_launcher": [
        ".........",
        ".........",
        "kkkkkkkkk",
        "kOOORROOk",
        "kooorrook",
        "kkkkkkkkk",
        "..kbk....",
        "..kbk....",
        "..kk.....",
    ],
    "rpc": [
        ".........",
        "......kkk",
        "kkkkkkkmk",
        "kOOuuOkmk",
        "kooukokmk",
        "kOOuuOkmk",
        "kkkkkkkkk",
        "..kbk....",
        "..kk.....",
    ],
    "flamethrower": [
        ".........",
        "..kkk....",
        ".kttk...F",
        "kkttkkkFF",
        "kffffffkF",
        "kfffffkk.",
        "kkkbk....",
        "..kbk....",
        "..kk.....",
    ],
    "freeze_ray": [
        ".........",
        "..kkk....",
        ".kIIk...I",
        "kkIIkkkII",
        "kiiiiiikI",
        "kiiiiikk.",
        "kkkbk....",
        "..kbk....",
        "..kk.....",
    ],
    "pipe_bomb": [
        "....x....",
        "....x....",
        "..kkkkk..",
        "..kPppk..",
        "..kPppk..",
        "..kPppk..",
        "..kPppk..",
        "..kPppk..",
        "..kkkkk..",
    ],
    "tripmine": [
        "....L....",
        "....L....",
        "....L....",
        ".kkkkkkk.",
        ".kNNLNNk.",
        ".knnnnnk.",
        ".knnnnnk.",
        ".kkkkkkk.",
        ".........",
    ],
    "turret": [
        ".........",
        "..kkkk...",
        ".kUUUkkkk",
        ".kUTUdddk",
        ".kTTTkkkk",
        "..kkkk...",
        ".kkTTkk..",
        "kTTTTTTk.",
        "kkkkkkkk.",
    ],
    "baseball_bat": [
        "......kkk",
        ".....kWwk",
        "....kWwwk",
        "...kWwwk.",
        "..kWwk...",
        ".kwwk....",
        "kwwk.....",
        "kkk......",
        ".........",
    ],
}

# Ammunition icons, by kind: 9 high, so that from the text's top they end above the slots'
# outlines. The thrown and placed weapons are their own ammunition and show their slot icon.
AMMO = {
    "bullets": [
        ".kkk.kkk.",
        "kqQokqQok",
        "kqQokqQok",
        "kkkkkkkkk",
        "kcCckcCck",
        "kcCckcCck",
        "kcCckcCck",
        "kcCckcCck",
        "kkkkkkkkk",
    ],
    "magnum_rounds": [
        ".kkk.",
        "kSsdk",
        "kSsdk",
        "kkkkk",
        "kcCck",
        "kcCck",
        "kcCck",
        "kcCck",
        "kkkkk",
    ],
    "shells": [
        "kkkkk",
        "kRrjk",
        "kRrjk",
        "kRrjk",
        "kRrjk",
        "kRrjk",
        "kkkkk",
        "kcCck",
        "kkkkk",
    ],
    "grenades": [
        ".kkk.",
        "kOoDk",
        "kOoDk",
        "kkkkk",
        "kyyek",
        "kkkkk",
        "kOoDk",
        "kOoDk",
        "kkkkk",
    ],
    "sticky_bombs": [
        ".......",
        "..kkk..",
        ".kGGgk.",
        "kGHGggk",
        "kGGgRgk",
        "kGgggVk",
        ".kgVVk.",
        "..kkk..",
        ".......",
    ],
    "rockets": [
        "..k..",
        ".kRk.",
        "kRRrk",
        "kkkkk",
        "kPpdk",
        "kPpdk",
        "kPpdk",
        "kRkRk",
        "kk.kk",
    ],
    "fuel": [
        "..kkk..",
        ".kkxkkk",
        "kttttek",
        "kttttek",
        "ktFFtek",
        "ktFFtek",
        "kttttek",
        "kttttek",
        "kkkkkkk",
    ],
    "coolant": [
        ".kkk.",
        "kkdkk",
        "kIIik",
        "kISik",
        "kIIik",
        "kIIik",
        "kIIik",
        "kiiak",
        "kkkkk",
    ],
    "explosive_rounds": [
        ".kkk.",
        "kXxzk",
        "kXxzk",
        "kkkkk",
        "kcCck",
        "kcCck",
        "kcCck",
        "kcCck",
        "kkkkk",
    ],
    "incendiary_rounds": [
        ".kkk.",
        "kRtjk",
        "kRtjk",
        "kkkkk",
        "kcCck",
        "kcCck",
        "kcCck",
        "kcCck",
        "kkkkk",
    ],
    "freeze_rounds": [
        ".kkk.",
        "kIiak",
        "kIiak",
        "kkkkk",
        "kcCck",
        "kcCck",
        "kcCck",
        "kcCck",
        "kkkkk",
    ],
}


def rows_of(picture):
    width = len(picture[0])
    assert all(len(row) == width for row in picture), picture
    return [[PALETTE[c] for c in row] for row in picture]


def main():
    for name, picture in WEAPONS.items():
        assert len(picture) == SLOT_ICON_SIZE and len(picture[0]) == SLOT_ICON_SIZE, name
        write_png(os.path.join(HUD, "Weapon Icons", name + ".png"), SLOT_ICON_SIZE, SLOT_ICON_SIZE, rows_of(picture))
    for name, picture in AMMO.items():
        assert len(picture) == AMMO_ICON_HEIGHT, name
        write_png(os.path.join(HUD, "Ammo Icons", name + ".png"), len(picture[0]), len(picture), rows_of(picture))


if __name__ == "__main__":
    main()
