"""The game's music: a light, cheerful tune in C major at 120 beats per minute.

Sixteen bars of 4/4 make 64 beats, exactly 32 s (a beat is 22050 samples).
Every note is mixed into circular buffers, so the tails of the last bar ring
on into the first and the file loops without a seam. A mallet melody plays
over off-beat piano stabs, a round bass, a soft kick and clap and a light
hi-hat. Stereo, 16-bit, peak -3 dBFS."""

import math

from synth import (RATE, biquad, env_exp, mix_into, mul, n_samples, noise, note_hz, onepole_hp,
                   onepole_lp, osc, rng_for)

BPM = 120
BEAT = 60.0 / BPM
BAR_BEATS = 4
EIGHTH = BEAT / 2

# chords per bar; a bar with two chords changes on beat 3
CHORDS = [
    ["C"], ["Am"], ["F"], ["G"], ["C"], ["Am"], ["F", "G"], ["C"],
    ["F"], ["G"], ["Em"], ["Am"], ["F"], ["G"], ["Dm"], ["G7"],
]

CHORD_NOTES = {
    "C": ["C4", "E4", "G4"], "Am": ["A3", "C4", "E4"], "F": ["A3", "C4", "F4"],
    "G": ["B3", "D4", "G4"], "Em": ["B3", "E4", "G4"], "Dm": ["A3", "D4", "F4"],
    "G7": ["B3", "F4", "G4"],
}
ROOTS = {"C": ("C2", "G2"), "Am": ("A1", "E2"), "F": ("F1", "C2"), "G": ("G1", "D2"),
         "Em": ("E2", "B2"), "Dm": ("D2", "A2"), "G7": ("G1", "D2")}

# melody per bar: (note or None for a rest, length in eighths); every bar adds up to 8
MELODY = [
    [("E5", 1), ("G5", 1), ("C6", 2), ("B5", 1), ("C6", 1), ("G5", 2)],
    [("A5", 2), ("E5", 2), ("C5", 1), ("E5", 1), ("A5", 2)],
    [("F5", 1), ("A5", 1), ("C6", 2), ("A5", 1), ("F5", 1), ("A5", 2)],
    [("G5", 3), ("F5", 1), ("E5", 2), ("D5", 2)],
    [("E5", 1), ("G5", 1), ("C6", 2), ("D6", 1), ("E6", 1), ("D6", 2)],
    [("C6", 2), ("A5", 2), ("E5", 2), ("A5", 2)],
    [("A5", 1), ("G5", 1), ("F5", 2), ("G5", 1), ("A5", 1), ("B5", 2)],
    [("C6", 3), (None, 3), ("E5", 1), ("F5", 1)],
    [("A5", 2), ("F5", 1), ("A5", 1), ("C6", 2), ("A5", 2)],
    [("B5", 2), ("G5", 1), ("B5", 1), ("D6", 2), ("B5", 2)],
    [("G5", 1), ("A5", 1), ("B5", 2), ("E5", 2), ("G5", 2)],
    [("A5", 3), ("G5", 1), ("A5", 2), ("C6", 2)],
    [("C6", 1), ("A5", 1), ("F5", 1), ("A5", 1), ("C6", 2), ("F6", 2)],
    [("D6", 2), ("B5", 1), ("G5", 1), ("D6", 2), ("B5", 2)],
    [("A5", 2), ("F5", 2), ("D5", 1), ("E5", 1), ("F5", 2)],
    [("D6", 1), ("B5", 1), ("G5", 1), ("F5", 1), ("D5", 2), (None, 2)],
]

BARS = len(CHORDS)
LOOP_SECONDS = BARS * BAR_BEATS * BEAT


def at(beats):
    return int(round(beats * BEAT * RATE))


def mallet(freq, seconds):
    """A soft marimba-like note: a sine with a quickly dying fourth partial and a tiny knock."""
    n = n_samples(seconds)
    tone = mul(osc(freq, seconds), env_exp(n, 0.004, 0.32))
    mix_into(tone, mul(osc(4.0 * freq, seconds), env_exp(n, 0.002, 0.04)), 0, 0.25)
    mix_into(tone, mul(osc(2.0 * freq, seconds), env_exp(n, 0.003, 0.12)), 0, 0.2)
    return tone


def stab(freq, seconds):
    """A short, mellow electric-piano chord tone."""
    n = n_samples(seconds)
    tone = [a + 0.4 * b for a, b in zip(osc(freq, seconds, "tri"), osc(2.0 * freq, seconds))]
    return mul(tone, env_exp(n, 0.006, 0.09))


