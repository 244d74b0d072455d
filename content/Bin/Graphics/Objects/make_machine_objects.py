#!/usr/bin/env python3
"""Draws the pictures and makes the sounds of the machines and traps: the floor turret in five
owner colours and eight directions with its ammunition bubble and puff, the projectile
spawner, the ammo crate that empties as it is used, the padlock, the destroyable barrels and
crate with their gibs, blast, scorch and smoke, the damage zone's editor icon, and the trip
mine and flame the placeable and flame weapons use. Noise comes from seeded generators, so a
run writes the same files again.

Run from anywhere: python3 content/Bin/Graphics/Objects/make_machine_objects.py
"""
import math
import random
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing but content may land in the packed tree

HERE = Path(__file__).resolve().parent
BIN = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(BIN / "Audio"))
from make_audio import RATE, mix, tone, write_wav  # noqa: E402
from make_gameplay_objects import Strip, blast_strip, noise, puff_strip  # noqa: E402

SOUNDS = BIN / "Audio" / "SFX"
WEAPONS = BIN / "Graphics" / "Weapons"
HEADER = "; Made by Bin/Graphics/Objects/make_machine_objects.py; edit the generator, not this file."
DIRECTIONS = ["n", "ne", "nw", "s", "se", "sw", "e", "w"]
# Where each direction points on the picture (y grows downwards).
FACING = {"n": (0, -1), "ne": (0.71, -0.71), "nw": (-0.71, -0.71), "s": (0, 1), "se": (0.71, 0.71),
          "sw": (-0.71, 0.71), "e": (1, 0), "w": (-1, 0)}
# The owners' colours: four players, then the server's grey.
OWNER_COLOURS = [(214, 65, 33), (51, 153, 236), (132, 223, 64), (255, 225, 53), (150, 150, 160)]


def shade(colour, factor, alpha=255):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (alpha,)


def save(strip, folder, name, comment, animations=()):
    """Writes the picture and its INI; folder is relative to Bin\\Graphics."""
    strip.save(folder, name, comment, animations, root=BIN / "Graphics", header=HEADER)


def turrets():
    """48 x 40 frames: per owner one row of eight directions, the animation owner_direction.
    The barrel reaches towards the muzzle points the turret shoots from."""
    muzzles = [(24, 4), (38, 13), (9, 14), (24, 30), (37, 26), (11, 26), (39, 19), (7, 20)]
    strip = Strip(48, 40, 5 * 8)
    animations = []
    for owner, colour in enumerate(OWNER_COLOURS):
        for d, direction in enumerate(DIRECTIONS):
            frame = owner * 8 + d
            strip.disc(frame, 24, 33, 11, (20, 20, 24, 90))  # shadow
            strip.rect(frame, 14, 26, 35, 40, (70, 72, 78, 255))  # tripod base
            strip.rect(frame, 16, 28, 33, 38, (100, 104, 112, 255))
            strip.disc(frame, 24, 21, 9, shade(colour, 0.6))
            strip.disc(frame, 24, 21, 7, colour + (255,))
            mx, my = muzzles[d]
            strip.line(frame, 24, 21, mx, my, (50, 52, 58, 255), 4)
            strip.line(frame, 24, 21, mx, my, (120, 124, 132, 255), 2)
            fx, fy = FACING[direction]
            strip.put(frame, 24 - fy * 3, 21 + fx * 3, (255, 255, 255, 255))
            animations.append("%d_%s,%d,%d,100,2" % (owner + 1, direction, frame, frame))
    save(strip, "Objects/Turrets", "turrets", "A floor turret: rows by owner (1-4 players, 5 the server), "
         "a frame per direction.", animations)

    bubble = Strip(39, 11)
    bubble.rect(0, 1, 0, 38, 8, (30, 30, 34, 200))
    bubble.rect(0, 2, 1, 37, 7, (240, 240, 235, 230))
    bubble.rect(0, 11, 2, 28, 6, (60, 60, 64, 255))
    for i in range(3):
        bubble.rect(0, 18 + i, 8 + i, 21 - i, 9 + i, (240, 240, 235, 230))
    bubble.disc(0, 6, 4, 2, (255, 194, 14, 255))
    save(bubble, "Objects/Turrets", "ammo_bubble", "The bubble above a player's turret that holds its ammunition bar.")

    puff = puff_strip(48, 48, 45, random.Random(21), (200, 200, 205))
    save(puff, "Objects/Turrets", "Puff", "The puff a turret leaves when it goes.", ["begin,0,7,60,2"])


