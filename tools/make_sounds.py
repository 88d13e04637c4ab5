#!/usr/bin/python3
"""Make the game's two sound effects: the start-up jingle and the exit jingle.

Run from the repository root:  /usr/bin/python3 tools/make_sounds.py
Writes assets/sounds/start.wav and assets/sounds/exit.wav.

Both clips are synthesised here (additive and FM tones, seeded noise for the
drums), rendered at four times the output rate, low-pass filtered and
decimated, then stored as 8-bit unsigned mono PCM.  The output is fully
deterministic: re-running rewrites byte-identical files.
"""

import os
import struct

import numpy as np

OVERSAMPLE = 4
HEADROOM = 0.86  # peak level after normalising; keeps well clear of 0/255


# ---------------------------------------------------------------- helpers

def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def envelope(n, rate, attack, decay=None, release=0.0, sustain=1.0):
    """Attack ramp, then either exponential decay (time constant `decay`)
    towards `sustain`, or a flat hold; optional linear release at the end."""
    t = np.arange(n) / rate
    env = np.ones(n)
    a = max(1, int(attack * rate))
    env[:a] = np.linspace(0.0, 1.0, a, endpoint=False)
    if decay is not None:
        tail = t[a:] - t[a] if a < n else t[:0]
        env[a:] = sustain + (1.0 - sustain) * np.exp(-tail / decay)
    r = int(release * rate)
    if r > 0:
        r = min(r, n)
        env[n - r:] *= np.linspace(1.0, 0.0, r)
    return env


def add_at(buf, start, sig):
    end = min(len(buf), start + len(sig))
    if end > start:
        buf[start:end] += sig[:end - start]


def decimate(x, factor, rate_out):
    """Windowed-sinc low-pass at 0.9 of the output Nyquist, then keep every
    `factor`-th sample; the filter delay is removed so timing is kept."""
    taps = 255
    rate_in = rate_out * factor
    cutoff = 0.9 * (rate_out / 2.0) / rate_in
    k = np.arange(taps) - (taps - 1) / 2
    h = 2 * cutoff * np.sinc(2 * cutoff * k) * np.blackman(taps)
    h /= h.sum()
    y = np.convolve(x, h)[(taps - 1) // 2:(taps - 1) // 2 + len(x)]
    return y[::factor]


def to_u8(x):
    x = x - x.mean()
    x = x * (HEADROOM / np.max(np.abs(x)))
    return np.clip(np.round(128 + 127 * x), 1, 255).astype(np.uint8)


def write_wav(path, samples, rate):
    """PCM mono 8-bit wave with an 18-byte format chunk (extra size 0), a fact
    chunk and a data chunk padded to an even length."""
    data = samples.tobytes()
    n = len(data)
    pad = b"\x00" if n % 2 else b""
    fmt = struct.pack("<HHIIHHH", 1, 1, rate, rate, 1, 8, 0)
    body = (b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"fact" + struct.pack("<I", 4) + struct.pack("<I", n)
            + b"data" + struct.pack("<I", n) + data + pad)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


# ---------------------------------------------------------- instruments

def fm_pluck(freq, dur, rate, ratio=2.0, index=2.5, decay=0.35):
    """Bright FM pluck: the brightness (modulation index) dies away faster
    than the tone itself."""
    n = int(dur * rate)
    t = np.arange(n) / rate
    idx = index * np.exp(-t / (decay * 0.4))
    sig = np.sin(2 * np.pi * freq * t + idx * np.sin(2 * np.pi * ratio * freq * t))
    return sig * envelope(n, rate, 0.004, decay, release=min(0.05, dur / 4))


def fm_bell(freq, dur, rate, decay=0.9):
    """Chime: inharmonic FM (ratio 1.4) plus a few pure bell partials."""
    n = int(dur * rate)
    t = np.arange(n) / rate
    idx = 3.0 * np.exp(-t / 0.5)
    sig = np.sin(2 * np.pi * freq * t + idx * np.sin(2 * np.pi * 1.4 * freq * t))
    for mult, amp, dec in ((2.0, 0.35, 0.6), (2.76, 0.2, 0.35), (0.5, 0.25, 1.4)):
        sig += amp * np.sin(2 * np.pi * mult * freq * t) * np.exp(-t / dec)
    return sig * envelope(n, rate, 0.003, decay)


def calliope(freq, dur, rate, seed):
    """Steam-organ voice: organ partials, quick vibrato, a breath of noise."""
    n = int(dur * rate)
    t = np.arange(n) / rate
    vib = 0.004 * np.sin(2 * np.pi * 6.5 * t)
    phase = 2 * np.pi * freq * np.cumsum(1 + vib) / rate
    sig = np.zeros(n)
    for h, amp in ((1, 1.0), (2, 0.55), (3, 0.3), (4, 0.18), (5, 0.08)):
        sig += amp * np.sin(h * phase)
    breath = np.random.default_rng(seed).standard_normal(n) * 0.04
    return (sig + breath) * envelope(n, rate, 0.012, release=0.03)


def tuba(freq, dur, rate):
    n = int(dur * rate)
    t = np.arange(n) / rate
    sig = sum(amp * np.sin(2 * np.pi * h * freq * t)
              for h, amp in ((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.15)))
    return sig * envelope(n, rate, 0.01, decay=0.15, sustain=0.45, release=0.04)


def organ_pad(freqs, dur, rate):
    n = int(dur * rate)
    t = np.arange(n) / rate
    sig = np.zeros(n)
    for f in freqs:
        sig += np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t)
    return sig / len(freqs) * envelope(n, rate, 0.03, release=0.03)


