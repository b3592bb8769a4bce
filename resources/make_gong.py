#!/usr/bin/env python3
"""Makes resources/gongleaf.aif, Kalmora's default alarm: a soft struck bowl-gong.

Inharmonic partials (ratios of a struck circular plate), each a pair of slightly detuned
sines so the tone beats gently, with decays that shorten as the partials rise. Written as
44.1 kHz, 16-bit mono AIFF with the standard library only, peak at -3 dBFS.

    python3 resources/make_gong.py [output.aif]
"""
import math
import struct
import sys

RATE = 44100
SECONDS = 6.0
PEAK_DBFS = -3.0
BASE_HZ = 196.0  # G3: low enough to be calm, high enough for small speakers

# (frequency ratio, relative level, decay time in seconds, beat in Hz)
PARTIALS = [
    (1.000, 1.00, 3.2, 0.6),
    (2.295, 0.55, 2.1, 0.9),
    (3.873, 0.32, 1.4, 1.3),
    (5.645, 0.18, 0.9, 1.7),
    (7.712, 0.10, 0.6, 2.1),
]


def sample(t):
    attack = min(1.0, t / 0.004)  # a 4 ms strike, no click
    value = 0.0
    for ratio, level, decay, beat in PARTIALS:
        f = BASE_HZ * ratio
        env = level * math.exp(-t / decay)
        value += env * 0.5 * (math.sin(2 * math.pi * (f - beat / 2) * t)
                              + math.sin(2 * math.pi * (f + beat / 2) * t + 0.7))
    # a breath of mallet noise in the first few milliseconds, from a fixed sequence
    value += 0.04 * math.exp(-t / 0.01) * math.sin(2 * math.pi * 2793.0 * t) * math.sin(2 * math.pi * 3371.0 * t)
    fade = min(1.0, (SECONDS - t) / 0.5)  # the tail ends in silence, not a cut
    return attack * fade * value


def extended80(value):
    """An IEEE 754 80-bit extended float, as AIFF stores its sample rate."""
    exponent = int(math.floor(math.log2(value)))
    mantissa = int(value / 2 ** exponent * (1 << 63))
    return struct.pack(">HQ", exponent + 16383, mantissa)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/gongleaf.aif"
    n = int(RATE * SECONDS)
    raw = [sample(i / RATE) for i in range(n)]
    peak = max(abs(v) for v in raw)
    scale = 10 ** (PEAK_DBFS / 20) / peak
    frames = b"".join(struct.pack(">h", int(round(v * scale * 32767))) for v in raw)

    comm = struct.pack(">hIh", 1, n, 16) + extended80(RATE)
    ssnd = struct.pack(">II", 0, 0) + frames
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    with open(out, "wb") as f:
        f.write(b"FORM" + struct.pack(">I", len(body)) + body)


if __name__ == "__main__":
    main()
