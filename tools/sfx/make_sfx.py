#!/usr/bin/env python3
"""Synthesizes the game's 23 sound effects and its music into data/sfx/.

Every effect is one recipe below, built from the oscillators, noise, filters
and envelopes of synth.py; noise comes from a generator seeded by the effect's
name, so each run writes the same files. Effects are 44.1 kHz, 16-bit mono,
free of DC, faded in and out and normalised to -3 dBFS peak. The music
(music.py) is 16-bit stereo and loops without a seam.

Usage: make_sfx.py [--out DIR] [NAME ...]   (NAME: an effect or "music")
"""

import argparse
import math
import os
import sys

from synth import (RATE, biquad, unit, curve, env_adsr, env_exp, finish_effect, mix_into, mul,
                   n_samples, noise, note_hz, onepole_hp, onepole_lp, osc, rng_for, silence,
                   write_wav)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def bell(freq, seconds, tau, partials=((1.0, 1.0), (2.76, 0.35), (5.4, 0.12))):
    """A struck bar or bell: a few inharmonic sine partials, the higher ones dying faster."""
    n = n_samples(seconds)
    out = [0.0] * n
    for ratio, amp in partials:
        tone = osc(freq * ratio, seconds)
        env = env_exp(n, 0.002, tau / ratio ** 0.5)
        mix_into(out, mul(tone, env), 0, amp)
    return out


def thump(f_start, f_end, seconds, tau):
    """A sine whose pitch falls exponentially: kick drums, knocks and cannon thumps."""
    n = n_samples(seconds)
    freq = [f_end + (f_start - f_end) * math.exp(-i / (0.04 * RATE)) for i in range(n)]
    return mul(osc(freq, seconds), env_exp(n, 0.001, tau))


def resonant_noise(rng, seconds, freq, q, env):
    return mul(biquad(noise(seconds, rng), "bp", freq, q), env)


# ---- effects ---------------------------------------------------------------------------------

def click(rng):
    # a soft tick: a short high sine blip and a breath of filtered noise
    t = 0.05
    n = n_samples(t)
    out = mul(osc(2100.0, t), env_exp(n, 0.0005, 0.006))
    mix_into(out, resonant_noise(rng, t, 4000.0, 2.0, env_exp(n, 0.0003, 0.003)), 0, 0.5)
    return finish_effect(out, fade_out=0.005)


def place(rng):
    # a wooden knock: two resonant wood modes and a low body thump
    t = 0.2
    n = n_samples(t)
    out = mul(thump(220.0, 120.0, t, 0.035), 0.8)
    mix_into(out, resonant_noise(rng, t, 480.0, 8.0, env_exp(n, 0.0005, 0.03)), 0, 3.0)
    mix_into(out, resonant_noise(rng, t, 1150.0, 10.0, env_exp(n, 0.0005, 0.015)), 0, 2.0)
    mix_into(out, mul(noise(t, rng), env_exp(n, 0.0002, 0.002)), 0, 0.3)
    return finish_effect(out, fade_out=0.03)


def upgrade(rng):
    # a rising chime: C6, E6, G6, C7 struck one after another
    t = 0.6
    out = silence(t)
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        mix_into(out, bell(note_hz(name), t - 0.07 * k, 0.18), n_samples(0.07 * k), 0.8 + 0.1 * k)
    return finish_effect(out, fade_out=0.06)


def sell(rng):
    # a coin jingle: small metallic pings scattered over a third of a second
    t = 0.45
    out = silence(t)
    for k in range(7):
        at = 0.05 * k + rng.uniform(0.0, 0.02)
        f = rng.uniform(2300.0, 3600.0)
        ping = bell(f, t - at, 0.06, ((1.0, 1.0), (1.51, 0.5), (2.43, 0.3)))
        mix_into(out, ping, n_samples(at), 1.0 - 0.08 * k)
    return finish_effect(out, fade_out=0.05)


