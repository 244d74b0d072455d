#!/usr/bin/env python3
"""Makes the game's sound effects (short synthesised WAV tones) and its music (small Impulse
Tracker modules written sample by sample and note by note: the menu's tune and the credits').
Run it again after a change; the files it writes are checked in beside it."""
import math
import random
import struct
import wave
from pathlib import Path

HERE = Path(__file__).resolve().parent
RATE = 22050


def write_wav(relative, samples, folder=HERE):
    """A mono 16-bit WAV at RATE, relative to folder (this script's by default)."""
    path = folder / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", to_int16(s)) for s in samples))


def to_int16(value):
    return max(-32767, min(32767, int(round(value * 32767))))


def tone(freq_from, freq_to, seconds, volume=0.6, shape="sine", attack=0.005, decay=None):
    """A tone gliding between two pitches with a short attack and a fading tail."""
    count = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(count):
        t = i / RATE
        freq = freq_from + (freq_to - freq_from) * i / max(1, count - 1)
        phase += freq / RATE
        if shape == "square":
            wave_value = 0.6 if (phase % 1.0) < 0.5 else -0.6
        else:
            wave_value = math.sin(2 * math.pi * phase)
        envelope = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            envelope *= math.exp(-t / decay)
        else:
            envelope *= min(1.0, (seconds - t) / 0.02)  # fade the last 20 ms out
        out.append(wave_value * envelope * volume)
    return out


def notes(freqs, each, **kwargs):
    out = []
    for freq in freqs:
        out += tone(freq, freq, each, **kwargs)
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def noise_burst(seconds, volume):
    """A soft hiss that swells and fades, like a spray of paint."""
    spray = random.Random(3)
    count = int(seconds * RATE)
    return [spray.uniform(-1, 1) * volume * math.sin(math.pi * i / count) for i in range(count)]


def make_effects():
    write_wav("SFX/Menus/Main/hover.wav", tone(1200, 1250, 0.04, volume=0.35))
    write_wav("SFX/Menus/Main/select.wav", notes([660, 990], 0.06, volume=0.5))
    write_wav("SFX/Menus/Main/back.wav", notes([990, 660], 0.06, volume=0.5))
    write_wav("SFX/Menus/Main/click.wav", tone(1800, 1500, 0.025, volume=0.35, shape="square", attack=0.001))
    write_wav("SFX/Menus/Main/popup.wav", mix(tone(350, 700, 0.12, volume=0.4), tone(700, 1400, 0.12, volume=0.15)))
    write_wav("SFX/Menus/Main/close_popup.wav", mix(tone(700, 350, 0.12, volume=0.4), tone(1400, 700, 0.12, volume=0.15)))
    write_wav("SFX/Menus/Main/char.wav", tone(2400, 2400, 0.01, volume=0.2, shape="square", attack=0.001))
    write_wav("SFX/Menus/Main/paint.wav", noise_burst(0.18, volume=0.35))
    write_wav("SFX/Menus/Sub/Enter.wav", tone(400, 900, 0.15, volume=0.5, shape="square"))
    write_wav("SFX/Menus/Sub/Exit.wav", tone(900, 400, 0.15, volume=0.5, shape="square"))
    write_wav("SFX/HUD/score_increase.wav", notes([1047, 1319, 1568], 0.05, volume=0.45))
    write_wav("SFX/HUD/score_decrease.wav", notes([784, 659, 523], 0.05, volume=0.45))
    write_wav("SFX/HUD/checkpoint.wav",
              mix(tone(880, 880, 0.45, volume=0.4, decay=0.15), tone(1320, 1320, 0.45, volume=0.25, decay=0.1)))
    write_wav("SFX/HUD/MessageBox/open.wav", tone(300, 600, 0.1, volume=0.45))
    write_wav("SFX/HUD/MessageBox/close.wav", tone(600, 300, 0.1, volume=0.45))
    write_wav("SFX/HUD/MessageBox/next.wav", tone(1000, 1000, 0.03, volume=0.4, shape="square"))
    write_wav("SFX/HUD/MessageBox/char.wav", tone(2000, 2000, 0.012, volume=0.2, shape="square", attack=0.001))
    # A rising fanfare for a new rank, a bright two-chord chime for an unlocked achievement.
    write_wav("SFX/HUD/rankup.wav",
              mix(notes([523, 659, 784], 0.09, volume=0.35),
                  [0.0] * int(0.27 * RATE) + tone(1047, 1047, 0.5, volume=0.4, decay=0.2)))
    write_wav("SFX/HUD/achievement.wav",
              mix(tone(1319, 1319, 0.6, volume=0.3, decay=0.25), tone(1568, 1568, 0.6, volume=0.2, decay=0.25),
                  [0.0] * int(0.12 * RATE) + tone(2093, 2093, 0.5, volume=0.25, decay=0.2)))
    # A wave's start and end, a finished objective and a finished map.
    write_wav("SFX/HUD/round_start.wav", notes([392, 523, 659], 0.08, volume=0.45, shape="square"))
    write_wav("SFX/HUD/round_end.wav", notes([659, 523, 392], 0.1, volume=0.45, shape="square"))
    write_wav("SFX/HUD/objective_done.wav",
              mix(notes([784, 1047], 0.07, volume=0.4), [0.0] * int(0.14 * RATE) + tone(1319, 1319, 0.3, volume=0.3, decay=0.12)))
    write_wav("SFX/HUD/map_complete.wav",
              mix(notes([523, 659, 784, 1047], 0.1, volume=0.35),
                  [0.0] * int(0.4 * RATE) + tone(1047, 1047, 0.6, volume=0.35, decay=0.25)))