def spawner():
    strip = Strip(32, 32)
    strip.rect(0, 3, 3, 29, 29, (60, 62, 70, 255))
    strip.rect(0, 5, 5, 27, 27, (92, 96, 108, 255))
    for x, y in ((6, 6), (25, 6), (6, 25), (25, 25)):
        strip.disc(0, x + 0.5, y + 0.5, 1.5, (40, 40, 44, 255))
    strip.disc(0, 16, 16, 7, (40, 40, 44, 255))
    strip.disc(0, 16, 16, 4, (200, 60, 30, 255))
    strip.disc(0, 16, 16, 2, (255, 200, 80, 255))
    save(strip, "Objects/Projectile Spawner", "Default", "A trap nozzle in the floor that fires a weapon's shots.")


def ammo_crate():
    """32 x 32: frame 0 shut; open1 to open4 lift the lid on less ammunition each; the last
    frame is the empty crate."""
    strip = Strip(32, 32, 13)
    wood, dark, lid = (120, 110, 60, 255), (80, 72, 40, 255), (140, 130, 72, 255)
    for frame in range(13):
        strip.rect(frame, 2, 14, 30, 31, dark)
        strip.rect(frame, 3, 15, 29, 30, wood)
        strip.rect(frame, 13, 20, 19, 25, (230, 200, 60, 255))  # the stencilled mark
        if frame == 0:
            strip.rect(frame, 2, 9, 30, 15, lid)
            strip.rect(frame, 2, 14, 30, 15, dark)
            continue
        stage, step = (frame - 1) // 3, (frame - 1) % 3
        strip.rect(frame, 3, 15, 29, 19, (30, 26, 20, 255))
        rounds = 6 - stage * 2 if frame < 12 else 0
        for r in range(rounds):
            strip.rect(frame, 5 + r * 4, 13, 7 + r * 4, 19, (210, 160, 50, 255))
            strip.put(frame, 5 + r * 4, 13, (240, 220, 150, 255))
        strip.rect(frame, 2, 9 - step * 3, 30, 11 - step * 3, lid)
    save(strip, "Objects/Ammo Crate", "default", "An ammo crate: shut, then four openings with less inside; "
         "the last frame is empty.", ["idle,0,0,100,1", "open1,1,3,80,2", "open2,4,6,80,2", "open3,7,9,80,2",
                                      "open4,10,12,80,2"])


def lock():
    """24 x 24: open lifts the shackle over frames 0-3, close drops it over 4-7."""
    strip = Strip(24, 24, 8)
    lifts = [0, 2, 4, 6, 6, 4, 2, 0]
    for frame, lift in enumerate(lifts):
        for a in range(0, 181, 6):
            x = 12 + math.cos(math.radians(a)) * 5
            y = 10 - lift - math.sin(math.radians(a)) * 6
            strip.disc(frame, x, y, 1.3, (170, 170, 180, 255))
        strip.rect(frame, 7, 10 - lift, 8, 12, (170, 170, 180, 255))
        strip.rect(frame, 16, 10, 17, 12, (170, 170, 180, 255))
        strip.rect(frame, 4, 11, 20, 23, (150, 110, 30, 255))
        strip.rect(frame, 5, 12, 19, 22, (210, 160, 50, 255))
        strip.disc(frame, 12, 16, 1.8, (40, 30, 10, 255))
        strip.rect(frame, 11, 16, 13, 20, (40, 30, 10, 255))
    save(strip, "Objects/Locks", "Default", "A padlock that a key opens.", ["open,0,3,120,2", "close,4,7,120,2"])


