#!/usr/bin/env python3
"""Synthesises every sound of Holdout: effects, voices and music loops.

Python standard library only. Each sound has its own fixed random seed, so a
run gives the same samples every time. WAV files are written to a work folder
and encoded to Ogg Vorbis with oggenc (Debian package vorbis-tools), mono at
22.05 kHz, into assets/14_Sound_File/SE and assets/14_Sound_File/BGM, plus
assets/14_Sound_File/sounds.json, the list of every file and what it is.

  python3 tools/sound/synth.py                 # all sounds
  python3 tools/sound/synth.py Sound_Wave BGM_Lobby
  python3 tools/sound/synth.py --wav-dir /tmp/w --no-ogg   # WAV only

Music loops are rendered so that every note's tail wraps round to the start:
the last sample leads straight into the first, with no click at the seam.
"""

import argparse
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import wave
import zlib

SR = 22050
TAU = 2.0 * math.pi
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
SOUND_ROOT = os.path.join(REPO, "assets", "14_Sound_File")


# --- building blocks ---------------------------------------------------------------

def ns(sec):
    return max(1, int(round(sec * SR)))


def silence(sec):
    return [0.0] * ns(sec)


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def curve(a, b, shape="exp"):
    """A function of progress 0..1 from a to b (exponential for frequencies)."""
    if shape == "exp" and a > 0 and b > 0:
        r = b / a
        return lambda p: a * r ** p
    return lambda p: a + (b - a) * p


def osc(freq, dur, wave_kind="sine", phase=0.0, vib_depth=0.0, vib_rate=5.0, jitter=0.0, rng=None):
    """Oscillator. freq is a number or a function of progress 0..1."""
    n = ns(dur)
    out = [0.0] * n
    ph = phase
    fconst = None if callable(freq) else float(freq)
    drift = 0.0
    for i in range(n):
        f = fconst if fconst is not None else freq(i / n)
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TAU * vib_rate * i / SR)
        if jitter:
            drift += (rng.uniform(-1.0, 1.0) - drift * 0.02) * jitter
            f *= 1.0 + drift * 0.01
        ph += f / SR
        ph -= math.floor(ph)
        if wave_kind == "sine":
            v = math.sin(TAU * ph)
        elif wave_kind == "saw":
            v = 2.0 * ph - 1.0
        elif wave_kind == "square":
            v = 1.0 if ph < 0.5 else -1.0
        elif wave_kind == "pulse":
            v = 1.0 if ph < 0.25 else -0.35
        else:  # triangle
            v = 4.0 * abs(ph - 0.5) - 1.0
        out[i] = v
    return out


def noise(dur, rng, color="white"):
    n = ns(dur)
    if color == "white":
        return [rng.uniform(-1.0, 1.0) for _ in range(n)]
    out = [0.0] * n
    y = 0.0
    for i in range(n):  # brown: integrated white, kept near zero
        y = (y + rng.uniform(-1.0, 1.0) * 0.1) * 0.995
        out[i] = y * 3.0
    return out


def env_exp(x, tau, attack=0.002):
    n = len(x)
    a = max(1, ns(attack))
    k = math.exp(-1.0 / (tau * SR))
    g = 1.0
    for i in range(n):
        g_att = min(1.0, i / a)
        x[i] *= g * g_att
        g *= k
    return x


def env_adsr(x, a, d, s, r):
    n = len(x)
    na, nd, nr = ns(a), ns(d), ns(r)
    for i in range(n):
        if i < na:
            g = i / na
        elif i < na + nd:
            g = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            g = s
        left = n - i
        if left < nr:
            g *= left / nr
        x[i] *= g
    return x


def env_points(x, points):
    """Piecewise-linear gain through (progress, gain) points."""
    n = len(x)
    j = 0
    for i in range(n):
        p = i / n
        while j < len(points) - 2 and p > points[j + 1][0]:
            j += 1
        (p0, g0), (p1, g1) = points[j], points[j + 1]
        t = 0.0 if p1 == p0 else min(1.0, max(0.0, (p - p0) / (p1 - p0)))
        x[i] *= g0 + (g1 - g0) * t
    return x


def svf(x, cutoff, q=0.7, mode="low"):
    """State-variable filter; cutoff (Hz) is a number or a function of progress."""
    n = len(x)
    out = [0.0] * n
    low = band = 0.0
    damp = 1.0 / max(0.5, q)
    cconst = None if callable(cutoff) else cutoff
    for i in range(n):
        c = cconst if cconst is not None else cutoff(i / n)
        f = 2.0 * math.sin(math.pi * min(c, SR / 6.5) / SR)
        for _ in range(2):  # two passes per sample keep high cut-offs stable
            low += f * 0.5 * band
            high = x[i] - low - damp * band
            band += f * 0.5 * high
        out[i] = low if mode == "low" else band if mode == "band" else high
    return out


def onepole(x, cutoff, high=False):
    k = 1.0 - math.exp(-TAU * cutoff / SR)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += k * (v - y)
        out[i] = v - y if high else y
    return out


def drive(x, amount):
    norm = math.tanh(amount)
    return [math.tanh(v * amount) / norm for v in x]


def gain(x, g):
    return [v * g for v in x]


def mix(*parts):
    """mix((buffer, gain, at_seconds), ...) into a buffer as long as the longest."""
    n = max(ns(at) + len(b) for b, g, at in parts)
    out = [0.0] * n
    for b, g, at in parts:
        o = int(round(at * SR))
        for i, v in enumerate(b):
            out[o + i] += v * g
    return out


def add_into(dst, src, at, g=1.0, wrap=False):
    o = int(round(at * SR))
    n = len(dst)
    for i, v in enumerate(src):
        j = o + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * g


def tail(x, sec):
    """Adds a short fade at the end so nothing stops with a click."""
    k = min(len(x), ns(sec))
    for i in range(k):
        x[len(x) - 1 - i] *= i / k
    return x


def echo(x, delay, feedback, times=4):
    out = list(x) + [0.0] * (ns(delay) * times)
    d = ns(delay)
    g = feedback
    for t in range(1, times + 1):
        for i, v in enumerate(x):
            out[i + d * t] += v * g
        g *= feedback
    return out


def normalise(x, peak, rms_cap=None):
    """Scales to the peak, or lower when that would make the sound louder (RMS) than rms_cap."""
    m = max(1e-9, max(abs(v) for v in x))
    g = peak / m
    if rms_cap:
        rms = math.sqrt(sum(v * v for v in x) / len(x))
        g = min(g, rms_cap / max(1e-9, rms))
    return [v * g for v in x]


