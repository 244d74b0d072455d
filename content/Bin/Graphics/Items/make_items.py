#!/usr/bin/env python3
"""Writes the shop's icon box frame and the overlay pictures of the shipped items: for each
item eight plain frames (one per facing: n, ne, nw, s, se, sw, e, w) followed by eight frames
of the parts the player may tint, in white so that the tint colour shows as it is.

Run from anywhere: python3 content/Bin/Graphics/Items/make_items.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", ".."))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
DIRECTIONS = ["n", "ne", "nw", "s", "se", "sw", "e", "w"]
FRAME = 16
HEADER = "; Made by Bin/Graphics/Items/make_items.py; edit the generator, not this file."


def slots():
    """The icon box: a dark well with a light rim."""
    size = 26
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            row.append((150, 150, 160, 255) if edge else (30, 30, 36, 220))
        rows.append(row)
    write_png(os.path.join(HERE, "slots.png"), size, size, rows)
    with open(os.path.join(HERE, "slots.ini"), "w") as f:
        f.write("\n".join(["; The frame of an item's icon box in the shop.", HEADER, "", "[Image]",
                           "URL=pak::Bin\\Graphics\\Items\\slots.png", f"FrameWidth={size}", f"FrameHeight={size}",
                           ""]))


def cap(x, y, facing):
    """A cap on the head: crown rows 1-4, the peak towards the facing."""
    crown = 4 <= x <= 11 and 1 <= y <= 4
    peak_x = {"e": (10, 14), "w": (1, 5)}.get(facing, (5, 10))
    peak = y == 5 and peak_x[0] <= x <= peak_x[1] and facing != "n"
    return crown, peak


def badge(x, y, facing):
    """A small star on the chest, seen from the front and the sides only."""
    if facing in ("n", "ne", "nw"):
        return False, False
    cx = {"e": 9, "w": 6}.get(facing, 8)
    star = (x == cx and 7 <= y <= 11) or (y == 9 and cx - 2 <= x <= cx + 2)
    return star, star and (x == cx and y == 9)


def boots(x, y, facing):
    """Two boots at the feet; their laces take the tint."""
    left = 4 <= x <= 6 and 12 <= y <= 15
    right = 9 <= x <= 11 and 12 <= y <= 15
    return left or right, (left or right) and y == 12


def vest(x, y, facing):
    """A vest over the body with a tintable band across it."""
    body = 4 <= x <= 11 and 6 <= y <= 11
    return body, body and y == 9


def ranger_hat(x, y, facing):
    """A wide-brimmed hat; its band takes the tint."""
    crown = 5 <= x <= 10 and 0 <= y <= 3
    brim = y == 4 and 2 <= x <= 13
    return crown or brim, crown and y == 3


def gold_helmet(x, y, facing):
    """A rounded helmet over the head with a crest that takes the tint."""
    dome = (x - 7.5) ** 2 / 20 + (y - 4) ** 2 / 12 <= 1 and y <= 5
    crest = x in (7, 8) and y <= 1
    return dome or crest, crest


def holster(x, y, facing):
    """A holster on the hip, on the side the figure shows; its strap takes the tint."""
    if facing in ("n", "s"):
        side = (11, 13)
    elif facing in ("e", "ne", "se"):
        side = (9, 11)
    else:
        side = (4, 6)
    pouch = side[0] <= x <= side[1] and 9 <= y <= 12
    strap = y == 9 and 4 <= x <= 11
    return pouch or strap, strap


def scarf(x, y, facing):
    """A scarf round the neck with a hanging end; the stripes take the tint."""
    band = 5 <= x <= 10 and y == 6
    tail = x == ({"e": 5, "w": 10}.get(facing, 9)) and 7 <= y <= 9
    return band or tail, (band or tail) and (x + y) % 2 == 0


def paint_can(x, y, facing):
    """A tin of paint: a grey tin whose label shows the paint's colour."""
    tin = 5 <= x <= 10 and 5 <= y <= 12
    lid = 4 <= x <= 11 and y == 4
    return tin or lid, tin and 7 <= y <= 10


ITEMS = {
    "field_cap": (cap, (110, 100, 60), "A plain cap."),
    "marksman_badge": (badge, (200, 170, 40), "A marksman's star."),
    "trench_boots": (boots, (70, 50, 30), "Heavy boots."),
    "work_vest": (vest, (90, 110, 70), "A work vest."),
    "ranger_hat": (ranger_hat, (120, 90, 50), "A ranger's hat."),
    "gold_helmet": (gold_helmet, (210, 170, 40), "A golden helmet."),
    "holster": (holster, (80, 55, 35), "A hip holster."),
    "scarf": (scarf, (150, 40, 40), "A long scarf."),
    "paint_can": (paint_can, (140, 140, 150), "A tin of paint."),
}


def item_sheet(name, shape, colour, comment):
    width, height = FRAME * 8, FRAME * 2
    rows = [[CLEAR] * width for _ in range(height)]
    for i, facing in enumerate(DIRECTIONS):
        for y in range(FRAME):
            for x in range(FRAME):
                plain, tinted = shape(x, y, facing)
                if plain and not tinted:
                    rows[y][i * FRAME + x] = colour + (255,)
                if tinted:
                    rows[FRAME + y][i * FRAME + x] = (255, 255, 255, 255)
    write_png(os.path.join(HERE, name + ".png"), width, height, rows)
    lines = [f"; {comment} Plain frames by facing, then the tinted parts.", HEADER, "", "[Image]",
             f"URL=pak::Bin\\Graphics\\Items\\{name}.png", f"FrameWidth={FRAME}", f"FrameHeight={FRAME}", "",
             "[Animations]"]
    lines += [f"Animation={facing},{i},{i},100,1" for i, facing in enumerate(DIRECTIONS)]
    lines += [f"Animation=tint_{facing},{8 + i},{8 + i},100,1" for i, facing in enumerate(DIRECTIONS)]
    with open(os.path.join(HERE, name + ".ini"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    slots()
    for name, (shape, colour, comment) in ITEMS.items():
        item_sheet(name, shape, colour, comment)


if __name__ == "__main__":
    main()
