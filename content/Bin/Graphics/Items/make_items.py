#!/usr/bin/env python3
"""Writes the shop's icon box frame and the overlay pictures of the shipped items: for each
item eight plain frames (one per facing: n, ne, nw, s, se, sw, e, w) followed by eight frames
of the parts the player may tint, in white so that the tint colour shows as it is.

A worn item is drawn at the avatar's position, the top-left corner of the avatar's picture, so
its frames have the avatar picture's size and the item stands where the avatar generator puts
the head, body and feet in each facing (standing, with the pistol). The paint tin is never worn:
its frames are only its shop icon.

Run from anywhere: python3 content/Bin/Graphics/Items/make_items.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "Objects", "Avatars"))
from png_writer import write_png  # noqa: E402
from make_avatars import BODY_X, BODY_Y, CLEAR, DIRECTIONS, FRAME, Canvas, heading, shade  # noqa: E402

WHITE = (255, 255, 255, 255)
HEADER = "; Made by Bin/Graphics/Items/make_items.py; edit the generator, not this file."


class Figure:
    """Where make_avatars.py draws the parts of a standing avatar facing the angle."""

    def __init__(self, angle):
        self.dx, self.dy = heading(angle)
        self.px, self.py = -self.dy, self.dx  # to the figure's right
        self.head_x, self.head_y = BODY_X + self.dx * 1.5, BODY_Y - 8 + self.dy * 1.5
        self.hair_x = BODY_X - self.dx * 0.8
        self.hair_y = self.head_y - self.dy * 1.2 - 1.2
        self.from_behind = self.dy < -0.01  # not the sides, whose dy is only rounding

    def foot(self, side):
        """The shoe's centre on one side (1 right, -1 left)."""
        return (BODY_X + self.px * 2.5 * side + self.dx, BODY_Y + 10 + self.py * 2.5 * side + self.dy * 0.6 + 1)


TINT = None  # the colour of strokes that go in the tinted frame


class Overlay:
    """The plain and the tinted frame of one facing. The tinted frame is drawn over the plain
    one, so each stroke takes its pixels out of the other frame: what is drawn last shows."""

    def __init__(self, size):
        self.plain, self.tint = Canvas(size, size), Canvas(size, size)

    def _lay(self, stroke, colour):
        scratch = Canvas(self.plain.width, self.plain.height)
        stroke(scratch, WHITE if colour is TINT else colour)
        into, out_of = (self.tint, self.plain) if colour is TINT else (self.plain, self.tint)
        for y, row in enumerate(scratch.rows):
            for x, pixel in enumerate(row):
                if pixel[3]:
                    into.rows[y][x] = pixel
                    out_of.rows[y][x] = CLEAR

    def disc(self, cx, cy, radius, colour, rx=None):
        self._lay(lambda canvas, c: canvas.disc(cx, cy, radius, c, rx), colour)

    def line(self, x1, y1, x2, y2, colour, width=1):
        self._lay(lambda canvas, c: canvas.line(x1, y1, x2, y2, c, width), colour)

    def put(self, x, y, colour):
        self._lay(lambda canvas, c: canvas.put(x, y, c), colour)

    def erase(self, x, y):
        self.plain.put(x, y, CLEAR)
        self.tint.put(x, y, CLEAR)

    def shown(self, x, y):
        return self.plain.rows[y][x][3] or self.tint.rows[y][x][3]


def cap(f, o, colour):
    """A cap over the hair with a peak towards the facing, which takes the tint."""
    o.disc(f.head_x + f.dx * 3, f.head_y - 1.2 + f.dy * 1.4, 1.1, TINT, 2.6 - abs(f.dx))
    o.disc(f.hair_x, f.hair_y - 0.4, 3.6, colour, 4.0)
    o.disc(f.hair_x - 0.5, f.hair_y - 1.4, 1.2, shade(colour, 1.25), 1.6)


def ranger_hat(f, o, colour):
    """A wide brim round the head, a crown on it and a band round the crown that takes the tint."""
    crown_x, crown_y = f.hair_x, f.hair_y - 1.4
    o.disc(f.head_x, f.head_y - 1.2, 4.6, shade(colour, 0.8), 6.4)
    o.disc(crown_x, crown_y, 3.4, TINT, 3.8)
    o.disc(crown_x, crown_y - 0.6, 2.6, colour, 3.0)


def gold_helmet(f, o, colour):
    """A dome over the head, the face left open, with a crest from front to back that takes the tint."""
    centre_x, centre_y = f.head_x - f.dx * 0.6, f.head_y - 0.8 - f.dy * 0.8
    o.disc(centre_x, centre_y, 4.4, shade(colour, 0.75), 4.8)
    o.disc(centre_x - 0.6, centre_y - 0.8, 3.4, colour, 3.8)
    o.line(centre_x + f.dx * 3.6, centre_y + f.dy * 2.8 - 0.6, centre_x - f.dx * 3.6, centre_y - f.dy * 2.8 - 0.6,
           TINT, 1.6)


def scarf(f, o, colour):
    """A scarf round the neck with an end hanging on the left; every other pixel takes the tint."""
    neck_y = BODY_Y - 3 + f.dy * 0.8
    o.disc(BODY_X + f.dx * 0.8, neck_y, 1.4, colour, 4.6)
    end_x, end_y = BODY_X - f.px * 3.4, neck_y - f.py * 1.5
    o.line(end_x, end_y, end_x - f.dx * 1.5, end_y + 5, colour, 2)
    for y in range(FRAME):
        for x in range(FRAME):
            if o.shown(x, y) and (x + y) % 2 == 0:
                o.put(x, y, TINT)