# --- Menu music -----------------------------------------------------------------------------

CYCLE = 64                       # frames in one cycle of a looped instrument
C5_SPEED = round(CYCLE * 261.6256)  # a looped cycle at this rate plays middle C at note C-5


def looped_cycle(harmonics, frames=2048):
    """A looped instrument: whole cycles of a waveform built from (harmonic, amplitude) pairs."""
    out = []
    for i in range(frames):
        x = 2 * math.pi * (i % CYCLE) / CYCLE
        out.append(sum(a * math.sin(h * x) for h, a in harmonics))
    peak = max(abs(v) for v in out)
    return [v / peak * 0.8 for v in out]


def one_shot(generator, seconds):
    return [generator(i / RATE) for i in range(int(seconds * RATE))]


def kick(t):
    freq = 50 + 100 * math.exp(-t / 0.03)
    return math.sin(2 * math.pi * freq * t) * math.exp(-t / 0.08)


NOISE = random.Random(7)


def hat(t):
    return NOISE.uniform(-1, 1) * math.exp(-t / 0.012) * 0.6


def snare(t):
    return (NOISE.uniform(-1, 1) * 0.7 + 0.3 * math.sin(2 * math.pi * 190 * t)) * math.exp(-t / 0.05)


SAMPLES = [  # name, frames, C5 speed, looped
    ("lead", looped_cycle([(1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14)]), C5_SPEED, True),
    ("bass", looped_cycle([(1, 1.0), (2, 0.5), (3, 0.25)]), C5_SPEED, True),
    ("kick", one_shot(kick, 0.25), RATE, False),
    ("hat", one_shot(hat, 0.05), RATE, False),
    ("snare", one_shot(snare, 0.18), RATE, False),
]
LEAD, BASS, KICK, HAT, SNARE = range(1, 6)

NOTE_NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
NOTE_CUT = 254


def note(name, octave):
    return octave * 12 + NOTE_NAMES[name]


# A minor progression, one chord a pattern: root, third, fifth.
CHORDS = [("A", "C", "E"), ("F", "A", "C"), ("D", "F", "A"), ("E", "G#", "B")]
# Which chord tone the lead plays every second row (None: rest), over 32 steps.
MELODY = [0, None, 1, 2, 1, None, 0, None, 2, None, 1, 0, 2, 1, None, None,
          0, None, 1, 2, 2, None, 1, None, 0, 1, 2, None, 1, None, None, None]


def pattern_rows(chord, melody=MELODY):
    rows = [dict() for _ in range(64)]
    root, third, fifth = chord
    tones = [root, third, fifth]
    for step, index in enumerate(melody):
        row = step * 2
        if index is None:
            rows[row][0] = (NOTE_CUT, 0, None)
        else:
            octave = 6 if tones[index] in ("C", "C#", "D", "D#") else 5
            rows[row][0] = (note(tones[index], octave), LEAD, 40 if step % 4 else 52)
    for row in range(0, 64, 8):
        rows[row][1] = (note(root, 3), BASS, 60)
        rows[row + 6][1] = (note(fifth, 3), BASS, 40)
    for row in range(0, 64, 16):
        rows[row][2] = (note("C", 5), KICK, 64)
        rows[row + 8][2] = (note("C", 5), SNARE, 50)
        rows[row + 10][2] = (note("C", 5), KICK, 48)
    for row in range(2, 64, 4):
        rows[row][3] = (note("C", 5), HAT, 28 if row % 8 == 2 else 20)
    return rows


def pack_pattern(rows):
    """Impulse Tracker pattern packing, every field written in full."""
    data = bytearray()
    for row in rows:
        for channel, (pitch, sample, volume) in sorted(row.items()):
            mask = 1 | (2 if sample else 0) | (4 if volume is not None else 0)
            data += bytes([(channel + 1) | 0x80, mask, pitch])
            if sample:
                data.append(sample)
            if volume is not None:
                data.append(volume)
        data.append(0)
    return struct.pack("<HH4x", len(data), len(rows)) + bytes(data)