def kick(dur, rate):
    """Bass drum: a sine whose pitch drops quickly from 150 Hz to 50 Hz."""
    n = int(dur * rate)
    t = np.arange(n) / rate
    freq = 50 + 100 * np.exp(-t / 0.03)
    return np.sin(2 * np.pi * np.cumsum(freq) / rate) * envelope(n, rate, 0.002, 0.09, release=0.03)


def drum(dur, rate, rng, tone_hz, tone_amp, decay, bright):
    """Noise burst with an optional pitched body; `bright` weights the
    high-passed part of the noise (snare / tambourine colour)."""
    n = int(dur * rate)
    t = np.arange(n) / rate
    noise = rng.standard_normal(n)
    high = np.diff(noise, prepend=0.0) * 0.5
    sig = (1 - bright) * noise + bright * high
    sig += tone_amp * np.sin(2 * np.pi * tone_hz * t)
    return sig * envelope(n, rate, 0.001, decay, release=min(0.03, dur / 4))


# ---------------------------------------------------------- start jingle

START_RATE = 8000
START_FRAMES = 16281


def make_start():
    rate = START_RATE * OVERSAMPLE
    n = START_FRAMES * OVERSAMPLE
    out = np.zeros(n)
    # Rising arpeggio, each note ringing on under the next.
    arpeggio = (72, 76, 79, 84, 88)
    step = 0.085
    for i, note in enumerate(arpeggio):
        add_at(out, int(i * step * rate),
               0.55 * fm_pluck(midi_hz(note), 1.6, rate, decay=0.30))
    # The chime lands on the top of the arpeggio as a full major chord.
    land = 0.47
    for note, amp in ((84, 0.5), (88, 0.35), (91, 0.35), (96, 0.22)):
        add_at(out, int(land * rate), amp * fm_bell(midi_hz(note), 2.0, rate))
    # A second, softer sparkle high above to keep the tail bright.
    for i, note in enumerate((91, 96, 100)):
        add_at(out, int((0.95 + i * 0.07) * rate),
               0.18 * fm_pluck(midi_hz(note), 1.2, rate, ratio=1.0, index=1.0, decay=0.5))
    # Warm sustained chord underneath so the tail does not thin out.
    add_at(out, int(land * rate),
           0.12 * organ_pad([midi_hz(m) for m in (60, 64, 67)], 2.0, rate)
           * envelope(int(2.0 * rate), rate, 0.2, decay=1.2))
    y = decimate(out, OVERSAMPLE, START_RATE)
    fade = int(0.12 * START_RATE)
    y[-fade:] *= np.linspace(1.0, 0.0, fade) ** 1.5
    return to_u8(y)


# ----------------------------------------------------------- exit jingle

EXIT_RATE = 11025
EXIT_FRAMES = 74441
BEAT = 0.375          # 160 beats a minute
FADE = 0.25           # the clip only fades over its last quarter second