def loop_seam(x, fade):
    """Makes a buffer loop: the last `fade` seconds are cross-faded into its start."""
    k = ns(fade)
    body = x[: len(x) - k]
    for i in range(k):
        t = i / k
        body[i] = body[i] * t + x[len(x) - k + i] * (1.0 - t)
    return body


# --- voices: zombies, dogs, the player ------------------------------------------

def voice(rng, dur, f0, formants, growl=0.4, breath=0.3, jitter=0.6, fry=35.0, rough=2.0, points=None):
    """A throat: a buzzing source with jittered pitch, fry and breath, shaped by formants."""
    src = osc(f0, dur, "saw", jitter=jitter, rng=rng)
    n = len(src)
    fry_ph = 0.0
    for i in range(n):
        fry_ph += (fry * (1.0 + 0.3 * rng.uniform(-1, 1))) / SR
        src[i] *= 1.0 - growl * (0.5 + 0.5 * math.sin(TAU * fry_ph))
    hiss = noise(dur, rng)
    for i in range(n):
        src[i] += hiss[i] * breath
    out = [0.0] * n
    for freq, g, q in formants:
        shaped = svf(src, freq, q=q, mode="band")
        for i in range(n):
            out[i] += shaped[i] * g
    out = drive(out, rough)
    return env_points(out, points or [(0, 0), (0.08, 1), (0.7, 0.8), (1, 0)])


# --- instruments for the music --------------------------------------------------------

def kick(rng, g=1.0):
    body = osc(curve(160, 42), 0.32, "sine")
    env_exp(body, 0.12, 0.001)
    click = env_exp(noise(0.01, rng), 0.003, 0.0)
    return mix((body, g, 0), (click, 0.3 * g, 0))


def snare(rng, g=1.0):
    n = onepole(noise(0.22, rng), 1200, high=True)
    env_exp(n, 0.06, 0.001)
    t = env_exp(osc(curve(220, 170), 0.12, "triangle"), 0.05, 0.001)
    return mix((n, 0.9 * g, 0), (t, 0.5 * g, 0))


def hat(rng, g=1.0, open_hat=False):
    x = onepole(onepole(noise(0.25 if open_hat else 0.06, rng), 5000, high=True), 3000, high=True)
    return gain(env_exp(x, 0.08 if open_hat else 0.015, 0.001), g)


def tom(rng, f, g=1.0):
    b = env_exp(osc(curve(f * 1.5, f), 0.4, "sine"), 0.14, 0.001)
    n = env_exp(onepole(noise(0.05, rng), 2000), 0.02, 0.0)
    return mix((b, g, 0), (n, 0.3 * g, 0))


def bass(f, dur, kind="saw", cutoff=500.0, g=1.0):
    x = osc(f, dur, kind)
    x = onepole(onepole(x, cutoff), cutoff * 1.5)
    return gain(env_adsr(x, 0.005, 0.08, 0.7, 0.05), g)


def pad(freqs, dur, cutoff=1400.0, g=1.0, attack=0.25):
    n = ns(dur)
    acc = [0.0] * n
    for k, f in enumerate(freqs):
        for det in (-0.004, 0.004):
            x = osc(f * (1 + det), dur, "saw", phase=(k * 0.37 + det * 50) % 1.0)
            for i in range(n):
                acc[i] += x[i]
    acc = onepole(onepole(acc, cutoff), cutoff)
    return gain(env_adsr(acc, attack, 0.2, 0.85, min(0.4, dur * 0.4)), g / max(1, len(freqs)))


def pluck(rng, f, dur, g=1.0, bright=0.5):
    """Karplus-Strong string."""
    period = max(2, int(round(SR / f)))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    n = ns(dur)
    out = [0.0] * n
    idx = 0
    prev = 0.0
    keep = 0.996
    for i in range(n):
        v = line[idx]
        nxt = line[(idx + 1) % period]
        line[idx] = keep * (bright * v + (1 - bright) * 0.5 * (v + nxt))
        out[i] = v
        prev = v
        idx = (idx + 1) % period
    return gain(tail(out, 0.05), g)


def lead(f, dur, kind="square", g=1.0, cutoff=2500.0, vib=0.006):
    x = osc(f, dur, kind, vib_depth=vib, vib_rate=5.5)
    x = onepole(x, cutoff)
    return gain(env_adsr(x, 0.01, 0.1, 0.75, 0.06), g)


def bell(f, dur, g=1.0):
    parts = []
    for ratio, amp, tau in ((1.0, 1.0, 0.8), (2.0, 0.5, 0.5), (2.76, 0.35, 0.35), (5.4, 0.2, 0.15)):
        parts.append((env_exp(osc(f * ratio, dur, "sine"), tau * dur, 0.002), amp * g, 0))
    return mix(*parts)


def brass(f, dur, g=1.0):
    x = osc(f, dur, "saw", vib_depth=0.004, vib_rate=5)
    x2 = osc(f * 1.005, dur, "saw")
    x = [a + b for a, b in zip(x, x2)]
    x = svf(x, lambda p: 400 + 2400 * min(1.0, p * 6.0) * (1.0 - 0.4 * p), q=0.9)
    return gain(env_adsr(x, 0.03, 0.15, 0.8, 0.08), g * 0.5)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "dim": (0, 3, 6),
          "sus4": (0, 5, 7), "5": (0, 7, 12)}


def chord(name, octave=4):
    root = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        root -= 1
        rest = rest[1:]
    elif rest.startswith("#"):
        root += 1
        rest = rest[1:]
    base = 12 * (octave + 1) + root
    return [base + i for i in SHAPES[rest]]