def error(rng):
    # a low buzz: two detuned square waves, filtered, in two short pulses
    t = 0.32
    n = n_samples(t)
    tone = [a + b for a, b in zip(osc(110.0, t, "square"), osc(117.0, t, "square"))]
    tone = onepole_lp(tone, 900.0)
    gate = [0.0] * n
    for start, end in ((0.0, 0.13), (0.17, 0.31)):
        a, b = n_samples(start), n_samples(end)
        for i in range(a, b):
            k = i - a
            gate[i] = min(1.0, k / 200.0, (b - i) / 300.0)
    return finish_effect(mul(tone, gate), fade_out=0.01)


def yarn(rng):
    # a soft whoosh: noise through a band-pass sweeping up and back down
    t = 0.3
    n = n_samples(t)
    freq = curve([(0.0, 350.0), (0.45, 1400.0), (1.0, 500.0)], n)
    env = curve([(0.0, 0.0), (0.4, 1.0), (1.0, 0.0)], n)
    out = mul(biquad(noise(t, rng), "bp", freq, 1.8), env)
    return finish_effect(out, fade_in=0.01, fade_out=0.02)


def laser(rng):
    # a short zap hum: a buzzing saw with fast vibrato, sliding down, and a thin high whine
    t = 0.25
    n = n_samples(t)
    freq = [900.0 - 250.0 * i / n + 40.0 * math.sin(2 * math.pi * 35.0 * i / RATE) for i in range(n)]
    body = onepole_lp(osc(freq, t, "saw"), 3000.0)
    whine = mul(osc([2 * f for f in freq], t), 0.25)
    out = [a + b for a, b in zip(body, whine)]
    env = env_adsr(n, 0.005, 0.05, 0.7, 0.08)
    return finish_effect(mul(out, env), fade_out=0.02)


def catnip(rng):
    # a spray hiss: bright noise with a quick pump-like swell
    t = 0.35
    n = n_samples(t)
    hiss = onepole_hp(noise(t, rng), 3000.0)
    hiss = biquad(hiss, "lp", 9000.0)
    env = curve([(0.0, 0.0), (0.06, 1.0), (0.5, 0.7), (1.0, 0.0)], n)
    return finish_effect(mul(hiss, env), fade_in=0.005, fade_out=0.03)


def tuna(rng):
    # a cartoon cannon thump: a pop, a deep falling thump and a puff of low noise
    t = 0.45
    n = n_samples(t)
    out = thump(180.0, 45.0, t, 0.12)
    mix_into(out, mul(onepole_lp(noise(t, rng), 700.0), env_exp(n, 0.002, 0.07)), 0, 1.5)
    mix_into(out, mul(osc(600.0, 0.03), env_exp(n_samples(0.03), 0.0005, 0.006)), 0, 0.6)
    return finish_effect(out, fade_out=0.06)


def boom(rng):
    # a round explosion: noise whose low-pass closes down, over a sub-bass drop
    t = 0.6
    n = n_samples(t)
    cutoff = [180.0 + 2500.0 * math.exp(-i / (0.07 * RATE)) for i in range(n)]
    body = mul(biquad(noise(t, rng), "lp", cutoff, 0.9), env_exp(n, 0.003, 0.16))
    sub = thump(90.0, 38.0, t, 0.2)
    out = [a + 0.55 * b for a, b in zip(unit(body), unit(sub))]
    return finish_effect(out, fade_out=0.08)


def hit(rng):
    # a muffled tap
    t = 0.08
    n = n_samples(t)
    out = mul(biquad(biquad(noise(t, rng), "lp", 900.0), "lp", 1400.0), env_exp(n, 0.0005, 0.012))
    mix_into(out, thump(260.0, 160.0, t, 0.015), 0, 0.5)
    return finish_effect(out, fade_out=0.015)


