#!/usr/bin/env python3
"""Writes the pictures and sounds of the shipped weapons: bullets, pellets and the pipe bomb
in flight, cartridge cases, muzzle smoke, the large and small explosions (each with its
"explode" animation) and the firing, bounce and explosion sounds.

Run from anywhere: python3 content/Bin/Graphics/Weapons/make_weapons.py
"""
import math
import os
import random
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.dirname(BIN))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
HEADER = "; Made by Bin/Graphics/Weapons/make_weapons.py; edit the generator, not this file."
RATE = 22050


def write_ini(name, comment, frame_w, frame_h, animations=()):
    lines = [f"; {comment}", HEADER, "", "[Image]", f"URL=pak::Bin\\Graphics\\Weapons\\{name}.png",
             f"FrameWidth={frame_w}", f"FrameHeight={frame_h}", ""]
    if animations:
        lines += ["[Animations]"] + [f"Animation={a}" for a in animations] + [""]
    with open(os.path.join(HERE, name + ".ini"), "w") as f:
        f.write("\n".join(lines))


def picture(name, width, height, colour_at):
    rows = [[colour_at(x, y) for x in range(width)] for y in range(height)]
    write_png(os.path.join(HERE, name + ".png"), width, height, rows)


def bullet(x, y):
    """A bright slug pointing up the picture, the way a shot at angle 0 travels."""
    if x in (1, 2) and y <= 5:
        return (255, 240, 160, 255) if y < 2 else (220, 170, 60, 255)
    return CLEAR


def pellet(x, y):
    return (230, 230, 210, 255) if math.hypot(x - 1.5, y - 1.5) <= 1.6 else CLEAR


def pipe_bomb(x, y):
    if 2 <= x <= 5 and 1 <= y <= 10:
        return (80, 84, 90, 255) if x not in (2, 5) else (60, 62, 66, 255)
    if x in (3, 4) and y == 0:
        return (200, 60, 30, 255)
    return CLEAR


def casing(x, y):
    return (210, 160, 50, 255) if y < 2 else CLEAR


def smoke(x, y):
    d = math.hypot(x - 3.5, y - 3.5) / 4
    return (200, 200, 200, int(200 * max(0.0, 1 - d))) if d < 1 else CLEAR


def explosion(name, frame_size, frames, comment):
    """A fireball that swells from a white core to orange, then thins into smoke."""
    rng = random.Random(name)
    noise = [[rng.random() for _ in range(frame_size)] for _ in range(frame_size)]
    rows = [[CLEAR] * (frame_size * frames) for _ in range(frame_size)]
    half = frame_size / 2
    for f in range(frames):
        t = f / (frames - 1)
        radius = half * (0.35 + 0.6 * math.sqrt(t))
        for y in range(frame_size):
            for x in range(frame_size):
                d = math.hypot(x + 0.5 - half, y + 0.5 - half) / radius
                d += (noise[y][x] - 0.5) * 0.35
                if d >= 1:
                    continue
                heat = (1 - d) * (1 - t)
                if heat > 0.45:
                    colour = (255, 250, 200)
                elif heat > 0.2:
                    colour = (255, 170, 40)
                elif heat > 0.05:
                    colour = (200, 70, 20)
                else:
                    colour = (70, 60, 55)
                alpha = int(255 * min(1.0, (1 - d) * 2) * (1 - 0.7 * t))
                rows[y][f * frame_size + x] = colour + (alpha,)
    write_png(os.path.join(HERE, name + ".png"), frame_size * frames, frame_size, rows)
    write_ini(name, comment, frame_size, frame_size, [f"explode,0,{frames - 1},45,2"])


def write_wav(relative, samples):
    path = os.path.join(BIN, "Audio", "SFX", "Weapons", relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                                 for s in samples))


def burst(seconds, volume, decay, tone=0.0, seed=1, smooth=0.0):
    """Noise with an exponential tail, optionally low-passed and mixed with a falling tone."""
    rng = random.Random(seed)
    out, last = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        noise = rng.uniform(-1, 1)
        last = last * smooth + noise * (1 - smooth)
        body = last + (math.sin(2 * math.pi * tone * t * (1 - t)) if tone else 0.0)
        out.append(volume * body * math.exp(-t / decay))
    return out


def main():
    picture("bullet", 4, 8, bullet)
    write_ini("bullet", "A pistol bullet in flight.", 4, 8)
    picture("pellet", 4, 4, pellet)
    write_ini("pellet", "A scattergun pellet.", 4, 4)
    picture("pipe_bomb", 8, 12, pipe_bomb)
    write_ini("pipe_bomb", "A thrown pipe bomb.", 8, 12)
    picture("casing", 3, 4, casing)
    write_ini("casing", "A spent cartridge case.", 3, 4)
    picture("smoke", 8, 8, smoke)
    write_ini("smoke", "A puff of muzzle smoke.", 8, 8)
    explosion("explosion_large", 48, 8, "The main blast of an explosion.")
    explosion("explosion_small", 24, 6, "A secondary blast around an explosion.")

    write_wav("pistol.wav", burst(0.18, 0.8, 0.035, tone=300, seed=2, smooth=0.2))
    write_wav("scattergun.wav", burst(0.35, 0.9, 0.07, tone=120, seed=3, smooth=0.5))
    write_wav("casing.wav", [0.3 * math.sin(2 * math.pi * 3200 * i / RATE) * math.exp(-i / RATE / 0.01)
                             for i in range(int(0.06 * RATE))])
    write_wav("explode.wav", burst(1.2, 0.95, 0.3, tone=60, seed=4, smooth=0.85))


if __name__ == "__main__":
    main()