class Song:
    """A loop of bars; everything added wraps round so the loop is seamless."""

    def __init__(self, bpm, bars, seed):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.length = bars * 4 * self.beat
        self.buf = [0.0] * ns(self.length)
        self.rng = random.Random(seed)

    def at(self, bar, beat=0.0):
        return (bar * 4 + beat) * self.beat

    def put(self, x, bar, beat=0.0, g=1.0):
        add_into(self.buf, x, self.at(bar, beat), g, wrap=True)

    def drums(self, pattern, g=1.0, bars=None):
        """pattern: {instrument: string of 16 steps, 'x' hit, 'o' soft}."""
        for bar in range(bars or self.bars):
            for name, steps in pattern.items():
                for s, ch in enumerate(steps):
                    if ch == ".":
                        continue
                    v = g * (1.0 if ch == "x" else 0.5)
                    if name == "kick":
                        hit = kick(self.rng)
                    elif name == "snare":
                        hit = snare(self.rng)
                    elif name == "hat":
                        hit = hat(self.rng)
                    elif name == "ohat":
                        hit = hat(self.rng, open_hat=True)
                    else:  # toms: "tomL", "tomH"
                        hit = tom(self.rng, 90 if name == "tomL" else 140)
                    self.put(hit, bar, s * 0.25, v)

    def finish(self, peak=0.85):
        x = [math.tanh(1.4 * v) for v in normalise(self.buf, 1.0)]
        return normalise(x, peak)


# --- music ----------------------------------------------------------------------------

def melody(song, prog, rhythm, octave, rng, instrument, g):
    """A line from the chord tones of each bar, in a fixed rhythm of (beat, length) pairs."""
    last = None
    for bar, name in enumerate(prog):
        tones = chord(name, octave) + [chord(name, octave)[0] + 12]
        for beat, length in rhythm:
            if last is None:
                m = tones[0]
            else:  # mostly steps to the nearest chord tones
                near = sorted(tones, key=lambda t: abs(t - last))
                m = near[0] if rng.random() < 0.35 else near[min(len(near) - 1, rng.randint(1, 2))]
            last = m
            song.put(instrument(midi(m), length * song.beat * 0.95), bar, beat, g)


def bgm_lobby():
    s = Song(96, 8, 101)
    prog = ["Am", "F", "C", "G", "Am", "F", "Dm", "E"]
    for bar, c in enumerate(prog):
        notes = chord(c, 3)
        s.put(pad([midi(m) for m in notes], 4 * s.beat, cutoff=1100, g=0.9), bar)
        s.put(bass(midi(notes[0] - 12), 1.9 * s.beat, cutoff=300), bar, 0, 0.8)
        s.put(bass(midi(notes[0] - 12), 1.9 * s.beat, cutoff=300), bar, 2, 0.6)
        arp = chord(c, 5) + [chord(c, 5)[1] + 12]
        for k in range(8):
            s.put(pluck(s.rng, midi(arp[(k * 2) % len(arp)]), 0.6, bright=0.3), bar, k * 0.5, 0.35)
    s.drums({"kick": "x.......x.......", "snare": "....o.......o...", "hat": "..o...o...o...o."}, 0.5)
    return s.finish()


def bgm_stage():
    s = Song(140, 8, 102)
    prog = ["Em", "Em", "C", "D", "Em", "Em", "C", "B7"]
    for bar, c in enumerate(prog):
        root = chord(c, 2)[0]
        for k in range(8):
            s.put(bass(midi(root), 0.45 * s.beat, cutoff=700, g=1.0), bar, k * 0.5, 0.9 if k % 2 == 0 else 0.7)
        s.put(pad([midi(m) for m in chord(c[0] + ("5" if c != "B7" else "7"), 3)], 4 * s.beat,
                  cutoff=1800, g=0.6, attack=0.02), bar)
    melody(s, prog, [(0, 1.5), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5)], 5, s.rng,
           lambda f, d: lead(f, d, "pulse", cutoff=2600), 0.28)
    s.drums({"kick": "x...x...x...x...", "snare": "....x.......x..o", "hat": "xoxoxoxoxoxoxoxo"}, 0.8)
    return s.finish()


def bgm_boss():
    s = Song(152, 8, 103)
    prog = ["Dm", "Dm", "Bb", "A", "Dm", "Gm", "Bb", "A7"]
    for bar, c in enumerate(prog):
        root = chord(c, 2)[0]
        for k, b in enumerate((0, 0.75, 1.5, 2, 2.75, 3.5)):
            s.put(bass(midi(root), 0.4 * s.beat, cutoff=900), bar, b, 1.0)
        for b in (0, 1.5, 3):
            s.put(brass(midi(chord(c, 4)[0]), 0.45 * s.beat) , bar, b, 0.5)
            s.put(brass(midi(chord(c, 4)[1]), 0.45 * s.beat), bar, b, 0.35)
        s.put(pad([midi(m) for m in chord(c, 3)], 4 * s.beat, cutoff=900, g=0.5), bar)
    s.drums({"kick": "x..x..x.x..x..x.", "snare": "....x.......x...", "hat": "x.x.x.x.x.x.x.x.",
             "tomL": "..............xo"}, 0.85)
    return s.finish()


def bgm_bonus():
    s = Song(128, 8, 104)
    prog = ["G", "D", "Em", "C", "G", "D", "C", "D"]
    for bar, c in enumerate(prog):
        root = chord(c, 2)[0]
        for k in range(8):
            s.put(bass(midi(root + (12 if k % 4 == 3 else 0)), 0.45 * s.beat, "square", 600), bar, k * 0.5, 0.7)
        for b in (0, 1.5, 3):
            for m in chord(c, 4):
                s.put(pluck(s.rng, midi(m), 0.35, bright=0.6), bar, b, 0.22)
    melody(s, prog, [(0, 1), (1, 0.5), (1.5, 1), (2.5, 0.5), (3, 1)], 5, s.rng,
           lambda f, d: lead(f, d, "square", cutoff=3000), 0.25)
    s.drums({"kick": "x.......x.x.....", "snare": "....x.......x...", "hat": "..x...x...x...x.",
             "ohat": "..............x."}, 0.75)
    return s.finish()


def bgm_lose():
    s = Song(70, 4, 105)
    prog = ["Cm", "Ab", "Fm", "G"]
    for bar, c in enumerate(prog):
        s.put(pad([midi(m) for m in chord(c, 3)], 4 * s.beat, cutoff=800, g=1.0, attack=0.8), bar)
        s.put(bass(midi(chord(c, 2)[0]), 3.8 * s.beat, "triangle", 400), bar, 0, 0.8)
        tones = chord(c, 5)
        for k, b in enumerate((0, 1.5, 3)):
            s.put(bell(midi(tones[(bar + k) % 3]), 2.0, 0.5), bar, b)
    s.drums({"kick": "x...............", "tomL": "........o......."}, 0.45)
    return s.finish(0.8)