def write_module(relative, title, chords=CHORDS, melody=MELODY, tempo=125):
    patterns = [pack_pattern(pattern_rows(chord, melody)) for chord in chords]
    orders = list(range(len(patterns))) + [255]
    header_size = 0xC0 + len(orders) + 4 * (len(SAMPLES) + len(patterns))
    sample_headers_at = header_size
    patterns_at = sample_headers_at + 80 * len(SAMPLES)
    pattern_offsets = []
    offset = patterns_at
    for data in patterns:
        pattern_offsets.append(offset)
        offset += len(data)
    sample_data_at = []
    for _, frames, _, _ in SAMPLES:
        sample_data_at.append(offset)
        offset += 2 * len(frames)

    out = bytearray()
    out += b"IMPM" + title.encode("ascii").ljust(26, b"\0")
    out += struct.pack("<BB", 4, 16)  # row highlight
    out += struct.pack("<HHHH", len(orders), 0, len(SAMPLES), len(patterns))
    out += struct.pack("<HH", 0x0214, 0x0214)  # made by / compatible with format 2.14
    out += struct.pack("<HH", 0x01 | 0x08, 0)  # stereo, linear slides; no instruments
    out += struct.pack("<BBBBBB", 128, 48, 6, tempo, 128, 0)  # volumes, speed, tempo, separation
    out += struct.pack("<HII", 0, 0, 0)
    pans = [32 - 12, 32, 32, 32 + 16] + [32 | 128] * 60  # unused channels disabled
    out += bytes(pans) + bytes([64] * 64)
    out += bytes(orders)
    out += struct.pack(f"<{len(SAMPLES)}I", *[sample_headers_at + 80 * i for i in range(len(SAMPLES))])
    out += struct.pack(f"<{len(patterns)}I", *pattern_offsets)
    assert len(out) == sample_headers_at

    for (name, frames, speed, looped), data_at in zip(SAMPLES, sample_data_at):
        flags = 0x01 | 0x02 | (0x10 if looped else 0)  # has data, 16-bit, looped
        out += b"IMPS" + name.encode("ascii").ljust(12, b"\0") + b"\0"
        out += struct.pack("<BBB", 64, flags, 64)
        out += name.encode("ascii").ljust(26, b"\0")
        out += struct.pack("<BB", 0x01, 0)  # signed samples, no default pan
        out += struct.pack("<IIIIIII", len(frames), 0, len(frames) if looped else 0, speed, 0, 0, data_at)
        out += bytes(4)  # no vibrato
    for data in patterns:
        out += data
    for _, frames, _, _ in SAMPLES:
        out += b"".join(struct.pack("<h", to_int16(v)) for v in frames)

    path = HERE / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(bytes(out))


# The credits' tune: a brighter major progression, the lead on every chord tone, played faster.
CREDITS_CHORDS = [("C", "E", "G"), ("G", "B", "D"), ("A", "C", "E"), ("F", "A", "C")]
CREDITS_MELODY = [0, 1, 2, 1, 0, None, 2, 1, 0, 1, 2, None, 2, 1, 0, None,
                  1, 2, 0, 2, 1, None, 0, 1, 2, 1, 0, None, 0, None, 2, None]

# The wave map's tune: a driving minor progression, fast, the lead climbing through each chord.
WAVE_CHORDS = [("D", "F", "A"), ("A#", "D", "F"), ("C", "E", "G"), ("A", "C#", "E")]
WAVE_MELODY = [0, 0, 1, None, 2, None, 1, 0, 0, 0, 1, None, 2, 1, 2, None,
               0, 0, 1, None, 2, None, 1, 2, 2, 1, 0, None, 0, None, None, None]
# The objective map's tune: a slow, wary minor walk with long gaps.
OBJECTIVE_CHORDS = [("E", "G", "B"), ("C", "E", "G"), ("A", "C", "E"), ("B", "D#", "F#")]
OBJECTIVE_MELODY = [0, None, None, None, 2, None, 1, None, 0, None, None, None, 1, None, None, None,
                    2, None, None, None, 1, None, 0, None, 1, None, 2, None, None, None, None, None]


if __name__ == "__main__":
    make_effects()
    write_module("BGM/bommirific.it", "Drovask menu")
    write_module("BGM/fastbeat.it", "Drovask credits", CREDITS_CHORDS, CREDITS_MELODY, tempo=168)
    write_module("BGM/waves.it", "Drovask waves", WAVE_CHORDS, WAVE_MELODY, tempo=180)
    write_module("BGM/compound.it", "Drovask compound", OBJECTIVE_CHORDS, OBJECTIVE_MELODY, tempo=96)