# Melody as (MIDI note, beats); four bars of 4/4, then the held last note.
# Phrased on the slogan: short-short-long groups, a scale run for "RUN!!!".
MELODY = [
    (62, .5), (67, .5), (71, 1), (69, .5), (71, .5), (67, 1),        # G
    (64, .5), (67, .5), (72, 1), (71, .5), (72, .5), (69, 1),        # C
    (66, .5), (69, .5), (74, 1), (72, .75), (69, .25), (66, 1),      # D7
    (67, .25), (69, .25), (71, .25), (72, .25), (74, .5), (76, .5),  # G
    (78, .25), (76, .25), (78, .25), (79, .25), (74, 1),             # D7
]
FINAL_NOTE = 79
# Chords per half bar: root for the bass, chord tones for the "pah" and pad.
CHORDS = {
    "G": (43, (55, 59, 62)),
    "C": (48, (55, 60, 64)),
    "D7": (38, (54, 57, 60)),
}
HALF_BARS = ["G", "G", "C", "C", "D7", "D7", "G", "D7"]


def fifth_below_or_above(root):
    """The alternate bass note: the fifth, kept in the tuba's low range."""
    return root + 7 if root + 7 <= 50 else root - 5


def make_exit():
    rate = EXIT_RATE * OVERSAMPLE
    n = EXIT_FRAMES * OVERSAMPLE
    out = np.zeros(n)
    rng = np.random.default_rng(20240611)
    beat = int(BEAT * rate)

    # Melody on the calliope, with a quieter voice an octave up for sparkle.
    beats_done = 0.0
    for i, (note, beats) in enumerate(MELODY):
        dur = beats * BEAT
        start = int(beats_done * BEAT * rate)
        add_at(out, start, 0.42 * calliope(midi_hz(note), dur, rate, seed=i))
        add_at(out, start, 0.10 * calliope(midi_hz(note + 12), dur, rate, seed=100 + i))
        beats_done += beats
    t_end = int(beats_done * BEAT * rate)   # the held finale runs from here
    end_hold = (n - t_end) / rate
    add_at(out, t_end, 0.42 * calliope(midi_hz(FINAL_NOTE), end_hold, rate, 999))
    add_at(out, t_end, 0.12 * calliope(midi_hz(FINAL_NOTE + 12), end_hold, rate, 998))

    # Oom-pah: bass on beats 1 and 3, short chord stabs on 2 and 4.
    for half, name in enumerate(HALF_BARS):
        root, tones = CHORDS[name]
        t0 = half * 2 * beat
        bass = root if half % 2 == 0 else fifth_below_or_above(root)
        add_at(out, t0, 0.38 * tuba(midi_hz(bass), BEAT * 0.9, rate))
        stab = sum(fm_pluck(midi_hz(m), BEAT * 0.6, rate, ratio=1.0, index=1.2, decay=0.12)
                   for m in tones)
        add_at(out, t0 + beat, 0.13 * stab)
        # A soft organ chord holds each half bar so nothing ever drops out.
        add_at(out, t0, 0.09 * organ_pad([midi_hz(m) for m in tones], 2 * BEAT, rate))

    # Drums: bass drum with the oom, snare with the pah, tambourine offbeats.
    for b in range(16):
        t0 = b * beat
        if b % 2 == 0:
            add_at(out, t0, 0.45 * kick(0.3, rate))
        else:
            add_at(out, t0, 0.16 * drum(0.2, rate, rng, 190, 0.3, 0.07, 0.6))
        add_at(out, t0 + beat // 2, 0.08 * drum(0.1, rate, rng, 0, 0.0, 0.03, 0.95))

    # The big finish: full G chord with bass, cymbal crash and a snare roll.
    add_at(out, t_end, 0.5 * tuba(midi_hz(43), end_hold, rate))
    add_at(out, t_end, 0.16 * organ_pad([midi_hz(m) for m in (55, 59, 62, 67)], end_hold, rate))
    add_at(out, t_end, 0.22 * drum(end_hold, rate, rng, 0, 0.0, 0.4, 0.9))
    roll = int(0.045 * rate)
    for k in range(int(end_hold * rate) // roll):
        add_at(out, t_end + k * roll, 0.07 * drum(0.06, rate, rng, 190, 0.2, 0.03, 0.6))

    y = decimate(out, OVERSAMPLE, EXIT_RATE)
    fade = int(FADE * EXIT_RATE)
    y[-fade:] *= np.linspace(1.0, 0.0, fade) ** 2
    return to_u8(y)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    sounds = os.path.join(root, "assets", "sounds")
    write_wav(os.path.join(sounds, "start.wav"), make_start(), START_RATE)
    write_wav(os.path.join(sounds, "exit.wav"), make_exit(), EXIT_RATE)


if __name__ == "__main__":
    main()