def bgm_boss_1():
    s = Song(116, 8, 106)
    prog = ["C", "G", "Am", "F", "C", "G", "F", "G"]
    for bar, c in enumerate(prog):
        root = chord(c, 2)[0]
        for k in range(4):
            s.put(bass(midi(root), 0.9 * s.beat, "saw", 500), bar, k, 0.8)
        s.put(pad([midi(m) for m in chord(c, 4)], 4 * s.beat, cutoff=1600, g=0.6), bar)
        s.put(brass(midi(chord(c, 4)[2]), 0.9 * s.beat), bar, 0, 0.35)
    melody(s, prog, [(0, 1.5), (1.5, 0.5), (2, 2)], 5, s.rng, lambda f, d: bell(f, d + 0.6, 1.0), 0.3)
    s.drums({"kick": "x.......x.......", "snare": "....x.......x...", "hat": "x.x.x.x.x.x.x.x."}, 0.6)
    return s.finish()


# --- effects ------------------------------------------------------------------------------

def gunshot(seed, crack_tau, boom_f, boom_tau, cutoff_from, cutoff_to, tail_len, g_tail, dur):
    rng = random.Random(seed)
    crack = svf(noise(dur, rng), curve(cutoff_from, cutoff_to), q=0.8)
    env_exp(crack, crack_tau, 0.0005)
    boom = env_exp(osc(curve(boom_f, boom_f * 0.35), dur, "sine"), boom_tau, 0.001)
    room = onepole(noise(dur, rng, "brown"), 900)
    env_exp(room, tail_len, 0.01)
    x = mix((crack, 1.0, 0), (boom, 0.9, 0), (room, g_tail, 0))
    return tail(drive(x, 2.5), 0.05)


def click(rng, f=3200.0, tau=0.006, g=1.0):
    n = env_exp(svf(noise(0.05, rng), f, q=3, mode="band"), tau, 0.0)
    ring = env_exp(osc(f * 1.3, 0.05, "sine"), tau * 2, 0.0)
    return mix((n, g, 0), (ring, 0.3 * g, 0))


def explosion(seed, dur, size):
    rng = random.Random(seed)
    body = svf(noise(dur, rng, "brown"), curve(2500 * size, 120), q=0.6)
    env_points(body, [(0, 0), (0.01, 1), (0.3, 0.5), (1, 0)])
    sub = env_exp(osc(curve(70, 28), dur, "sine"), dur * 0.35, 0.002)
    crackle = [0.0] * ns(dur)
    for _ in range(int(40 * size)):
        t = rng.uniform(0.0, dur * 0.6)
        add_into(crackle, click(rng, rng.uniform(800, 2500), 0.004), t, rng.uniform(0.2, 0.6))
    first = env_exp(noise(0.05, rng), 0.01, 0.0)
    x = mix((body, 1.0, 0), (sub, 0.9, 0), (crackle, 0.5, 0), (first, 0.6, 0))
    return tail(drive(x, 1.2), 0.1)


def jingle(notes, step, inst, g=1.0, extra=0.8):
    parts = [(inst(midi(m), step * 2 + extra), g, k * step) for k, m in enumerate(notes)]
    return mix(*parts)


def sparkle(rng, dur, count, lo=2000, hi=5000):
    x = [0.0] * ns(dur)
    for _ in range(count):
        t = rng.uniform(0, dur * 0.8)
        add_into(x, env_exp(osc(rng.uniform(lo, hi), 0.25, "sine"), 0.05), t, rng.uniform(0.1, 0.3))
    return x


def typing(rng, dur):
    x = [0.0] * ns(dur)
    t = 0.0
    while t < dur - 0.08:
        add_into(x, click(rng, rng.uniform(1800, 3200), 0.004), t, rng.uniform(0.6, 1.0))
        add_into(x, env_exp(onepole(noise(0.03, rng), 800), 0.008), t, 0.5)
        t += rng.uniform(0.05, 0.1)
    return x


def helicopter(seed, dur):
    rng = random.Random(seed)
    n = ns(dur + 0.5)
    base = onepole(noise(dur + 0.5, rng, "brown"), 600)
    chop_rate = 12.5
    for i in range(n):
        ph = (i * chop_rate / SR) % 1.0
        base[i] *= 0.25 + 1.6 * math.exp(-ph * 9.0)
    hum = osc(50, dur + 0.5, "triangle")
    whine = gain(osc(1250, dur + 0.5, "sine", vib_depth=0.002, vib_rate=0.7), 0.04)
    x = mix((base, 1.0, 0), (hum, 0.25, 0), (whine, 1.0, 0))
    return loop_seam(x, 0.5)


def engine_loop(seed, dur, rate):
    rng = random.Random(seed)
    n = ns(dur + 0.4)
    x = [0.0] * n
    rough = onepole(noise(dur + 0.4, rng), 400)
    for i in range(n):
        ph = (i * rate / SR) % 1.0
        x[i] = math.exp(-ph * 6.0) * (0.8 + 0.4 * rough[i]) + 0.4 * math.sin(TAU * rate * 0.5 * i / SR)
    x = onepole(drive(x, 1.5), 700)
    return loop_seam(x, 0.4)


def acceleration(seed, dur):
    rng = random.Random(seed)
    n = ns(dur)
    x = [0.0] * n
    ph = 0.0
    rough = onepole(noise(dur, rng), 500)
    for i in range(n):
        p = i / n
        rate = 25 + 70 * (p * 3 % 1.0 if p < 0.66 else (p - 0.66) * 3) ** 0.7 + 30 * p
        ph += rate / SR
        ph -= math.floor(ph)
        x[i] = math.exp(-ph * 5.0) * (0.7 + 0.5 * rough[i])
    x = onepole(drive(x, 2.0), 1500)
    return env_points(x, [(0, 0), (0.05, 1), (0.85, 1), (1, 0)])


