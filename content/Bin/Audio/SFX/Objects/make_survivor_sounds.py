#!/usr/bin/env python3
"""Makes a survivor's dying cry: a voice that breaks and falls, with breath in it. Noise comes
from a seeded generator, so a run writes the same file again.

Run from anywhere: python3 content/Bin/Audio/SFX/Objects/make_survivor_sounds.py
"""
import math
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1]))
from make_audio import RATE, write_wav  # noqa: E402  (the audio folder's generator)


def cry(seconds, seed, volume=0.55):
    """A vowel-like buzz gliding down from a shout to a groan, shaking as it goes."""
    rng = random.Random(seed)
    out, phase, breath = [], 0.0, 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        fall = t / seconds
        freq = 430 * (1 - 0.6 * fall) * (1 + 0.03 * math.sin(t * 38))
        phase += freq / RATE
        voice = math.sin(2 * math.pi * phase) + 0.5 * math.sin(4 * math.pi * phase) + 0.25 * math.sin(6 * math.pi * phase)
        breath += (rng.uniform(-1, 1) - breath) * 0.3
        envelope = min(1.0, t / 0.03) * (1 - fall) ** 1.5
        out.append((voice * 0.45 + breath * (0.2 + 0.5 * fall)) * envelope * volume)
    return out


if __name__ == "__main__":
    write_wav("NPC/Survivor/die.wav", cry(0.9, 31), HERE)