def barrel(colour, mark):
    strip = Strip(24, 32)
    strip.disc(0, 12, 28, 10, (20, 20, 24, 80))
    strip.rect(0, 3, 7, 21, 29, shade(colour, 0.7))
    strip.rect(0, 5, 7, 19, 29, colour + (255,))
    for y in (12, 23):
        strip.rect(0, 3, y, 21, y + 2, shade(colour, 0.45))
    for y in range(3, 9):
        w = 9 * math.sqrt(max(0.0, 1 - ((y - 6) / 3.2) ** 2))
        strip.rect(0, 12 - w, y, 12 + w, y + 1, shade(colour, 1.2))
    strip.disc(0, 16, 5, 1.5, shade(colour, 0.4))
    if mark == "flame":
        strip.disc(0, 12, 19, 3.5, (255, 200, 40, 255))
        strip.disc(0, 12, 17, 2, (255, 240, 160, 255))
    elif mark == "blast":
        strip.line(0, 8, 15, 16, 23, (250, 230, 40, 255), 2)
        strip.line(0, 16, 15, 8, 23, (250, 230, 40, 255), 2)
    elif mark == "smoke":
        for i in range(3):
            strip.disc(0, 9 + i * 3, 18 - (i % 2) * 2, 2.2, (220, 220, 220, 255))
    return strip


def destroyables():
    save(barrel((200, 50, 40), "blast"), "Objects/Destroyable", "Default", "A barrel that explodes.")
    save(barrel((230, 130, 30), "flame"), "Objects/Destroyable", "barrel_fire", "A barrel that bursts into flames.")
    save(barrel((120, 125, 130), "smoke"), "Objects/Destroyable", "barrel_smoke", "A barrel that goes up in smoke.")
    crate = Strip(28, 28)
    crate.rect(0, 1, 3, 27, 27, (95, 65, 35, 255))
    crate.rect(0, 3, 5, 25, 25, (150, 105, 60, 255))
    crate.line(0, 4, 6, 24, 24, (110, 75, 40, 255), 2.5)
    crate.line(0, 24, 6, 4, 24, (110, 75, 40, 255), 2.5)
    save(crate, "Objects/Destroyable", "crate", "A wooden crate that breaks into splinters.")

    gibs = Strip(8, 8, 8)
    for i in range(4):  # metal shards
        points = [(1 + i % 2, 2), (6, 1 + i % 3), (5 - i % 2, 6)]
        for a, b in zip(points, points[1:] + points[:1]):
            gibs.line(i, a[0], a[1], b[0], b[1], (140 + i * 20, 140 + i * 20, 150 + i * 20, 255), 1.5)
    for i in range(4):  # splinters
        gibs.line(4 + i, 1, 2 + i, 6, 5 - i % 3, (150 - i * 10, 105 - i * 8, 60, 255), 1.6)
    save(gibs, "Objects/Destroyable", "gibs", "Debris of broken props: metal 0-3, wood 4-7.",
         ["metal,0,3,100,1", "wood,4,7,100,1"])

    blast = blast_strip(64, 80, random.Random(33))
    save(blast, "Objects/Destroyable", "explosion", "A barrel's blast.", ["explode,0,7,60,2"])

    scorch = Strip(24, 24, 3)
    rng = random.Random(34)
    for frame in range(3):
        for _ in range(25):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, 9)
            scorch.disc(frame, 12 + math.cos(a) * d, 12 + math.sin(a) * d, rng.uniform(1.5, 3.5), (20, 18, 16, 120))
    save(scorch, "Objects/Destroyable", "explosion_remains", "Scorch marks left by a blast.")

    smoke = Strip(16, 16)
    smoke.disc(0, 8, 8, 7, (255, 255, 255, 70))
    smoke.disc(0, 8, 8, 5, (255, 255, 255, 130))
    smoke.disc(0, 7, 7, 3, (255, 255, 255, 190))
    save(smoke, "Objects/Destroyable", "smoke", "A white smoke particle, tinted as it drifts.")


def damage_zone():
    icon = Strip(32, 32)
    icon.rect(0, 0, 0, 32, 32, (220, 80, 20, 70))
    for x in range(32):
        icon.put(0, x, 0, (230, 90, 30, 255))
        icon.put(0, x, 31, (230, 90, 30, 255))
        icon.put(0, 0, x, (230, 90, 30, 255))
        icon.put(0, 31, x, (230, 90, 30, 255))
    icon.disc(0, 16, 20, 8, (240, 90, 20, 255))
    icon.disc(0, 16, 14, 5, (250, 170, 40, 255))
    icon.disc(0, 16, 21, 4, (255, 240, 150, 255))
    save(icon, "Objects/Damage Zone", "Default", "A damage zone's editor icon; in a game it is invisible.")