def bass_note(freq, seconds):
    n = n_samples(seconds)
    tone = [a + 0.25 * b for a, b in zip(osc(freq, seconds), osc(freq, seconds, "saw", harmonics=8))]
    tone = onepole_lp(tone, 700.0)
    env = env_exp(n, 0.008, 0.35)
    rel = n_samples(0.04)
    for i in range(max(0, n - rel), n):  # let go gently before the next note
        env[i] *= (n - i) / rel
    return mul(tone, env)


def kick(seconds=0.3):
    n = n_samples(seconds)
    freq = [48.0 + 90.0 * math.exp(-i / (0.03 * RATE)) for i in range(n)]
    return mul(osc(freq, seconds), env_exp(n, 0.002, 0.09))


def clap(rng, seconds=0.2):
    n = n_samples(seconds)
    body = biquad(noise(seconds, rng), "bp", 1700.0, 1.2)
    env = [0.0] * n
    for k, start in enumerate((0.0, 0.008, 0.016)):  # a clap is a few quick slaps
        e = env_exp(n - n_samples(start), 0.001, 0.012 if k < 2 else 0.07)
        for i, v in enumerate(e):
            env[i + n_samples(start)] += v * (0.6 if k < 2 else 1.0)
    return mul(body, env)


def hat(rng, seconds=0.06, tau=0.018):
    n = n_samples(seconds)
    return mul(onepole_hp(noise(seconds, rng), 7000.0), env_exp(n, 0.0005, tau))


def render():
    """Returns [left, right] float lists of the whole loop."""
    rng = rng_for("music")
    total = n_samples(LOOP_SECONDS)
    left = [0.0] * total
    right = [0.0] * total

    def add(sound, start, gain, pan=0.0):
        # pan -1 left .. +1 right, constant power
        a = (pan + 1.0) * math.pi / 4.0
        mix_into(left, sound, start, gain * math.cos(a) * math.sqrt(2), wrap=True)
        mix_into(right, sound, start, gain * math.sin(a) * math.sqrt(2), wrap=True)

    # melody
    for bar, notes in enumerate(MELODY):
        pos = 0
        for name, length in notes:
            if name:
                add(mallet(note_hz(name), length * EIGHTH + 0.6), at(bar * BAR_BEATS + pos / 2.0), 0.42, 0.2)
            pos += length
        assert pos == 8, "bar %d has %d eighths" % (bar + 1, pos)

    # chords, bass and drums
    for bar, chords in enumerate(CHORDS):
        b0 = bar * BAR_BEATS
        per = BAR_BEATS / len(chords)
        for k, chord in enumerate(chords):
            start = b0 + k * per
            # off-beat stabs: the "and" of every beat of this chord
            for beat in range(int(per)):
                for name in CHORD_NOTES[chord]:
                    add(stab(note_hz(name), 0.35), at(start + beat + 0.5), 0.11, -0.35)
            root, fifth = ROOTS[chord]
            r, f = note_hz(root), note_hz(fifth)
            if per == 4:
                pattern = [(0.0, r, 1.5), (1.5, 2 * r, 0.5), (2.0, f, 1.0), (3.0, r, 1.0)]
            else:
                pattern = [(0.0, r, 1.0), (1.0, f, 1.0)]
            for off, freq, length in pattern:
                add(bass_note(freq, length * BEAT), at(start + off), 0.5)
        for beat in range(BAR_BEATS):
            if beat in (0, 2):
                add(kick(), at(b0 + beat), 0.55)
            else:
                add(clap(rng), at(b0 + beat), 0.16, 0.1)
            add(hat(rng), at(b0 + beat), 0.05, 0.45)
            add(hat(rng, 0.08, 0.03), at(b0 + beat + 0.5), 0.08, 0.45)
        if bar % 4 == 3:  # a little shaker fill at the end of every four bars
            for k in range(4):
                add(hat(rng, 0.05, 0.012), at(b0 + 3.5 + k * 0.125), 0.05, 0.6)

    # no fades (they would dip at the seam): remove any offset, then one gain for both channels
    for ch in (left, right):
        m = sum(ch) / len(ch)
        for i in range(len(ch)):
            ch[i] -= m
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    g = 10 ** (-3.0 / 20.0) / peak
    return [[v * g for v in left], [v * g for v in right]]