def make_effects():
    fx = {}

    def add(name, desc, kind, fn, folder="SE", loop=False):
        fx[name] = (folder, kind, desc, fn, loop)

    # weapons
    add("Sound_Rifle_Shot", "rifle shot", "weapon",
        lambda: gunshot(201, 0.025, 140, 0.06, 7000, 900, 0.18, 0.5, 0.6))
    add("Sound_Shotgun_Shot", "shotgun blast", "weapon",
        lambda: gunshot(202, 0.06, 95, 0.12, 4500, 500, 0.3, 0.8, 0.9))
    add("Sound_HMG_Shot", "heavy machine gun shot", "weapon",
        lambda: gunshot(203, 0.035, 80, 0.1, 5500, 600, 0.22, 0.7, 0.7))
    add("Sound_MachineGun_Shot", "machine gun and minigun shot, short enough to repeat fast", "weapon",
        lambda: gunshot(204, 0.015, 160, 0.035, 7500, 1200, 0.07, 0.35, 0.25))

    def minigun_spin():
        x = osc(curve(60, 420), 1.0, "saw")
        x = svf(x, curve(300, 2500), q=2.0)
        return env_points(drive(x, 1.5), [(0, 0), (0.2, 0.8), (0.9, 1), (1, 0)])
    add("Sound_Minigun_Spin", "minigun barrels spinning up", "weapon", minigun_spin)

    def missile():
        rng = random.Random(205)
        hiss = svf(noise(1.2, rng), curve(800, 4000), q=1.2, mode="band")
        env_points(hiss, [(0, 0), (0.03, 1), (0.5, 0.6), (1, 0)])
        thump = env_exp(osc(curve(120, 50), 0.4, "sine"), 0.08)
        pop = env_exp(noise(0.03, rng), 0.008, 0.0)
        return mix((hiss, 0.8, 0), (thump, 1.0, 0), (pop, 0.7, 0))
    add("missile_launch", "Defense car turret: a missile leaves its pod with a hiss", "weapon", missile)

    def missile_blast():
        # smaller and sharper than the air strike's blast: a warhead's crack,
        # a short boom and shrapnel pattering down on the road
        rng = random.Random(216)
        boom = explosion(217, 0.9, 0.8)
        crack = env_exp(svf(noise(0.08, rng), 3500, q=0.9), 0.012, 0.0)
        patter = [0.0] * ns(0.9)
        for _ in range(18):
            add_into(patter, click(rng, rng.uniform(2500, 5000), 0.003), rng.uniform(0.15, 0.8), rng.uniform(0.1, 0.3))
        return mix((boom, 1.0, 0), (crack, 0.9, 0), (patter, 0.4, 0))
    add("missile_explosion", "Defense car turret: its missile bursts among the chasers", "impact", missile_blast)

    def flame():
        rng = random.Random(206)
        roar = svf(noise(2.2, rng, "brown"), lambda p: 600 + 300 * math.sin(p * 9.0), q=0.8)
        hiss = onepole(noise(2.2, rng), 2500)
        crackle = [0.0] * ns(2.2)
        for _ in range(50):
            add_into(crackle, click(rng, rng.uniform(1000, 3000), 0.003), rng.uniform(0.1, 2.0), rng.uniform(0.1, 0.4))
        x = mix((roar, 1.0, 0), (hiss, 0.15, 0), (crackle, 0.5, 0))
        return env_points(drive(x, 1.8), [(0, 0), (0.08, 1), (0.8, 0.9), (1, 0)])
    add("Sound_Flame_1", "flame throwers on the Defense car", "weapon", flame)

    def reload():
        rng = random.Random(207)
        out = silence(0.55)
        add_into(out, click(rng, 2600, 0.01), 0.0, 0.9)
        add_into(out, env_exp(onepole(noise(0.08, rng), 900), 0.02), 0.02, 0.5)
        add_into(out, click(rng, 3400, 0.012), 0.28, 1.0)
        add_into(out, click(rng, 1900, 0.02), 0.31, 0.8)
        return out
    add("Sound_Reload", "magazine out and in (repeats every 0.6 s while reloading)", "weapon", reload)
    add("Sound_Empty_Click", "dry fire of an empty magazine", "weapon",
        lambda: mix((click(random.Random(208), 2200, 0.008), 1.0, 0), (silence(0.15), 0, 0)))

    def shell_drop():
        rng = random.Random(209)
        out = silence(0.7)
        t, g = 0.05, 1.0
        for _ in range(4):
            ring = mix((env_exp(osc(4200 * rng.uniform(0.95, 1.05), 0.2, "sine"), 0.04), 1.0, 0),
                       (env_exp(osc(6900, 0.2, "sine"), 0.02), 0.5, 0))
            add_into(out, ring, t, g)
            t += 0.16 * g
            g *= 0.6
        return out
    add("Sound_Shell_Drop", "spent shell bouncing on the ground", "weapon", shell_drop)

    def shotgun_pump():
        rng = random.Random(210)
        out = silence(0.45)
        add_into(out, click(rng, 1500, 0.02), 0.0, 1.0)
        add_into(out, click(rng, 1200, 0.025), 0.2, 1.0)
        return out
    add("Sound_Shotgun_Pump", "shotgun pump action", "weapon", shotgun_pump)

    # hits and blasts
    def impact_body():
        rng = random.Random(211)
        thud = env_exp(osc(curve(180, 70), 0.25, "sine"), 0.05)
        wet = env_exp(svf(noise(0.25, rng), 900, q=1.5, mode="band"), 0.04)
        return mix((thud, 1.0, 0), (wet, 0.8, 0))
    add("Sound_Bullet_Impact_Body", "bullet hitting a zombie", "impact", impact_body)

    def impact_wall():
        rng = random.Random(212)
        hit = env_exp(onepole(noise(0.4, rng), 3000), 0.015)
        whine = env_exp(osc(curve(3200, 1700), 0.4, "sine"), 0.12)
        return mix((hit, 1.0, 0), (whine, 0.25, 0.01))
    add("Sound_Bullet_Impact_Wall", "bullet ricochet off a wall or car", "impact", impact_wall)

    def head_shot():
        rng = random.Random(213)
        crack = env_exp(svf(noise(0.1, rng), 2000, q=1.0), 0.01)
        ding = bell(1568, 0.8, 1.0)
        return mix((crack, 0.8, 0), (ding, 0.6, 0.01), (bell(2349, 0.6, 0.4), 0.5, 0.05))
    add("Sound_Head_Shot", "head shot: crack and a bright ding", "impact", head_shot)
    add("Sound_Explosion", "big explosion: air strike, barrels, exploding zombies", "impact",
        lambda: explosion(214, 2.0, 1.0))
    add("Sound_Explosion_1", "short explosion for chains of blasts", "impact", lambda: explosion(215, 1.1, 0.7))

    # zombies and bosses
    def zv(seed, dur, f0, formants, **kw):
        return lambda: voice(random.Random(seed), dur, f0, formants, **kw)
    uh = [(420, 1.0, 4), (900, 0.6, 5), (2400, 0.2, 6)]
    ah = [(700, 1.0, 4), (1150, 0.7, 5), (2600, 0.25, 6)]
    ee = [(350, 0.8, 4), (2200, 0.6, 5), (3000, 0.3, 6)]
    add("Sound_Zombie_Idle_1", "zombie groan", "zombie", zv(301, 1.6, curve(95, 72), uh, growl=0.5))
    add("Sound_Zombie_Idle_2", "zombie moan", "zombie",
        zv(302, 1.9, lambda p: 110 - 25 * p + 8 * math.sin(p * 12), ah, growl=0.6, breath=0.4))
    add("Sound_Zombie_Dead_1", "zombie death gurgle", "zombie",
        zv(303, 1.3, curve(150, 55), ah, growl=0.8, breath=0.6, points=[(0, 0), (0.04, 1), (0.5, 0.7), (1, 0)]))
    add("Sound_Zombie_Dead_2", "zombie choked death groan", "zombie",
        zv(304, 1.1, curve(120, 60), uh, growl=0.7, breath=0.5, rough=3.0))
    add("Sound_Scream", "screamer zombie calling the horde", "zombie",
        zv(305, 1.6, lambda p: 420 + 260 * math.sin(min(1.0, p * 1.6) * math.pi) - 80 * p,
           [(950, 1.0, 4), (1700, 0.8, 5), (3100, 0.5, 6)], growl=0.3, breath=0.8, jitter=1.5, rough=3.5,
           points=[(0, 0), (0.05, 1), (0.75, 0.9), (1, 0)]))
    add("Sound_Tanker", "rusher roaring as it charges", "zombie",
        zv(306, 1.5, lambda p: 80 + 25 * math.sin(p * math.pi), ah, growl=0.8, breath=0.5, rough=4.0))

    def boss_anger():
        rng = random.Random(307)
        a = voice(rng, 2.6, lambda p: 60 + 18 * math.sin(p * math.pi), ah, growl=0.9, breath=0.6, rough=4.0,
                  points=[(0, 0), (0.1, 1), (0.8, 0.9), (1, 0)])
        b = voice(rng, 2.6, lambda p: 90 + 25 * math.sin(p * math.pi), uh, growl=0.7, breath=0.4, rough=3.0)
        sub = env_points(osc(curve(45, 38), 2.6, "sine"), [(0, 0), (0.15, 1), (0.8, 0.8), (1, 0)])
        return mix((a, 1.0, 0), (b, 0.6, 0.05), (sub, 0.5, 0))
    add("Sound_Boss_Anger", "boss howl before its attacks", "boss", boss_anger)
    add("Sound_Boss_Behit_1", "boss staggered by a hit on its glowing arm", "boss",
        zv(308, 0.8, curve(120, 65), uh, growl=0.8, breath=0.4, rough=4.0,
           points=[(0, 0), (0.03, 1), (0.4, 0.8), (1, 0)]))

    def bark(seed, f_from, f_to, count):
        def make():
            rng = random.Random(seed)
            out = silence(0.3 * count + 0.3)
            for k in range(count):
                b = voice(rng, 0.22, curve(f_from, f_to), [(1000, 1.0, 3), (2000, 0.6, 4), (3200, 0.2, 5)],
                          growl=0.3, breath=0.6, jitter=1.0, rough=3.0, points=[(0, 0), (0.1, 1), (0.5, 0.7), (1, 0)])
                add_into(out, b, 0.05 + k * 0.3, 1.0 - 0.15 * k)
            return out
        return make
    add("Sound_Dog_Attack_01", "zombie dog bark and snap", "zombie", bark(311, 520, 300, 2))
    add("Sound_Dog_Attack_02", "zombie dog snarling bark", "zombie", bark(312, 420, 260, 3))
    add("Sound_Dog_Die_01", "zombie dog yelp", "zombie",
        zv(313, 0.7, curve(900, 420), ee, growl=0.1, breath=0.3, jitter=0.8, rough=2.0))
    add("Sound_Dog_Die_02", "zombie dog whimper", "zombie",
        zv(314, 0.9, lambda p: 700 - 250 * p + 60 * math.sin(p * 20), ee, growl=0.1, breath=0.3, rough=1.5))

    # the player
    add("Sound_Pain", "player hurt grunt", "player",
        zv(321, 0.45, curve(150, 110), [(600, 1.0, 4), (1050, 0.6, 5), (2500, 0.2, 6)], growl=0.2, breath=0.3,
           jitter=0.3, rough=2.0, points=[(0, 0), (0.05, 1), (0.5, 0.7), (1, 0)]))

    def reload_voice():
        rng = random.Random(322)
        syll = [(0.00, 0.16, 150, [(300, 1.0, 4), (2300, 0.6, 5), (3000, 0.3, 6)]),  # "ri"
                (0.17, 0.20, 160, [(500, 1.0, 4), (850, 0.7, 5), (2500, 0.2, 6)]),   # "lo"
                (0.39, 0.30, 140, [(400, 1.0, 4), (2000, 0.5, 5), (2700, 0.3, 6)])]  # "ding"
        out = silence(0.8)
        for at, d, f0, form in syll:
            v = voice(rng, d, curve(f0, f0 * 0.9), form, growl=0.1, breath=0.15, jitter=0.3, rough=1.8,
                      points=[(0, 0), (0.15, 1), (0.75, 0.8), (1, 0)])
            add_into(out, v, at)
        return out
    add("Sound_Reload_Voice", "player calling out the reload", "player", reload_voice)

    # stage events
    def ready():
        out = silence(3.5)
        for t in (0.0, 1.0, 2.0):
            add_into(out, env_adsr(osc(880, 0.15, "square"), 0.003, 0.03, 0.6, 0.04), t, 0.4)
        add_into(out, env_adsr(osc(1760, 0.45, "square"), 0.003, 0.05, 0.6, 0.2), 3.0, 0.45)
        return onepole(out, 4000)
    add("Sound_Ready", "ready count-down beeps and the go tone", "stage", ready)

    def wave_horn():
        rng = random.Random(331)
        x = mix((osc(110, 1.8, "saw", vib_depth=0.003), 1.0, 0), (osc(165, 1.8, "saw"), 0.6, 0),
                (osc(220.5, 1.8, "saw"), 0.4, 0))
        x = svf(x, lambda p: 300 + 1500 * math.sin(min(1.0, p * 1.3) * math.pi * 0.5), q=1.0)
        x = env_points(x, [(0, 0), (0.25, 1), (0.8, 0.9), (1, 0)])
        return mix((x, 1.0, 0), (kick(rng), 0.8, 0), (tom(rng, 70), 0.7, 0.4))
    add("Sound_Wave", "horn of a new wave", "stage", wave_horn)

    def warning():
        out = silence(1.3)
        for k in range(4):
            add_into(out, env_adsr(osc(880 if k % 2 == 0 else 660, 0.28, "square"), 0.005, 0.05, 0.8, 0.04),
                     k * 0.3, 0.5)
        return onepole(out, 3500)
    add("Sound_Effect_Warning", "boss attack warning alarm", "stage", warning)

    def night_on():
        rng = random.Random(332)
        whine = env_points(osc(curve(180, 3200), 1.3, "sine"), [(0, 0), (0.1, 0.6), (0.85, 0.5), (1, 0)])
        hum = env_points(osc(120, 1.3, "square"), [(0, 0), (0.3, 0.1), (1, 0)])
        hum = onepole(hum, 800)
        return mix((click(rng, 2500, 0.01), 0.8, 0), (whine, 0.5, 0), (hum, 0.6, 0), (click(rng, 3500, 0.008), 0.6, 1.1))
    add("Sound_Night_ON", "night vision goggles powering up", "stage", night_on)

    def gameover():
        rng = random.Random(333)
        out = silence(3.0)
        for k, m in enumerate((67, 63, 60, 55)):
            add_into(out, brass(midi(m), 0.55 if k < 3 else 1.8), k * 0.42, 0.8)
        add_into(out, explosion(334, 2.0, 0.4), 1.26, 0.4)
        add_into(out, pad([midi(48), midi(51), midi(55)], 2.0, 700, 1.0), 1.0, 0.5)
        return out
    add("Sound_Gameover", "game over sting", "stage", gameover)

    def stage_clear():
        out = silence(3.0)
        for k, m in enumerate((60, 64, 67, 72)):
            add_into(out, brass(midi(m), 0.3), k * 0.16, 0.7)
        for m in (60, 64, 67, 72):
            add_into(out, brass(midi(m), 1.8), 0.7, 0.5)
        add_into(out, sparkle(random.Random(335), 2.0, 14), 0.7, 1.0)
        return out
    add("Stage_Clear", "stage clear fanfare (Bonus cut-scene)", "stage", stage_clear)

    def pvp_win():
        rng = random.Random(336)
        out = silence(3.4)
        seq = [(67, 0.0, 0.18), (67, 0.2, 0.18), (67, 0.4, 0.18), (72, 0.6, 0.9), (71, 1.5, 0.25), (72, 1.8, 1.4)]
        for m, at, d in seq:
            add_into(out, brass(midi(m), d), at, 0.7)
            add_into(out, brass(midi(m - 12), d), at, 0.4)
        add_into(out, kick(rng), 0.6, 0.5)
        add_into(out, kick(rng), 1.8, 0.5)
        add_into(out, sparkle(rng, 1.5, 12), 1.8, 0.8)
        return out
    add("PVP_Win", "victory fanfare when a run ends", "stage", pvp_win)

    def heal():
        rng = random.Random(337)
        out = jingle([72, 76, 79, 84], 0.12, lambda f, d: bell(f, d, 1.0), 0.6)
        shimmer = env_points(svf(noise(1.2, rng), curve(2000, 6000), q=3, mode="band"), [(0, 0), (0.3, 1), (1, 0)])
        return mix((out, 1.0, 0), (shimmer, 0.15, 0))
    add("Effect_HealKit", "recovery kit used: soft rising chime", "stage", heal)

    # vehicles
    add("Finish_Acc_3", "escorted car accelerating away (Bonus closing cut-scene)", "vehicle",
        lambda: acceleration(341, 2.6))
    add("Sound_Helicopter_effect", "helicopter rotor, looped on a music channel", "vehicle",
        lambda: helicopter(342, 4.0), folder="BGM", loop=True)
    add("Sound_Car_Engine", "armoured car engine, looped on a music channel", "vehicle",
        lambda: engine_loop(343, 3.0, 32.0), folder="BGM", loop=True)

    # interface
    def button():
        rng = random.Random(351)
        tick = env_exp(osc(1400, 0.09, "sine"), 0.015, 0.0005)
        return mix((tick, 1.0, 0), (click(rng, 4000, 0.003), 0.4, 0))
    add("Sound_Button_Click", "button click", "ui", button)

    def popup():
        rng = random.Random(352)
        whoosh = env_points(svf(noise(0.3, rng), curve(500, 3000), q=2, mode="band"), [(0, 0), (0.6, 1), (1, 0)])
        blip = jingle([76, 83], 0.07, lambda f, d: env_exp(osc(f, d, "triangle"), 0.06), 0.8, 0.1)
        return mix((whoosh, 0.4, 0), (blip, 1.0, 0.1))
    add("Sound_Popup_Open", "panel or popup opening", "ui", popup)
    add("Sound_Text_typing_effect", "typewriter clicks under appearing text", "ui",
        lambda: typing(random.Random(353), 1.4))

    def coin():
        a = env_adsr(osc(midi(83), 0.08, "square"), 0.002, 0.02, 0.7, 0.01)
        b = env_exp(osc(midi(88), 0.45, "square"), 0.12, 0.002)
        return onepole(mix((a, 0.5, 0), (b, 0.5, 0.08)), 5000)
    add("Sound_Coin", "coin collected", "ui", coin)

    def reward():
        rng = random.Random(354)
        j = jingle([72, 76, 79, 84, 88], 0.09, lambda f, d: env_exp(osc(f, d, "triangle"), 0.25), 0.7)
        return mix((j, 1.0, 0), (sparkle(rng, 1.2, 10), 0.7, 0.3))
    add("Sound_Reward", "reward paid: coins or items", "ui", reward)

    def sweep_success():
        rng = random.Random(355)
        sweep = env_points(osc(curve(400, 2400), 0.4, "triangle"), [(0, 0), (0.2, 1), (1, 0.3)])
        j = jingle([79, 84, 88, 91], 0.08, lambda f, d: bell(f, d, 1.0), 0.6)
        return mix((sweep, 0.3, 0), (j, 1.0, 0.3), (sparkle(rng, 1.2, 12), 0.6, 0.4))
    add("Sound_Sweep_Success", "reward popup opening", "ui", sweep_success)

    def weapon_lvup():
        rng = random.Random(356)
        rise = svf(osc(curve(200, 1600), 0.9, "saw"), curve(500, 5000), q=2.0)
        env_points(rise, [(0, 0), (0.2, 0.7), (1, 0)])
        chord_hit = mix(*[(bell(midi(m), 1.4, 1.0), 0.4, 0.8) for m in (72, 76, 79, 84)])
        return mix((rise, 0.4, 0), (chord_hit, 1.0, 0), (sparkle(rng, 1.4, 14), 0.6, 0.8))
    add("Sound_Weapon_LvUp", "weapon or car weapon upgraded", "ui", weapon_lvup)

    def player_lvup():
        rng = random.Random(357)
        out = silence(2.4)
        for k, m in enumerate((60, 64, 67, 72, 76, 79)):
            add_into(out, brass(midi(m), 0.25), k * 0.1, 0.5)
        for m in (72, 76, 79):
            add_into(out, bell(midi(m), 1.6, 1.0), 0.65, 0.35)
        add_into(out, sparkle(rng, 1.6, 16), 0.6, 0.8)
        return out
    add("Sound_Player_LevelUp", "player level up", "ui", player_lvup)
    return fx


