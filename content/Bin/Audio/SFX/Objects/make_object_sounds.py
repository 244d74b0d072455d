#!/usr/bin/env python3
"""Makes the sounds of the map objects: the looping rain and the thunderclap of the weather,
and a looping hum for sound sources. Noise comes from a seeded generator, so a run writes the
same files again.

Run from anywhere: python3 content/Bin/Audio/SFX/Objects/make_object_sounds.py
"""
import math
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1]))
from make_audio import RATE, write_wav  # noqa: E402  (the audio folder's generator)


def rain(seconds=2.0):
    """Soft high noise with scattered drop ticks; the ends are cross-faded so it loops."""
    rng = random.Random(7)
    count = int(seconds * RATE)
    out, low = [], 0.0
    for _ in range(count):
        low += (rng.uniform(-1, 1) - low) * 0.35
        out.append(low * 0.25)
    for _ in range(int(seconds * 40)):
        start = rng.randrange(count)
        for i in range(200):
            out[(start + i) % count] += math.sin(i * 0.9) * math.exp(-i / 40) * 0.15
    fade = RATE // 10
    for i in range(fade):
        t = i / fade
        out[i] = out[i] * t + out[count - fade + i] * (1 - t)
    return out[: count - fade]


def thunder(seconds=2.5):
    """A sharp crack falling into a long low rumble."""
    rng = random.Random(11)
    out, low = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        low += (rng.uniform(-1, 1) - low) * 0.02
        crack = rng.uniform(-1, 1) * math.exp(-t / 0.05) * 0.6
        rumble = low * 4.0 * math.exp(-t / 0.9) * (1 + 0.5 * math.sin(t * 7))
        out.append(max(-1.0, min(1.0, crack + rumble)) * min(1.0, (seconds - t) / 0.05))
    return out


def hum(seconds=1.0):
    """A steady machine hum; a whole number of cycles, so it loops without a click."""
    return [0.25 * math.sin(2 * math.pi * 60 * i / RATE) + 0.1 * math.sin(2 * math.pi * 180 * i / RATE)
            for i in range(int(seconds * RATE))]


if __name__ == "__main__":
    write_wav("Weather/Rain/rain.wav", rain(), HERE)
    write_wav("Weather/Rain/thunder.wav", thunder(), HERE)
    write_wav("Ambient/hum.wav", hum(), HERE)