def squeak(rng):
    # a high mouse squeak: a sine that chirps up and wobbles down
    t = 0.18
    n = n_samples(t)
    base = curve([(0.0, 2100.0), (0.3, 3300.0), (1.0, 2500.0)], n)
    freq = [f + 120.0 * math.sin(2 * math.pi * 28.0 * i / RATE) for i, f in enumerate(base)]
    tone = osc(freq, t)
    tone2 = mul(osc([2 * f for f in freq], t), 0.15)
    env = curve([(0.0, 0.0), (0.1, 1.0), (0.7, 0.8), (1.0, 0.0)], n)
    return finish_effect(mul([a + b for a, b in zip(tone, tone2)], env), fade_in=0.004, fade_out=0.02)


def swat(rng):
    # a paw swish: a fast rising band of noise ending in a soft pat
    t = 0.25
    n = n_samples(t)
    freq = curve([(0.0, 500.0), (0.7, 3200.0), (1.0, 2500.0)], n)
    env = curve([(0.0, 0.0), (0.55, 1.0), (0.75, 0.3), (1.0, 0.0)], n)
    out = mul(biquad(noise(t, rng), "bp", freq, 1.4), env)
    pat = mul(onepole_lp(noise(0.06, rng), 900.0), env_exp(n_samples(0.06), 0.001, 0.012))
    mix_into(out, pat, n_samples(0.15), 0.6)
    return finish_effect(out, fade_in=0.01, fade_out=0.02)


def meow(rng):
    # a short meow: a buzzy voice through two formants gliding from "ee" to "ah" to "oo"
    t = 0.55
    n = n_samples(t)
    f0 = curve([(0.0, 480.0), (0.3, 720.0), (0.75, 600.0), (1.0, 420.0)], n)
    f0 = [f * (1.0 + 0.012 * math.sin(2 * math.pi * 6.0 * i / RATE)) for i, f in enumerate(f0)]
    src = osc(f0, t, "saw")
    f1 = curve([(0.0, 350.0), (0.35, 900.0), (0.8, 700.0), (1.0, 450.0)], n)
    f2 = curve([(0.0, 2300.0), (0.35, 1500.0), (0.8, 1100.0), (1.0, 900.0)], n)
    voice = [a + 0.7 * b for a, b in zip(biquad(src, "bp", f1, 5.0), biquad(src, "bp", f2, 7.0))]
    env = curve([(0.0, 0.0), (0.12, 1.0), (0.7, 0.85), (1.0, 0.0)], n)
    return finish_effect(mul(voice, env), fade_in=0.01, fade_out=0.04)


def nom(rng):
    # a munch: two quick chomps, each a closing vowel and a crunchy bite
    t = 0.34
    out = silence(t)
    for k, at in enumerate((0.0, 0.16)):
        d = 0.15
        m = n_samples(d)
        f0 = curve([(0.0, 260.0 - 20 * k), (1.0, 180.0 - 20 * k)], m)
        voice = biquad(osc(f0, d, "saw"), "bp", curve([(0.0, 800.0), (1.0, 350.0)], m), 3.0)
        env = curve([(0.0, 0.0), (0.15, 1.0), (0.6, 0.6), (1.0, 0.0)], m)
        mix_into(out, mul(voice, env), n_samples(at), 1.0)
        crunch = mul(biquad(noise(0.05, rng), "bp", 2500.0, 1.5), env_exp(n_samples(0.05), 0.001, 0.01))
        mix_into(out, crunch, n_samples(at + 0.09), 0.8)
    return finish_effect(out, fade_out=0.02)


def brass(freq, seconds, bright=2500.0, vibrato=0.0):
    """A brass-like note: a saw whose low-pass opens with the attack."""
    n = n_samples(seconds)
    f = [freq * (1.0 + vibrato * math.sin(2 * math.pi * 5.5 * i / RATE) * min(1.0, i / (0.25 * RATE)))
         for i in range(n)]
    env = env_adsr(n, 0.03, 0.08, 0.75, min(0.12, seconds * 0.4))
    cutoff = [300.0 + bright * e for e in env]
    return mul(biquad(osc(f, seconds, "saw"), "lp", cutoff, 1.2), env)


