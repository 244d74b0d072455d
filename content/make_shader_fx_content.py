#!/usr/bin/env python3
"""Writes what the shader effects load: the editor images of shader entities and reflection
zones, the normal maps of the shockwave and the heat shimmer, and the heartbeat sound.

Run from anywhere: python3 content/make_shader_fx_content.py
"""
import math
import os
import struct
import wave

from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.join(HERE, "Bin")
CLEAR = (0, 0, 0, 0)
RATE = 22050


def write_image_ini(folder, png_name, width, height, comment):
    url = "pak::Bin\\" + "\\".join(folder.split("/")) + "\\" + png_name
    text = [f"; {comment}", "; Made by content/make_shader_fx_content.py; edit the generator, not this file.", "",
            "[Image]", f"URL={url}", f"FrameWidth={width}", f"FrameHeight={height}", ""]
    with open(os.path.join(BIN, folder, "Default.ini"), "w") as f:
        f.write("\n".join(text))


def shader_icon():
    """A violet lens with a white glint: where a shader entity sits in the editor."""
    size = 16
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - 7.5, y - 7.5)
            if d > 7.5:
                row.append(CLEAR)
            elif d > 6.2:
                row.append((70, 20, 110, 255))
            elif math.hypot(x - 5, y - 5) < 2:
                row.append((255, 255, 255, 255))
            else:
                shade = int(150 + 60 * (1 - d / 7.5))
                row.append((shade, 80, 230, 220))
        pixels.append(row)
    return size, pixels


def water_tile():
    """Translucent blue with lighter wave crests: a reflection zone in the editor."""
    size = 32
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            crest = math.sin(x * 0.4 + (y // 8) * 1.7) > 0.85 and y % 8 == 3
            row.append((170, 220, 255, 200) if crest else (40, 110, 200, 120))
        pixels.append(row)
    return size, pixels


def normal_pixel(nx, ny, alpha):
    return (int(round(128 + 127 * nx)), int(round(128 + 127 * ny)), 255, int(round(255 * alpha)))


def shockwave():
    """A ring whose normals point away from its centre, strongest mid-ring."""
    size = 64
    half = size / 2
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - half, y + 0.5 - half
            d = math.hypot(dx, dy)
            strength = max(0.0, 1.0 - abs(d / half - 0.75) / 0.2)
            if strength == 0 or d == 0:
                row.append(CLEAR)
            else:
                row.append(normal_pixel(dx / d * strength, dy / d * strength, strength))
        pixels.append(row)
    return size, pixels


def heat_shimmer():
    """A soft blob of wavering normals."""
    size = 32
    half = size / 2
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - half, y + 0.5 - half) / half
            alpha = max(0.0, 1.0 - d) ** 1.5
            nx = 0.5 * math.sin(x * 0.8 + y * 0.3)
            ny = 0.5 * math.cos(y * 0.7 - x * 0.4)
            row.append(normal_pixel(nx, ny, alpha) if alpha > 0 else CLEAR)
        pixels.append(row)
    return size, pixels


def heartbeat():
    """Two low thumps, the second softer."""
    def thump(volume):
        count = int(0.12 * RATE)
        return [volume * math.sin(2 * math.pi * (55 + 30 * math.exp(-i / RATE / 0.02)) * i / RATE)
                * math.exp(-i / RATE / 0.035) for i in range(count)]
    samples = thump(0.9) + [0.0] * int(0.1 * RATE) + thump(0.6) + [0.0] * int(0.05 * RATE)
    path = os.path.join(BIN, "Audio", "SFX", "Objects", "Avatars", "heartbeat.wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def main():
    for folder, png, make, comment in [
        ("Graphics/Objects/Shaders", "Default.png", shader_icon, "The editor's picture of a shader entity."),
        ("Graphics/Objects/Reflection Zone", "Default.png", water_tile, "The editor's picture of a reflection zone."),
    ]:
        size, pixels = make()
        write_png(os.path.join(BIN, folder, png), size, size, pixels)
        write_image_ini(folder, png, size, size, comment)
    for name, make in [("shockwave.png", shockwave), ("heatshimmer.png", heat_shimmer)]:
        size, pixels = make()
        write_png(os.path.join(BIN, "Graphics", "Normal Maps", name), size, size, pixels)
    heartbeat()


if __name__ == "__main__":
    main()