def weapon_pictures():
    """The trip mine by facing (its back to the wall) and the flame the flame weapon shoots."""
    mine = Strip(12, 12, 4)
    for frame, direction in enumerate(("n", "s", "e", "w")):
        fx, fy = FACING[direction]
        mine.rect(frame, 2, 2, 10, 10, (70, 80, 60, 255))
        mine.rect(frame, 3, 3, 9, 9, (100, 115, 85, 255))
        mine.disc(frame, 6 + fx * 3, 6 + fy * 3, 1.6, (255, 40, 30, 255))  # the emitter faces out
        bx, by = 6 - fx * 5, 6 - fy * 5  # the plate on the wall behind it
        mine.line(frame, bx - fy * 4, by - fx * 4, bx + fy * 4, by + fx * 4, (50, 50, 50, 255), 1.5)
    save(mine, "Weapons", "tripmine", "A trip mine on a wall, by the side it faces.",
         ["n,0,0,100,1", "s,1,1,100,1", "e,2,2,100,1", "w,3,3,100,1"])

    flame = Strip(16, 16, 6)
    rng = random.Random(44)
    for frame in range(6):
        size = 3 + frame * 1.1
        fade = 1.0 - frame / 6
        for _ in range(10):
            colour = (255, int(200 * fade + 40), int(60 * fade), int(230 * fade + 25))
            flame.disc(frame, 8 + rng.uniform(-2, 2), 9 - frame * 0.6 + rng.uniform(-2, 2), size * rng.uniform(0.4, 0.8),
                       colour)
    save(flame, "Weapons", "flame", "A tongue of flame that rises and dies.", ["idle,0,5,60,2"])


def crackle(seconds, seed, volume=0.5):
    rng = random.Random(seed)
    out = []
    for i in range(int(seconds * RATE)):
        hit = rng.random() < 0.004
        out.append((rng.uniform(-1, 1) * volume if hit else 0.0))
    return mix(out, noise(seconds, volume * 0.3, seed + 1, 0.05))


def sounds():
    objects = SOUNDS / "Objects"
    write_wav("Turrets/dispose.wav", mix(tone(500, 180, 0.25, 0.4, "square", decay=0.08), noise(0.3, 0.4, 11, 0.3)),
              objects)
    write_wav("Projectile Spawner/use.wav", mix(tone(300, 600, 0.2, 0.4, "square", decay=0.1), noise(0.2, 0.3, 12, 0.5)),
              objects)
    write_wav("Pickups/ammobox_open.wav", mix(tone(180, 120, 0.15, 0.5, decay=0.05), noise(0.25, 0.5, 13, 0.4)),
              objects)
    write_wav("Locks/use.wav", mix(tone(1800, 1800, 0.04, 0.4, "square", decay=0.01),
                                   [0.0] * int(0.08 * RATE) + tone(1200, 1100, 0.06, 0.4, "square", decay=0.02)), objects)
    write_wav("Destroyable/explode.wav", mix(noise(1.0, 1.0, 14, 0.06), tone(80, 35, 0.9, 0.6, decay=0.3)), objects)
    write_wav("Destroyable/poof.wav", noise(0.5, 0.6, 15, 0.12), objects)
    write_wav("Weapons/turret_start.wav", tone(200, 900, 0.18, 0.4, "square", decay=0.1), SOUNDS)
    write_wav("Weapons/flame_loop.wav", crackle(1.0, 16), SOUNDS)
    write_wav("Weapons/tripmine_explode.wav", mix(noise(1.1, 1.0, 17, 0.08), tone(70, 30, 1.0, 0.6, decay=0.35)), SOUNDS)


if __name__ == "__main__":
    turrets()
    spawner()
    ammo_crate()
    lock()
    destroyables()
    damage_zone()
    weapon_pictures()
    sounds()