def horn(rng):
    # a brass-like call: a short pickup to a held fifth above
    t = 0.6
    out = silence(t)
    mix_into(out, brass(note_hz("G4"), 0.16), 0, 0.9)
    mix_into(out, brass(note_hz("C5"), 0.44, vibrato=0.006), n_samples(0.15), 1.0)
    mix_into(out, brass(note_hz("G4"), 0.44, vibrato=0.006), n_samples(0.15), 0.4)
    return finish_effect(out, fade_out=0.05)


def cleared(rng):
    # a bright arpeggio: C5 E5 G5 C6 E6 plucked quickly, with a sparkle on top
    t = 0.6
    out = silence(t)
    for k, name in enumerate(["C5", "E5", "G5", "C6", "E6"]):
        at = 0.07 * k
        d = t - at
        m = n_samples(d)
        tone = [a + 0.3 * b for a, b in zip(osc(note_hz(name), d, "tri"), osc(2 * note_hz(name), d))]
        mix_into(out, mul(tone, env_exp(m, 0.003, 0.15)), n_samples(at), 0.7)
    mix_into(out, bell(note_hz("C7"), 0.3, 0.1), n_samples(0.3), 0.3)
    return finish_effect(out, fade_out=0.06)


def win(rng):
    # a fanfare: G4 C5 E5 in quick triplets, then a long bright C major chord and a sparkle
    t = 1.9
    out = silence(t)
    for k, name in enumerate(["G4", "C5", "E5"]):
        mix_into(out, brass(note_hz(name), 0.16, 3200.0), n_samples(0.13 * k), 0.8)
    mix_into(out, brass(note_hz("G5"), 0.32, 3200.0), n_samples(0.39), 0.9)
    mix_into(out, brass(note_hz("E5"), 0.14, 3200.0), n_samples(0.72), 0.7)
    for name, g in (("C5", 0.6), ("E5", 0.5), ("G5", 0.5), ("C6", 0.8)):
        mix_into(out, brass(note_hz(name), 1.0, 3200.0, vibrato=0.007), n_samples(0.86), g)
    for k, name in enumerate(["C7", "E7", "G7", "C8"]):
        mix_into(out, bell(note_hz(name), 0.5, 0.12), n_samples(0.9 + 0.08 * k), 0.12)
    return finish_effect(out, fade_out=0.2)


def lose(rng):
    # a falling trombone: wah, wah, wah, waaah, the last one sagging with a slow wobble
    t = 1.9
    out = silence(t)
    notes = [("Bb3", 0.0, 0.32), ("A3", 0.36, 0.32), ("Ab3", 0.72, 0.32), ("G3", 1.08, 0.8)]
    for k, (name, at, d) in enumerate(notes):
        m = n_samples(d)
        f = note_hz(name)
        if k == 3:
            freq = [f * (1.0 - 0.06 * i / m) * (1.0 + 0.03 * math.sin(2 * math.pi * 5.0 * i / RATE))
                    for i in range(m)]
        else:
            freq = [f] * m
        env = env_adsr(m, 0.03, 0.1, 0.8, 0.1)
        wah = [350.0 + 1400.0 * e * (0.6 + 0.4 * math.sin(math.pi * i / m)) for i, e in enumerate(env)]
        tone = mul(biquad(osc(freq, d, "saw"), "lp", wah, 2.5), env)
        mix_into(out, tone, n_samples(at), 1.0)
    return finish_effect(out, fade_out=0.15)


def clink(rng):
    # a metal ping: bright inharmonic partials with a quick decay
    t = 0.25
    out = bell(2900.0, t, 0.05, ((1.0, 1.0), (1.42, 0.6), (2.17, 0.45), (2.94, 0.3)))
    n = n_samples(t)
    mix_into(out, mul(onepole_hp(noise(t, rng), 5000.0), env_exp(n, 0.0003, 0.002)), 0, 0.5)
    return finish_effect(out, fade_out=0.03)


