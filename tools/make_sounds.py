#!/usr/bin/python3
"""Synthesises the game's 52 sound clips into assets/sfx/.

Usage: make_sounds.py OUT_DIR
Every clip is PCM, mono, 16-bit, 44 100 Hz, DC-free, faded in and out over
5 ms and normalised to a peak of -1 dBFS. Table sounds are modal syntheses
(damped resonances with a noise attack); interface cues are short tuned
phrases with a light room. The output is the same on every run (fixed seeds).
Needs numpy (Debian: python3-numpy).
"""
import math
import os
import sys
import wave

import numpy as np

SR = 44100
PEAK = 10 ** (-1 / 20)
FADE = 0.005


def secs(d):
    return np.arange(int(round(d * SR))) / SR


def rng(seed):
    return np.random.default_rng(seed)


def band(x, lo, hi, slope=0.15):
    """Band-pass by FFT mask with soft (raised-cosine) edges, in octaves."""
    n = len(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    spec = np.fft.rfft(x)
    g = np.ones_like(f)
    with np.errstate(divide="ignore"):
        lf = np.log2(np.maximum(f, 1e-3))
    if lo > 0:
        a = (lf - math.log2(lo)) / slope
        g *= np.clip(0.5 + 0.5 * a, 0, 1)
    if hi < SR / 2:
        b = (math.log2(hi) - lf) / slope
        g *= np.clip(0.5 + 0.5 * b, 0, 1)
    return np.fft.irfft(spec * g, n)


def modes(d, parts, seed=0, phase=True):
    """Sum of damped sines: parts = [(freq, amp, decay seconds)]."""
    t = secs(d)
    r = rng(seed)
    out = np.zeros_like(t)
    for f, a, tau in parts:
        ph = r.uniform(0, 2 * math.pi) if phase else 0.0
        out += a * np.exp(-t / tau) * np.sin(2 * math.pi * f * t + ph)
    return out * np.minimum(t / 0.0005, 1.0)  # a hard strike, but not a step


def burst(d, length, lo, hi, seed, at=0.0):
    """A filtered noise click of `length` seconds starting at `at`."""
    t = secs(d)
    n = rng(seed).standard_normal(len(t))
    env = np.where(t >= at, np.exp(-np.maximum(t - at, 0) / length), 0.0)
    return band(n * env, lo, hi)


def place(total, clip, at, gain=1.0):
    i = int(at * SR)
    if i >= len(total):
        return total
    m = min(len(clip), len(total) - i)
    part = np.array(clip[:m], dtype=np.float64)
    k = min(m, int(0.008 * SR))  # no clip ends on a step
    part[m - k:] *= np.linspace(1, 0, k)
    k0 = min(m, int(0.0005 * SR))  # nor starts on one
    part[:k0] *= np.linspace(0, 1, k0, endpoint=False)
    total[i:i + m] += gain * part
    return total


def room(x, size=0.35, mix=0.18, seed=7, tail=None):
    """A short diffuse tail: the clip convolved with decaying noise."""
    n = int(size * SR)
    r = rng(seed)
    ir = r.standard_normal(n) * np.exp(-np.arange(n) / (n / 5.5))
    ir = band(ir, 300, 7000)
    ir /= np.sqrt(np.sum(ir ** 2))
    total = len(x) + (n if tail is None else int(tail * SR))
    pad = np.zeros(total)
    pad[:len(x)] = x
    size_fft = 1 << (total + n).bit_length()
    wet = np.fft.irfft(np.fft.rfft(pad, size_fft) * np.fft.rfft(ir, size_fft), size_fft)[:total]
    return pad + mix * wet * (np.max(np.abs(x)) / max(np.max(np.abs(wet)), 1e-9))


def note(f, d, harm=((1, 1.0), (2, 0.35), (3, 0.12)), attack=0.004, tau=0.35, vib=0.0):
    t = secs(d)
    ph = 2 * math.pi * f * t
    if vib:
        ph += vib * np.sin(2 * math.pi * 5.5 * t)
    out = sum(a * np.sin(k * ph) * np.exp(-t * (k ** 0.7) / tau) for k, a in harm)
    env = np.minimum(t / attack, 1.0)
    return out * env


def bell(f, d, index=2.2, tau=0.6, ratio=3.5):
    """A small FM bell: bright strike that mellows."""
    t = secs(d)
    mod = index * np.exp(-t / (tau * 0.35)) * np.sin(2 * math.pi * f * ratio * t)
    body = np.sin(2 * math.pi * f * t + mod) * np.exp(-t / tau)
    return body * np.minimum(t / 0.002, 1.0)


def brass(f, d, tau=2.0, bright=1.0):
    """A soft brass-like tone: harmonics that open with the swell."""
    t = secs(d)
    swell = np.minimum(t / 0.03, 1.0) * np.exp(-t / tau)
    out = np.zeros_like(t)
    for k in range(1, 9):
        amp = (1 / k ** 1.3) * (1 - np.exp(-t * 40 * bright / k))
        out += amp * np.sin(2 * math.pi * f * k * t + 0.01 * np.sin(2 * math.pi * 5 * t))
    rel = np.clip((d - t) / 0.08, 0, 1)
    return out * swell * rel


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def sweep(f0, f1, d, curve=1.0):
    t = secs(d)
    k = (t / d) ** curve
    f = f0 * (f1 / f0) ** k
    return np.sin(2 * math.pi * np.cumsum(f) / SR)


# --- Table sounds --------------------------------------------------------------


def ball(seed, hard):
    d = 0.16
    base = 3100 + 350 * seed
    parts = [(base, 1.0, 0.014), (base * 1.51, 0.55, 0.010), (base * 2.13, 0.3, 0.007),
             (base * 0.47, 0.25, 0.02)]
    x = modes(d, parts, seed=seed)
    x += hard * burst(d, 0.0012, 2000, 12000, seed + 11)
    return x


def cue(seed, hard):
    d = 0.18
    x = modes(d, [(720 + 80 * seed, 0.8, 0.018), (1450, 0.45, 0.012), (2900, 0.25, 0.006),
                  (180, 0.35, 0.03)], seed=seed + 3)
    x += (0.7 + 0.6 * hard) * burst(d, 0.0018 + 0.001 * (1 - hard), 800, 9000 + 4000 * hard,
                                    seed + 21)
    return x


def rail(seed):
    d = 0.28
    x = modes(d, [(105, 1.0, 0.06), (190, 0.55, 0.045), (330, 0.3, 0.03), (720, 0.12, 0.012)],
              seed=seed)
    x += 0.6 * burst(d, 0.004, 150, 2500, seed + 5)
    return x


def pocket(seed):
    r = rng(seed + 40)
    d = 0.62
    x = np.zeros(len(secs(d)))
    place(x, modes(0.3, [(140, 1.0, 0.05), (260, 0.5, 0.03)], seed) +
          0.5 * burst(0.3, 0.005, 100, 2000, seed), 0.0)
    t_at = 0.05 + r.uniform(0, 0.02)
    gain = 0.7
    for k in range(5 + seed):
        f = r.uniform(1700, 2600)
        clk = modes(0.08, [(f, 1.0, 0.006), (f * 1.6, 0.4, 0.004)], seed + k) + \
            0.3 * burst(0.08, 0.0008, 1500, 9000, seed * 31 + k)
        place(x, clk, t_at, gain)
        t_at += r.uniform(0.035, 0.07) * (1 + 0.25 * k)
        gain *= r.uniform(0.55, 0.75)
    rumble = band(r.standard_normal(len(x)), 60, 380) * np.exp(-secs(d) / 0.18) * 0.18
    return x + rumble


def pop(seed):
    d = 0.14
    t = secs(d)
    f0, f1 = 380 + 90 * seed, 1300 + 150 * seed
    x = sweep(f0, f1, 0.045, 0.6)
    out = np.zeros_like(t)
    out[:len(x)] = x * np.linspace(1, 0, len(x)) ** 0.5
    out += 0.5 * burst(d, 0.003, 500, 5000, seed + 9)
    return out * np.exp(-t / 0.05)


def boing(seed):
    d = 0.5
    t = secs(d)
    f = (170 + 35 * seed) * (1 + 0.45 * np.exp(-t / 0.06)) * (1 + 0.09 * np.sin(2 * math.pi * (14 + 3 * seed) * t) * np.exp(-t / 0.25))
    ph = 2 * math.pi * np.cumsum(f) / SR
    x = (np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.1 * np.sin(3 * ph)) * np.exp(-t / 0.16)
    return x + 0.3 * burst(d, 0.003, 200, 3000, seed)


def land(seed):
    d = 0.22
    x = modes(d, [(85 + 10 * seed, 1.0, 0.04), (160, 0.5, 0.03), (410, 0.2, 0.012)], seed=seed)
    return x + 0.45 * burst(d, 0.006, 100, 1800, seed + 2)


def wood():
    d = 0.2
    x = modes(d, [(820, 1.0, 0.03), (1930, 0.6, 0.018), (3100, 0.3, 0.01), (310, 0.4, 0.04)], seed=4)
    return x + 0.5 * burst(d, 0.001, 1500, 10000, 8)


def whoosh():
    d = 0.55
    t = secs(d)
    n = rng(12).standard_normal(len(t))
    # A moving band: sum of short windows with a rising centre.
    out = np.zeros_like(t)
    seg = 2048
    win = np.hanning(seg)
    for i in range(0, len(t) - seg, seg // 4):
        c = 500 * (6 ** (i / len(t)))
        out[i:i + seg] += band(n[i:i + seg] * win, c * 0.6, c * 1.8)
    env = np.sin(np.pi * np.clip(t / d, 0, 1)) ** 1.5
    return out * env


def floor_drop():
    d = 0.8
    x = np.zeros(len(secs(d)))
    gain = 1.0
    at = 0.0
    for k in range(4):
        thud = modes(0.25, [(95, 1.0, 0.05), (180, 0.5, 0.035), (520, 0.25, 0.012)], 20 + k) + \
            0.5 * burst(0.25, 0.006, 80, 2500, 30 + k)
        place(x, thud, at, gain)
        at += 0.2 * (0.6 ** k)
        gain *= 0.45
    return x


def toot(d, f, seed):
    """A party horn: reedy tone with a pitch bend and a little vibrato."""
    t = secs(d)
    fr = f * (1 + 0.06 * np.exp(-t / 0.03)) * (1 + 0.012 * np.sin(2 * math.pi * 7 * t))
    fr *= 1 - 0.05 * (t / d) ** 3
    ph = 2 * math.pi * np.cumsum(fr) / SR
    x = sum((0.85 ** k) * np.sin(k * ph) / k ** 0.4 for k in range(1, 10))
    x = band(x, 200, 6000)
    env = np.minimum(t / 0.012, 1) * np.clip((d - t) / 0.05, 0, 1)
    return x * env + 0.1 * burst(d, 0.01, 1000, 5000, seed)


def puff():
    d = 0.5
    t = secs(d)
    n = rng(50).standard_normal(len(t))
    x = band(n, 150, 1600) * np.minimum(t / 0.02, 1) * np.exp(-t / 0.12)
    return x + 0.4 * modes(d, [(110, 1.0, 0.08)], 1) * np.minimum(t / 0.01, 1)


def blast(d, seed):
    t = secs(d)
    n = rng(60 + seed).standard_normal(len(t))
    rumble = band(n, 30, 600) * np.exp(-t / (0.22 + 0.06 * seed))
    crack = band(n, 600, 8000) * np.exp(-t / 0.03)
    boom = sweep(95 - 10 * seed, 38, d, 0.5) * np.exp(-t / 0.3)
    sizzle = band(rng(70 + seed).standard_normal(len(t)), 2500, 9000) * \
        np.exp(-np.maximum(t - 0.15, 0) / 0.25) * np.clip((t - 0.05) / 0.1, 0, 1) * 0.15
    return (rumble + 0.5 * crack + 0.9 * boom + sizzle) * np.minimum(t / 0.002, 1)


def splash():
    d = 1.162
    t = secs(d)
    r = rng(80)
    n = r.standard_normal(len(t))
    wash = band(n, 400, 7000) * np.minimum(t / 0.01, 1) * np.exp(-t / 0.2) * 0.7
    x = wash.copy()
    for k in range(26):
        at = r.uniform(0.02, 0.85) ** 1.4
        f0 = r.uniform(700, 1800)
        drop = sweep(f0, f0 * r.uniform(1.6, 2.4), 0.05, 0.5) * np.exp(-secs(0.05) / 0.015)
        place(x, drop, at, 0.5 * math.exp(-at * 2.5))
    return x


def plop(seed):
    d = 0.16
    t = secs(d)
    f0 = 520 + 130 * seed
    x = sweep(f0, f0 * 2.3, 0.07, 0.4) * np.linspace(1, 0, int(round(0.07 * SR))) ** 0.7
    out = np.zeros_like(t)
    out[:len(x)] = x
    return out * np.exp(-t / 0.03) * np.minimum(t / 0.002, 1)


def knock(seed):
    d = 0.14
    x = modes(d, [(230 + 25 * seed, 1.0, 0.02), (560, 0.5, 0.012), (1230, 0.25, 0.006)], 30 + seed)
    return x + 0.35 * burst(d, 0.0015, 500, 6000, 40 + seed)


# --- Interface cues ------------------------------------------------------------


def seq(events, d, verb=0.18):
    """events: (start seconds, clip, gain)."""
    out = np.zeros(int(d * SR))
    for at, clip, g in events:
        place(out, clip, at, g)
    return room(out, mix=verb, tail=0.0) if verb else out


def coin(seed):
    r = rng(90 + seed)
    d = 0.55
    f = 2093 * r.uniform(0.97, 1.03)
    x = modes(d, [(f, 1.0, 0.16), (f * 1.34, 0.6, 0.11), (f * 2.61, 0.3, 0.05),
                  (f * 3.9, 0.15, 0.02)], seed=seed)
    return x + 0.3 * burst(d, 0.0008, 4000, 14000, seed + 100)


def coin_one():
    return seq([(0.0, coin(0), 1.0), (0.07, coin(1), 0.7)], 0.6)


def payout():
    r = rng(5)
    ev = []
    at = 0.0
    for k in range(9):
        ev.append((at, coin(k), 0.9 - 0.05 * k))
        at += r.uniform(0.045, 0.085)
    ev.append((at + 0.04, bell(midi(96), 0.5, tau=0.25), 0.5))
    return seq(ev, 1.05)


def wait_cue():
    return seq([(0.0, note(midi(76), 0.3, tau=0.12), 0.8), (0.2, note(midi(72), 0.3, tau=0.12), 0.6)],
               0.6, 0.25)


def turn_cue():
    m = ((1, 1.0), (4, 0.25), (10, 0.05))  # marimba-like partials
    return seq([(0.0, note(midi(72), 0.4, m, tau=0.22), 0.8),
                (0.11, note(midi(79), 0.5, m, tau=0.25), 1.0)], 0.7, 0.22)


def win_cue(v):
    root = 72 if v == 0 else 74
    steps = [0, 4, 7, 12] if v == 0 else [0, 7, 12, 16]
    ev = [(0.1 * k, bell(midi(root + s), 0.9, tau=0.5), 0.8) for k, s in enumerate(steps)]
    ev += [(0.42, note(midi(root + s), 0.8, tau=0.5), 0.35) for s in (0, 4, 7)]
    return seq(ev, 1.4, 0.25)


def lose_cue(v):
    root = 64 if v == 0 else 62
    steps = [7, 3, 0] if v == 0 else [5, 2, -2]
    soft = ((1, 1.0), (2, 0.2), (3, 0.05))
    ev = [(0.2 * k, note(midi(root + s), 0.7, soft, 0.02, 0.4), 0.8) for k, s in enumerate(steps)]
    return seq(ev, 1.3, 0.22)


def tick():
    d = 0.06
    x = modes(d, [(2600, 1.0, 0.006), (4100, 0.5, 0.004), (1200, 0.3, 0.008)], seed=2)
    return x + 0.4 * burst(d, 0.0007, 2000, 12000, 3)


def foul_cue():
    t = secs(0.5)
    out = np.zeros_like(t)
    for det in (-0.6, 0.6):
        f = midi(50) * 2 ** (det / 12)
        ph = 2 * math.pi * f * t
        out += sum(np.sin(k * ph) / k for k in range(1, 12))
    out = band(out, 80, 1800)
    env = np.minimum(t / 0.01, 1) * np.clip((0.45 - t) / 0.08, 0, 1)
    second = np.zeros_like(t)
    return room(out * env * 0.5 + second, mix=0.12, tail=0.0)


def call_cue(v):
    a, b = (84, 88) if v == 0 else (86, 91)
    return seq([(0.0, bell(midi(a), 0.5, 1.2, 0.3), 0.8), (0.08, bell(midi(b), 0.6, 1.2, 0.35), 0.9)],
               0.75, 0.2)


def eightwin():
    ev = []
    for k, s in enumerate([60, 64, 67, 72, 76]):
        ev.append((0.085 * k, bell(midi(s + 12), 1.2, tau=0.6), 0.7))
    for s in (60, 64, 67, 72):
        ev.append((0.45, brass(midi(s), 1.2, tau=1.0), 0.35))
    ev.append((0.45, coin(3), 0.4))
    return seq(ev, 1.9, 0.28)


def eightlose():
    out = np.zeros(int(1.5 * SR))
    for k, s in enumerate([58, 57, 56]):
        place(out, brass(midi(s), 0.32, 0.6, 0.5), 0.3 * k, 0.8)
    t = secs(0.55)
    f = midi(55) * (1 - 0.03 * np.sin(2 * math.pi * 6 * t) * np.minimum(t / 0.2, 1))
    ph = 2 * math.pi * np.cumsum(f) / SR
    tail = sum(np.sin(k * ph) / k ** 1.4 for k in range(1, 8)) * np.minimum(t / 0.03, 1) * \
        np.clip((0.55 - t) / 0.15, 0, 1)
    place(out, band(tail, 80, 2500), 0.9, 0.8)
    return room(out, mix=0.2, tail=0.0)


def vs_cue(v):
    d = 1.0
    w = whoosh()
    hit = modes(0.8, [(62 + 8 * v, 1.0, 0.25), (124, 0.4, 0.12), (300, 0.2, 0.05)], 50 + v) + \
        0.6 * burst(0.8, 0.01, 60, 5000, 60 + v)
    shimmer = bell(midi(84 + 2 * v), 0.7, 3.0, 0.3, 2.7)
    return seq([(0.0, w, 0.5), (0.28, hit, 1.0), (0.3, shimmer, 0.25)], d, 0.2)


def click():
    d = 0.045
    x = modes(d, [(1800, 1.0, 0.004), (3500, 0.5, 0.003), (900, 0.4, 0.005)], seed=6)
    return x + 0.25 * burst(d, 0.0005, 2000, 12000, 7)


def rate_cue():
    ev = [(0.06 * k, bell(midi(72 + s), 0.6, 1.4, 0.3, 2.0), 0.75) for k, s in enumerate([0, 4, 7, 11, 14, 19])]
    return seq(ev, 1.0, 0.25)


def bank_cue(v):
    r = rng(300 + v)
    ev = [(0.0, modes(0.3, [(1320, 1.0, 0.05), (2650, 0.4, 0.03)], 1) +
           0.4 * burst(0.3, 0.002, 1500, 9000, 2), 0.6)]
    at = 0.09
    for k in range(4 + 2 * v):
        ev.append((at, coin(10 + k + 7 * v), 0.8 * (0.85 ** k)))
        at += r.uniform(0.03, 0.06)
    ev.append((at + 0.05, bell(midi(91 + v), 0.7, 1.6, 0.35), 0.6))
    return seq(ev, 0.95, 0.2)


def fanfare():
    ev = []
    line = [(0.0, 67, 0.16), (0.17, 67, 0.12), (0.3, 67, 0.12), (0.43, 72, 0.9)]
    for at, n, d in line:
        ev.append((at, brass(midi(n), d + 0.05, tau=1.2), 0.7))
    for s in (60, 64, 67):
        ev.append((0.43, brass(midi(s), 0.95, tau=1.0, bright=0.7), 0.3))
    ev.append((0.43, bell(midi(84), 1.0, tau=0.6), 0.25))
    return seq(ev, 1.7, 0.28)


# --- Output --------------------------------------------------------------------


def finish(x, length=None):
    x = np.asarray(x, dtype=np.float64)
    if length is not None:
        n = int(round(length * SR))
        x = np.pad(x, (0, max(0, n - len(x))))[:n]
    else:
        # Trim the silent tail, keep 20 ms after the last audible sample.
        loud = np.nonzero(np.abs(x) > 1e-4 * np.max(np.abs(x)))[0]
        x = x[:min(len(x), loud[-1] + int(0.02 * SR))]
    x = band(x, 25, SR)  # nothing below hearing: keeps the clip DC-free
    x = x - np.mean(x)
    f = int(FADE * SR)
    ramp = np.linspace(0, 1, f, endpoint=False)
    x[:f] *= ramp
    x[-f:] *= ramp[::-1]
    x *= PEAK / np.max(np.abs(x))
    return np.round(x * 32767).astype("<i2")


def write(out, name, x, length=None):
    pcm = finish(x, length)
    with wave.open(os.path.join(out, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def clips():
    toots = [(0.313, 587.3), (0.214, 659.3), (0.205, 784.0), (0.229, 880.0)]
    yield "cue0.wav", cue(0, 0.0), None
    yield "cue1.wav", cue(1, 1.0), None
    yield "ball0.wav", ball(0, 0.6), None
    yield "ball1.wav", ball(1, 0.8), None
    yield "rail0.wav", rail(0), None
    for i in range(3):
        yield f"pocket{i}.wav", pocket(i), None
    for i in range(2):
        yield f"pop{i}.wav", pop(i), None
    for i in range(3):
        yield f"boing{i}.wav", boing(i), None
    for i in range(2):
        yield f"land{i}.wav", land(i), None
    yield "wood0.wav", wood(), None
    yield "whoosh0.wav", whoosh(), None
    yield "floor0.wav", floor_drop(), None
    for i, (d, f) in enumerate(toots):
        yield f"toot{i}.wav", toot(d, f, i), d
    yield "puff0.wav", puff(), 0.5
    yield "blast0.wav", blast(1.05, 0), 1.05
    yield "blast1.wav", blast(0.872, 1), 0.872
    yield "splash0.wav", splash(), 1.162
    for i in range(3):
        yield f"plop{i}.wav", plop(i), None
    for i in range(2):
        yield f"knock{i}.wav", knock(i), None
    yield "coin0.wav", coin_one(), None
    yield "coin1.wav", payout(), None
    yield "wait0.wav", wait_cue(), None
    yield "turn0.wav", turn_cue(), None
    for v in range(2):
        yield f"win{v}.wav", win_cue(v), None
        yield f"lose{v}.wav", lose_cue(v), None
    yield "tick0.wav", tick(), None
    yield "foul0.wav", foul_cue(), None
    for v in range(2):
        yield f"call{v}.wav", call_cue(v), None
    yield "eightwin0.wav", eightwin(), None
    yield "eightlose0.wav", eightlose(), None
    for v in range(2):
        yield f"vs{v}.wav", vs_cue(v), None
    yield "click0.wav", click(), None
    yield "rate0.wav", rate_cue(), None
    for v in range(2):
        yield f"bank{v}.wav", bank_cue(v), None
    yield "fanfare0.wav", fanfare(), None


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    n = 0
    for name, x, length in clips():
        write(out, name, x, length)
        n += 1
    print(f"{n} clips in {out}")


if __name__ == "__main__":
    main()