def work_vest(f, o, colour):
    """A vest over the shirt with a band across it that takes the tint, open down the front so
    that the shirt and a badge on it show."""
    o.disc(BODY_X, BODY_Y - 0.5, 4.6, colour, 5.6)
    band_y = int(BODY_Y + 1)
    for x in range(FRAME):
        if o.shown(x, band_y):
            o.put(x, band_y, TINT)
    if not f.from_behind:
        front_x = BODY_X + f.dx * 3
        for y in range(FRAME):
            for x in range(FRAME):
                if abs(x + 0.5 - front_x) <= 2.5:
                    o.erase(x, y)


def marksman_badge(f, o, colour):
    """A small star on the middle of the chest, seen from the front and the sides only; its
    middle takes the tint. A vest, drawn after it, leaves the middle of the chest open."""
    if f.from_behind:
        return
    x = round(BODY_X - 0.5 + f.dx * 3)
    y = round(BODY_Y - 2 + f.dy * 1.5)
    for ox, oy in ((0, -2), (0, -1), (0, 1), (0, 2), (-2, 0), (-1, 0), (1, 0), (2, 0)):
        o.put(x + ox, y + oy, colour)
    o.put(x, y, TINT)


def holster(f, o, colour):
    """A belt round the waist, which takes the tint, and a holster on the right hip unless the
    body hides it: facing west that hip is on the far side."""
    belt_y = BODY_Y + 3
    o.disc(BODY_X, belt_y, 1.0, TINT, 5.2)
    if f.dx > -0.01:
        hip_x, hip_y = BODY_X + f.px * 5, belt_y + 1 + f.py
        o.disc(hip_x, hip_y, 2.4, colour, 1.6)
        o.put(hip_x, hip_y + 2, shade(colour, 0.7))


def trench_boots(f, o, colour):
    """Heavy boots over the shoes with their laces across the top, which take the tint."""
    for side in (1, -1):
        x, y = f.foot(side)
        o.disc(x, y - 1, 2.6, colour, 2.4)
        o.disc(x, y - 2.4, 0.6, TINT, 1.8)


ITEMS = {
    "field_cap": (cap, (110, 100, 60), "A plain cap."),
    "marksman_badge": (marksman_badge, (200, 170, 40), "A marksman's star."),
    "trench_boots": (trench_boots, (70, 50, 30), "Heavy boots."),
    "work_vest": (work_vest, (90, 110, 70), "A work vest."),
    "ranger_hat": (ranger_hat, (120, 90, 50), "A ranger's hat."),
    "gold_helmet": (gold_helmet, (210, 170, 40), "A golden helmet."),
    "holster": (holster, (80, 55, 35), "A hip holster."),
    "scarf": (scarf, (150, 40, 40), "A long scarf."),
}
PAINT_FRAME = 16


def paint_can():
    """A tin of paint: a grey tin whose label shows the paint's colour."""
    tin = Overlay(PAINT_FRAME)
    for y in range(PAINT_FRAME):
        for x in range(PAINT_FRAME):
            if 5 <= x <= 10 and 7 <= y <= 10:
                tin.put(x, y, TINT)
            elif (5 <= x <= 10 and 5 <= y <= 12) or (4 <= x <= 11 and y == 4):
                tin.put(x, y, (140, 140, 150, 255))
    return tin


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


def write_sheet(name, frame, overlays, comment):
    """overlays: one per facing; the plain frames in a row above the tinted ones."""
    sheet = Canvas(frame * len(overlays), frame * 2)
    for i, overlay in enumerate(overlays):
        sheet.paste(overlay.plain, i * frame, 0)
        sheet.paste(overlay.tint, i * frame, frame)
    sheet.save(os.path.join(HERE, name + ".png"))
    lines = [f"; {comment} Plain frames by facing, then the tinted parts.", HEADER, "", "[Image]",
             f"URL=pak::Bin\\Graphics\\Items\\{name}.png", f"FrameWidth={frame}", f"FrameHeight={frame}", "",
             "[Animations]"]
    lines += [f"Animation={facing},{i},{i},100,1" for i, (facing, _) in enumerate(DIRECTIONS)]
    lines += [f"Animation=tint_{facing},{8 + i},{8 + i},100,1" for i, (facing, _) in enumerate(DIRECTIONS)]
    with open(os.path.join(HERE, name + ".ini"), "w") as f:
        f.write("\n".join(lines) + "\n")


def icon_centre(overlay):
    """The middle of what the south frame shows: the item's Item_Center_X and Item_Center_Y."""
    size = overlay.plain.width
    shown = [(x, y) for y in range(size) for x in range(size) if overlay.shown(x, y)]
    xs, ys = [x for x, _ in shown], [y for _, y in shown]
    return (min(xs) + max(xs) + 1) // 2, (min(ys) + max(ys) + 1) // 2


def main():
    slots()
    for name, (draw, colour, comment) in ITEMS.items():
        overlays = []
        for _, angle in DIRECTIONS:
            overlays.append(Overlay(FRAME))
            draw(Figure(angle), overlays[-1], colour + (255,))
        write_sheet(name, FRAME, overlays, comment)
        print(f"{name}: Item_Center_X/Y = {icon_centre(overlays[3])}")
    tin = paint_can()
    write_sheet("paint_can", PAINT_FRAME, [tin] * len(DIRECTIONS), "A tin of paint.")
    print(f"paint_can: Item_Center_X/Y = {icon_centre(tin)}")


if __name__ == "__main__":
    main()