def snap(rng):
    # a trap snap: a sharp crack, a wooden clack and a short spring twang
    t = 0.16
    n = n_samples(t)
    out = mul(onepole_hp(noise(t, rng), 1500.0), env_exp(n, 0.0002, 0.004))
    mix_into(out, resonant_noise(rng, t, 900.0, 6.0, env_exp(n, 0.0003, 0.02)), 0, 2.5)
    tw_f = [330.0 * (1.0 + 0.05 * math.sin(2 * math.pi * 40.0 * i / RATE)) for i in range(n)]
    mix_into(out, mul(osc(tw_f, t, "tri"), env_exp(n, 0.002, 0.05)), 0, 0.35)
    return finish_effect(out, fade_in=0.0005, fade_out=0.02)


def squirt(rng):
    # a water squirt: a gurgling jet of noise and a droplet blip at the end
    t = 0.3
    n = n_samples(t)
    freq = curve([(0.0, 1200.0), (1.0, 2600.0)], n)
    jet = biquad(noise(t, rng), "bp", freq, 2.5)
    gurgle = [0.65 + 0.35 * math.sin(2 * math.pi * 32.0 * i / RATE) for i in range(n)]
    env = curve([(0.0, 0.0), (0.05, 1.0), (0.6, 0.8), (0.8, 0.0), (1.0, 0.0)], n)
    out = unit(mul(mul(jet, gurgle), env))
    d = 0.06
    m = n_samples(d)
    blip = mul(osc(curve([(0.0, 900.0), (1.0, 2400.0)], m), d), curve([(0.0, 0.0), (0.1, 1.0), (1.0, 0.0)], m))
    mix_into(out, blip, n_samples(0.22), 0.45)
    return finish_effect(out, fade_in=0.005, fade_out=0.02)


def zap(rng):
    # an electric crackle: a ragged mains buzz and random sparks
    t = 0.3
    n = n_samples(t)
    buzz = onepole_hp(osc(120.0, t, "square"), 300.0)
    rough = [rng.uniform(0.5, 1.0) for _ in range(n // 200 + 1)]
    buzz = [b * rough[i // 200] for i, b in enumerate(buzz)]
    sparks = [0.0] * n
    for _ in range(28):
        at = rng.randrange(0, n - 400)
        length = rng.randrange(40, 300)
        amp = rng.uniform(0.5, 1.0)
        for i in range(length):
            sparks[at + i] += amp * rng.uniform(-1.0, 1.0) * (1.0 - i / length)
    sparks = onepole_hp(sparks, 2000.0)
    env = curve([(0.0, 0.0), (0.03, 1.0), (0.7, 0.7), (1.0, 0.0)], n)
    out = mul([0.5 * a + b for a, b in zip(buzz, sparks)], env)
    return finish_effect(out, fade_out=0.02)


EFFECTS = {
    "click": click, "place": place, "upgrade": upgrade, "sell": sell, "error": error,
    "yarn": yarn, "laser": laser, "catnip": catnip, "tuna": tuna, "boom": boom, "hit": hit,
    "squeak": squeak, "swat": swat, "meow": meow, "nom": nom, "horn": horn,
    "cleared": cleared, "win": win, "lose": lose, "clink": clink, "snap": snap,
    "squirt": squirt, "zap": zap,
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "sfx"))
    ap.add_argument("names", nargs="*", help="effects to make, or music (default: all)")
    a = ap.parse_args()
    names = a.names or (list(EFFECTS) + ["music"])
    os.makedirs(a.out, exist_ok=True)
    for name in names:
        path = os.path.join(a.out, name + ".wav")
        if name == "music":
            import music
            write_wav(path, music.render())
        elif name in EFFECTS:
            write_wav(path, EFFECTS[name](rng_for(name)))
        else:
            raise SystemExit("unknown sound: " + name)
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
