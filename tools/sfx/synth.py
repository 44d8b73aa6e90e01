"""A small synthesizer for the game's sounds: oscillators, envelopes, filters
and a mixer over plain Python float lists. Standard library only."""

import math
import random
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi


def n_samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def note_hz(name):
    """'A4' -> 440.0; sharps with '#', flats with 'b' ('Bb3')."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def curve(points, n):
    """Piecewise-linear curve through (time fraction 0..1, value) points, n samples long."""
    out = [0.0] * n
    if n == 0:
        return out
    pts = sorted(points)
    j = 0
    for i in range(n):
        t = i / max(1, n - 1)
        while j < len(pts) - 2 and t > pts[j + 1][0]:
            j += 1
        (t0, v0), (t1, v1) = pts[j], pts[min(j + 1, len(pts) - 1)]
        f = 0.0 if t1 <= t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
        out[i] = v0 + (v1 - v0) * f
    return out


def osc(freq, seconds, shape="sine", phase=0.0, harmonics=None):
    """Oscillator; freq is a number or a per-sample list. Shapes: sine, tri, saw, square, pulse25.
    Saw and square are summed from harmonics below Nyquist, so they do not alias."""
    n = n_samples(seconds)
    freqs = freq if isinstance(freq, list) else [freq] * n
    out = [0.0] * n
    ph = phase
    if shape == "sine":
        for i in range(n):
            out[i] = math.sin(TAU * ph)
            ph += freqs[i] / RATE
        return out
    if shape == "tri":
        for i in range(n):
            p = ph % 1.0
            out[i] = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
            ph += freqs[i] / RATE
        return out
    # additive saw / square with a fixed count of harmonics chosen from the highest pitch
    top = max(freqs) if freqs else 1.0
    count = harmonics or max(1, min(40, int(16000 / max(top, 1.0))))
    if shape == "saw":
        amps = [(k, 1.0 / k) for k in range(1, count + 1)]
        scale = 0.6
    elif shape == "square":
        amps = [(k, 1.0 / k) for k in range(1, count + 1, 2)]
        scale = 0.9
    elif shape == "pulse25":
        amps = [(k, abs(math.sin(math.pi * k * 0.25)) / k) for k in range(1, count + 1)]
        scale = 0.8
    else:
        raise ValueError(shape)
    for i in range(n):
        a = TAU * ph
        s = 0.0
        for k, g in amps:
            s += g * math.sin(k * a)
        out[i] = s * scale
        ph += freqs[i] / RATE
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n_samples(seconds))]


def env_adsr(n, attack, decay, sustain, release, hold=None):
    """Attack/decay/sustain/release envelope of n samples; times in seconds.
    The release starts at n - release unless hold (seconds of attack+decay+sustain) is given."""
    a, d, r = n_samples(attack), n_samples(decay), n_samples(release)
    rel_start = n - r if hold is None else min(n, n_samples(hold))
    out = [0.0] * n
    level = 0.0
    for i in range(n):
        if i < rel_start:
            if i < a:
                level = (i + 1) / max(1, a)
            elif i < a + d:
                level = 1.0 - (1.0 - sustain) * (i - a + 1) / max(1, d)
            else:
                level = sustain
            out[i] = level
            last = level
        else:
            k = i - rel_start
            out[i] = last * max(0.0, 1.0 - k / max(1, r)) if rel_start > 0 else 0.0
    return out


def env_exp(n, attack, tau):
    """Quick linear attack, then exponential decay with time constant tau (seconds)."""
    a = max(1, n_samples(attack))
    out = [0.0] * n
    k = math.exp(-1.0 / (tau * RATE))
    v = 1.0
    for i in range(n):
        if i < a:
            out[i] = (i + 1) / a
        else:
            v *= k
            out[i] = v
    return out


def mul(x, y):
    if isinstance(y, (int, float)):
        return [v * y for v in x]
    return [a * b for a, b in zip(x, y)]


def mix_into(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src into dst from sample index at; with wrap, whatever passes the end continues at the start."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def onepole_lp(x, cutoff):
    """One-pole low-pass; cutoff is a number or a per-sample list (Hz)."""
    out = [0.0] * len(x)
    y = 0.0
    for i, v in enumerate(x):
        c = cutoff if isinstance(cutoff, (int, float)) else cutoff[i]
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (v - y)
        out[i] = y
    return out


def onepole_hp(x, cutoff):
    low = onepole_lp(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def biquad(x, kind, freq, q=0.707, block=32):
    """RBJ biquad ('lp', 'hp', 'bp'); freq and q may be per-sample lists (updated every block samples)."""
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    b0 = b1 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % block == 0:
            f = freq if isinstance(freq, (int, float)) else freq[i]
            qq = q if isinstance(q, (int, float)) else q[i]
            f = min(max(f, 10.0), RATE * 0.45)
            w = TAU * f / RATE
            cw, sw = math.cos(w), math.sin(w)
            alpha = sw / (2.0 * qq)
            if kind == "lp":
                nb0, nb1, nb2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
            elif kind == "hp":
                nb0, nb1, nb2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
            elif kind == "bp":
                nb0, nb1, nb2 = alpha, 0.0, -alpha
            else:
                raise ValueError(kind)
            a0 = 1 + alpha
            b0, b1, b2 = nb0 / a0, nb1 / a0, nb2 / a0
            a1, a2 = -2 * cw / a0, (1 - alpha) / a0
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out[i] = y
    return out


def remove_dc(x):
    m = sum(x) / max(1, len(x))
    return [v - m for v in x]


def fade_window(n, fade_in, fade_out):
    a, b = n_samples(fade_in), n_samples(fade_out)
    w = [1.0] * n
    for i in range(min(a, n)):
        w[i] *= (i / a) ** 1.5  # eased so the start is quiet, no step
    for i in range(min(b, n)):
        w[n - 1 - i] *= (i / b) ** 1.5
    return w


def fade(x, fade_in=0.002, fade_out=0.01):
    return mul(x, fade_window(len(x), fade_in, fade_out))


def normalise(x, peak_db=-3.0):
    peak = max((abs(v) for v in x), default=0.0)
    if peak == 0:
        return list(x)
    g = 10 ** (peak_db / 20.0) / peak
    return [v * g for v in x]


def finish_effect(x, peak_db=-3.0, fade_in=0.002, fade_out=0.01):
    """DC removal, short fades and peak normalisation, in that order."""
    x = remove_dc(x)
    w = fade_window(len(x), fade_in, fade_out)
    x = mul(x, w)
    # the fades leave a little offset on short sounds: take it out in the window's shape,
    # so the mean is zero and both ends still sit at zero
    total = sum(w)
    if total > 0:
        m = sum(x) / total
        x = [v - m * g for v, g in zip(x, w)]
    return normalise(x, peak_db)


def unit(x):
    """x scaled to a peak of 1, so layers can be mixed by their intended share."""
    peak = max((abs(v) for v in x), default=0.0)
    return list(x) if peak == 0 else [v / peak for v in x]


def to_int16(v):
    return max(-32768, min(32767, int(round(v * 32767.0))))


def write_wav(path, channels):
    """channels: one list (mono) or two lists (stereo) of floats in -1..1."""
    if isinstance(channels[0], float):
        channels = [channels]
    n = len(channels[0])
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for i in range(n):
            for ch in channels:
                frames += struct.pack("<h", to_int16(ch[i]))
        w.writeframes(bytes(frames))


def rng_for(name):
    """A generator seeded from the name, so every effect comes out the same each run."""
    seed = 0
    for ch in name.encode():
        seed = (seed * 131 + ch) % 2_147_483_647
    return random.Random(seed)
