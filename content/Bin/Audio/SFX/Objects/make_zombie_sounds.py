#!/usr/bin/env python3
"""Makes the sounds of zombies, coins and barricades: the snarl, attack, death and slash of a
zombie, a coin's bounce, nailing a board back and buying a barricade away. Noise comes from a
seeded generator, so a run writes the same files again.

Run from anywhere: python3 content/Bin/Audio/SFX/Objects/make_zombie_sounds.py
"""
import math
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1]))
from make_audio import RATE, write_wav  # noqa: E402  (the audio folder's generator)


def growl(seconds, base, seed, roughness=0.6, volume=0.6):
    """A throaty voice: a low buzzing tone wobbling in pitch, through noise, faded at both ends."""
    rng = random.Random(seed)
    out, phase, low = [], 0.0, 0.0
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        freq = base * (1 + 0.15 * math.sin(t * 9) + 0.05 * math.sin(t * 31))
        phase += freq / RATE
        buzz = (phase % 1.0) * 2 - 1
        low += (rng.uniform(-1, 1) - low) * 0.2
        envelope = min(1.0, t / 0.05) * min(1.0, (seconds - t) / 0.15)
        out.append((buzz * (1 - roughness) + low * roughness * 2) * envelope * volume)
    return out


def swish(seconds, seed, volume=0.5):
    """Air cut fast: noise whose brightness rises and falls."""
    rng = random.Random(seed)
    out, low = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / seconds / RATE
        low += (rng.uniform(-1, 1) - low) * (0.1 + 0.8 * math.sin(math.pi * t))
        out.append(low * math.sin(math.pi * t) * volume)
    return out


def clink(freq, seconds=0.25, volume=0.5):
    """A small metal ring: two partials dying away."""
    return [volume * math.exp(-i / RATE / 0.06) * (math.sin(2 * math.pi * freq * i / RATE) +
                                                    0.4 * math.sin(2 * math.pi * freq * 2.7 * i / RATE))
            for i in range(int(seconds * RATE))]


def knocks(count, spacing, seed):
    """Hammer blows on wood: short low thuds with a woody click."""
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        for i in range(int(spacing * RATE)):
            t = i / RATE
            out.append((math.sin(2 * math.pi * 180 * t) * 0.7 + rng.uniform(-1, 1) * 0.3) * math.exp(-t / 0.03) * 0.7)
    return out


def thud_and_coins(seed):
    """Crates dragged away, then the till."""
    rng = random.Random(seed)
    out, low = [], 0.0
    for i in range(int(0.4 * RATE)):
        t = i / RATE
        low += (rng.uniform(-1, 1) - low) * 0.05
        out.append(low * 3 * math.exp(-t / 0.2))
    return out + clink(1760, 0.2, 0.3) + clink(2349, 0.3, 0.3)


if __name__ == "__main__":
    zombie = "Enemies/Zombie/"
    write_wav(zombie + "snarl.wav", growl(0.9, 85, 21), HERE)
    write_wav(zombie + "attack.wav", growl(0.45, 140, 22, 0.5, 0.7), HERE)
    write_wav(zombie + "die.wav", growl(0.8, 70, 23, 0.75) + [0.0] * 800, HERE)
    write_wav(zombie + "slash.wav", swish(0.18, 24), HERE)
    write_wav("Pickups/coin_bounce.wav", clink(2637, 0.15, 0.35), HERE)
    write_wav("Barricades/Zombie/build.wav", knocks(3, 0.16, 25), HERE)
    write_wav("Barricades/Human/buy.wav", thud_and_coins(26), HERE)