MUSIC = {
    "BGM_Lobby": ("start screen and menus: calm minor groove", bgm_lobby),
    "BGM_STAGE": ("Scenario and Defense stages: driving battle loop", bgm_stage),
    "BGM_BOSS": ("boss stages: heavy, tense", bgm_boss),
    "BGM_BONUS": ("Bonus helicopter ride: bright and quick", bgm_bonus),
    "BGM_Lose": ("slow sombre loop (Bonus opening cut-scene)", bgm_lose),
    "BGM_BOSS_1": ("result screens, resumed after a reward ad: triumphant", bgm_boss_1),
}


# --- output -------------------------------------------------------------------------

def write_wav(path, samples):
    peak_ok = [max(-1.0, min(1.0, v)) for v in samples]
    data = struct.pack("<%dh" % len(peak_ok), *(int(round(v * 32767)) for v in peak_ok))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data)


def decoded_peak(ogg, work_dir):
    """Peak of the encoded file once decoded again (oggdec comes with oggenc)."""
    out = os.path.join(work_dir, "_check.wav")
    subprocess.run(["oggdec", "-Q", "-o", out, ogg], check=True)
    with wave.open(out, "rb") as w:
        n = w.getnframes() * w.getnchannels()
        data = struct.unpack("<%dh" % n, w.readframes(w.getnframes()))
    os.remove(out)
    return max(abs(v) for v in data) / 32768.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*", help="only these sounds")
    ap.add_argument("--wav-dir", default=os.path.join(REPO, "build", "sound_wav"))
    ap.add_argument("--out", default=SOUND_ROOT)
    ap.add_argument("--no-ogg", action="store_true", help="write WAV files only")
    ap.add_argument("--quality", default="2", help="oggenc quality for effects (music uses +1)")
    args = ap.parse_args()

    if not args.no_ogg and shutil.which("oggenc") is None:
        sys.exit("oggenc is missing: apt-get install vorbis-tools")
    os.makedirs(args.wav_dir, exist_ok=True)

    entries = {}
    jobs = []
    for name, (folder, kind, desc, fn, loop) in make_effects().items():
        jobs.append((name, folder, kind, desc, fn, loop))
    for name, (desc, fn) in MUSIC.items():
        jobs.append((name, "BGM", "music", desc, fn, True))

    for name, folder, kind, desc, fn, loop in jobs:
        entry = {"name": name, "path": "14_Sound_File/%s/%s" % (folder, name), "folder": folder,
                 "kind": kind, "loop": loop, "what": desc}
        entries[name] = entry
        if args.names and name not in args.names:
            continue
        # near-Nyquist buzz from the raw oscillators would overshoot in the codec
        samples = fn()
        if loop:  # filter round the loop, so its state at the start is the state at the end
            samples = onepole(onepole(samples + samples, 7000), 7000)[len(samples):]
        else:
            samples = onepole(onepole(samples, 7000), 7000)
        if not loop:
            samples = tail(samples, 0.02)
        # headroom for the codec's overshoot, and loudness kept in one range so no
        # effect drowns the others in the mix
        samples = normalise(samples, 0.7, 0.18 if kind == "music" else 0.24)
        entry_seconds = len(samples) / SR
        wav = os.path.join(args.wav_dir, name + ".wav")
        write_wav(wav, samples)
        print("%-28s %6.2f s  %s" % (name, entry_seconds, folder))
        if args.no_ogg:
            continue
        out_dir = os.path.join(args.out, folder)
        os.makedirs(out_dir, exist_ok=True)
        quality = str(float(args.quality) + (1 if kind == "music" else 0))
        ogg = os.path.join(out_dir, name + ".ogg")
        for _ in range(4):  # harsh, square-ish sounds can overshoot after coding: step down until clean
            serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)  # fixed stream serial: same bytes each run
            subprocess.run(["oggenc", "-Q", "-q", quality, "-s", serial, "-o", ogg, wav], check=True)
            peak = decoded_peak(ogg, args.wav_dir)
            if peak < 0.97:
                break
            samples = gain(samples, 0.8)
            write_wav(wav, samples)

    # the list is rewritten whole; durations are read back from the WAV work files when present
    listing = []
    for name in sorted(entries, key=lambda n: (entries[n]["folder"], n)):
        e = dict(entries[name])
        wav = os.path.join(args.wav_dir, name + ".wav")
        if os.path.exists(wav):
            with wave.open(wav, "rb") as w:
                e["seconds"] = round(w.getnframes() / w.getframerate(), 2)
        listing.append(e)
    doc = {"about": "Every sound file of the game, by resource path without extension (files are .ogg). "
                    "Music and looped sounds live in BGM, one-shot effects in SE. "
                    "Made by tools/sound/synth.py.",
           "families": {"Sound_Zombie_Idle_": [1, 2], "Sound_Zombie_Dead_": [1, 2],
                        "Sound_Dog_Attack_0": [1, 2], "Sound_Dog_Die_0": [1, 2]},
           "sounds": listing}
    if not args.no_ogg:
        with open(os.path.join(args.out, "sounds.json"), "w") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
