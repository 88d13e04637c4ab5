#!/usr/bin/python3
"""Compose the game's 17 background tunes and write them as standard MIDI files.

Run from the repository root:  /usr/bin/python3 tools/make_tunes.py
Writes music/music1.mid .. music/music17.mid (format 1, 480 ticks a quarter note,
General MIDI programs, drums on channel 10).

Every tune is built from its own description in TUNES below: a key and scale, a
tempo and metre, chord progressions for its sections, a form, rhythm cells for
the melody, and bass, accompaniment and drum patterns.  Melodies are composed
from seeded random motifs that are repeated, sequenced over the chords and
closed with cadences, so each section is a phrase rather than a random walk.
The output is deterministic: running the program again gives identical bytes.
"""

import os
import random
import struct
import sys

PPQ = 480
STEP = PPQ // 4            # one sixteenth note, the grid of every pattern

# ---------------------------------------------------------------- MIDI bytes

def vlq(value):
    """Variable-length quantity as used for delta times and meta lengths."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def meta(kind, data):
    return bytes([0xFF, kind]) + vlq(len(data)) + data


def track_chunk(events, end_tick):
    """events: (tick, order, message bytes); channel messages use running status."""
    events = sorted(events, key=lambda e: (e[0], e[1]))
    body = bytearray()
    now = 0
    running = None
    for tick, _, msg in events:
        body += vlq(tick - now)
        now = tick
        status = msg[0]
        if status >= 0xF0:
            running = None
            body += msg
        elif status == running:
            body += msg[1:]
        else:
            running = status
            body += msg
    body += vlq(end_tick - now) + meta(0x2F, b"")
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def smf_bytes(tracks):
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return head + b"".join(tracks)

# ------------------------------------------------------------------- harmony

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}
ROMAN = {"i": 0, "ii": 2, "iii": 4, "iv": 5, "v": 7, "vi": 9, "vii": 11}
# sharps (+) or flats (-) of the major key on each tonic, for the key signature
FIFTHS = {0: 0, 7: 1, 2: 2, 9: 3, 4: 4, 11: 5, 6: 6, 1: -5, 8: -4, 3: -3, 10: -2, 5: -1}


class Chord:
    def __init__(self, root, ivs):
        self.root = root % 12          # pitch class
        self.ivs = ivs                 # intervals above the root
        self.pcs = [(root + i) % 12 for i in ivs]

    def third(self):
        return self.ivs[1]

    def seventh(self):
        return self.ivs[3] if len(self.ivs) > 3 else 10


def parse_chord(sym, tonic):
    """Roman numeral relative to the tonic: case gives major/minor; b/# alter the
    root; suffixes 7, maj7, 6, dim, sus4 extend it (V7 dominant, ii7 minor 7th)."""
    acc = 0
    while sym[0] in "b#":
        acc += -1 if sym[0] == "b" else 1
        sym = sym[1:]
    n = 0
    while n < len(sym) and sym[n] in "ivIV":
        n += 1
    numeral, suffix = sym[:n], sym[n:]
    root = tonic + ROMAN[numeral.lower()] + acc
    upper = numeral.isupper()
    ivs = [0, 4, 7] if upper else [0, 3, 7]
    if suffix.startswith("dim"):
        ivs = [0, 3, 6]
        suffix = suffix[3:]
    if suffix.startswith("sus4"):
        ivs = [0, 5, 7]
        suffix = suffix[4:]
    if suffix == "7":
        ivs = ivs + [10]
    elif suffix == "maj7":
        ivs = ivs + [11]
    elif suffix == "6":
        ivs = ivs + [9]
    elif suffix:
        raise ValueError("unknown chord suffix: " + suffix)
    return Chord(root, ivs)


def nearest_with_pc(pitch, pcs, prefer=0):
    """The pitch closest to `pitch` whose pitch class is in pcs; ties go the way
    of `prefer` (+1 up, -1 down)."""
    for d in range(0, 12):
        for cand in ((pitch + d, pitch - d) if prefer >= 0 else (pitch - d, pitch + d)):
            if cand % 12 in pcs:
                return cand
    raise ValueError("empty pitch-class set")


def semitones(pcs):
    """How many pairs of the pitch classes lie a semitone apart."""
    return sum(1 for pc in pcs if (pc + 1) % 12 in pcs)


def scale_move(pitch, steps, pcs):
    """Move `steps` notes up or down through the pitch classes pcs."""
    p = pitch
    direction = 1 if steps > 0 else -1
    for _ in range(abs(steps)):
        p += direction
        while p % 12 not in pcs:
            p += direction
    return p

# ------------------------------------------------------------------ the tune

def cell(text):
    """Rhythm cell: 'x' starts a note, '-' holds it, '.' is silence. A cell written
    on the eighth-note grid (prefixed with '8:') is doubled onto the sixteenth grid."""
    if text.startswith("8:"):
        text = "".join(c + ("." if c == "." else "-") for c in text[2:])
    return text


def onsets(text, base=0):
    """(position, length) of each note in a pattern: any mark but '-' and '.'."""
    out = []
    for i, c in enumerate(text):
        if c not in "-.":
            n = 1
            while i + n < len(text) and text[i + n] == "-":
                n += 1
            out.append((base + i, n))
    return out


class Song:
    def __init__(self, number, desc):
        self.n = number
        self.d = desc
        self.rng = random.Random(1000 + 37 * number)
        self.tonic = desc["tonic"]                  # MIDI pitch of the tonic, melody octave
        self.scale = [(self.tonic + s) % 12 for s in SCALES[desc["scale"]]]
        self.beats = desc.get("beats", 4)
        self.bar = self.beats * 4                   # sixteenths per bar
        self.swing = desc.get("swing", 0.5)
        self.events = {}        # channel -> [(start, end, pitch, vel)], times in eighths of a step
        self.cache = {}         # section -> its composed melody plan and motifs
        self.build_timeline()

    # -- time
    def tick(self, step):
        beat, frac = divmod(step, 4)
        f = frac / 4.0
        s = self.swing
        g = f * 2 * s if f < 0.5 else s + (f - 0.5) * 2 * (1 - s)
        return int(round((beat + g) * PPQ))

    def build_timeline(self):
        self.bars = []            # per bar: (section, occurrence, index, [(offset, Chord)])
        seen = {}
        for sec in self.d["form"]:
            occ = seen.get(sec, 0)
            seen[sec] = occ + 1
            prog = self.d["sections"][sec]
            for i, entry in enumerate(prog):
                syms = entry.split()
                chords = []
                for k, sym in enumerate(syms):
                    off = (k * self.beats // len(syms)) * 4
                    chords.append((off, parse_chord(sym, self.tonic)))
                self.bars.append((sec, occ, i, chords))
        self.total = len(self.bars) * self.bar
        self.sec_starts = []      # (first bar, section, occurrence, length in bars)
        b = 0
        for sec in self.d["form"]:
            n = len(self.d["sections"][sec])
            occ = sum(1 for s in self.sec_starts if s[1] == sec)
            self.sec_starts.append((b, sec, occ, n))
            b += n

    def chord_at(self, step):
        step %= self.total
        chords = self.bars[step // self.bar][3]
        pos = step % self.bar
        cur = chords[0][1]
        for off, ch in chords:
            if off <= pos:
                cur = ch
        return cur

    def next_chord_change(self, step):
        """The chord that follows the one sounding at `step` (wrapping to the top)."""
        cur = self.chord_at(step)
        s = step + 1
        while s < step + 4 * self.bar:
            ch = self.chord_at(s)
            if ch is not cur:
                return ch
            s += 1
        return cur

    def pcset_at(self, step):
        """The scale, with chord tones outside it replacing their neighbours."""
        ch = self.chord_at(step)
        pcs = list(self.scale)
        for pc in ch.pcs:
            if pc in pcs:
                continue
            # drop the scale neighbour that would leave the fewest semitone clusters
            options = [nb for nb in ((pc - 1) % 12, (pc + 1) % 12)
                       if nb in pcs and nb not in ch.pcs]
            pcs.append(pc)
            if options:
                pcs.remove(min(options, key=lambda nb: semitones([q for q in pcs if q != nb])))
        return set(pcs)

    def add(self, ch, start, end, pitch, vel):
        if end <= start or not 0 <= pitch <= 127:
            return
        vel = max(1, min(127, int(vel)))
        self.events.setdefault(ch, []).append((start, min(end, self.total * 8), pitch, vel))

    # -- melody
    def new_motif(self):
        """Two bars of rhythm with a contour of scale steps and a starting chord tone."""
        r = self.rng
        d = self.d
        c1 = cell(r.choice(d["cells"]))
        c2 = cell(r.choice(d["cells"] if r.random() < 0.5 else d["ends"]))
        rhythm = onsets(c1) + onsets(c2, self.bar)
        leap = d.get("leap", 0.25)
        steps = []
        for _ in rhythm[1:]:
            if r.random() < leap:
                steps.append(r.choice([2, -2, 3, -3, 4, -4, 2, -2]))
            else:
                steps.append(r.choice([1, -1, 1, -1, 1, -1, 0]))
        return {"rhythm": rhythm, "steps": steps, "start": r.choice([0, 1, 2, 2, 1])}

    def cadence_motif(self, base):
        """First bar as the motif's, second bar a long closing note."""
        first = [(p, n) for (p, n) in base["rhythm"] if p < self.bar]
        end = onsets(cell(self.rng.choice(self.d["ends"])), self.bar)
        return {"rhythm": first + end,
                "steps": base["steps"][:len(first) - 1] + [self.rng.choice([-1, 1, -2, 2])
                                                            for _ in end],
                "start": base["start"]}

    def strong(self, pos, length):
        p = pos % self.bar
        return p == 0 or (self.beats == 4 and p == 8) or length >= 6

    def realize(self, motif, start, prev, lo, hi, cadence=None):
        """Place a motif over the chords from `start`, continuing from pitch `prev`;
        a cadence sends its last note to the tonic ("end") or a chord tone ("half")."""
        notes = []
        p = prev
        last = len(motif["rhythm"]) - 1
        for i, (pos, length) in enumerate(motif["rhythm"]):
            s = start + pos
            ch = self.chord_at(s)
            pcs = self.pcset_at(s)
            if i == 0:
                want = ch.pcs[motif["start"] % len(ch.pcs)]
                p = nearest_with_pc(prev, {want})
            else:
                n = motif["steps"][i - 1]
                q = scale_move(p, n, pcs) if n else p
                if q > hi or q < lo:
                    q = scale_move(p, -n, pcs) if n else p
                changes = [o for o, _ in self.bars[(s // self.bar) % len(self.bars)][3]]
                if self.strong(pos, length) or s % self.bar in changes:
                    q = nearest_with_pc(q, set(ch.pcs), n)   # land on the harmony
                p = q
            if cadence and i == last:
                if cadence == "end" and self.tonic % 12 in ch.pcs:
                    p = nearest_with_pc(p, {self.tonic % 12})
                else:
                    p = nearest_with_pc(p, set(ch.pcs[1:3]) or set(ch.pcs))
            while p > hi:
                p -= 12
            while p < lo:
                p += 12
            notes.append((s, length, p))
        return notes, p

    def section_melody(self, sec, length):
        """Compose the melody of a section once; its repeats reuse it."""
        d = self.d
        chunk = d.get("chunk", 2)
        nch = length // chunk
        plan = d.get("plan", {}).get(sec)
        if plan is None:
            plan = {1: "e", 2: "ae", 3: "abe", 4: "abae", 6: "ararbe", 8: "abahabae"}[nch]
        return {"plan": plan, "motifs": {}}

    def melody(self, sec_start, sec, occ, length, lo, hi):
        """Notes (start, length, pitch) of one occurrence of a section's melody."""
        if sec not in self.cache:
            self.cache[sec] = self.section_melody(sec, length)
        m = self.cache[sec]
        motifs = m["motifs"]
        chunk = self.d.get("chunk", 2)
        notes = []
        prev = (lo + hi) // 2
        for k, tok in enumerate(m["plan"]):
            start = sec_start + k * chunk * self.bar
            if tok == "r":
                continue
            if tok in "eh":
                if "a" not in motifs:
                    motifs["a"] = self.new_motif()
                if tok not in motifs:
                    motifs[tok] = self.cadence_motif(motifs["a"])
                part, prev = self.realize(motifs[tok], start, prev, lo, hi,
                                          "end" if tok == "e" else "half")
            else:
                if tok not in motifs:
                    motifs[tok] = self.new_motif()
                part, prev = self.realize(motifs[tok], start, prev, lo, hi)
            notes += part
        if occ and self.d.get("ornament", True):
            notes = self.ornament(notes, occ)
        return notes

    def ornament(self, notes, occ):
        """Repeats of a section get small changes: some long notes split in two."""
        r = random.Random(self.n * 100 + occ)
        out = []
        for (s, n, p) in notes:
            if n >= 4 and n % 2 == 0 and r.random() < 0.35:
                pcs = self.pcset_at(s + n // 2)
                out.append((s, n // 2, p))
                out.append((s + n // 2, n // 2, scale_move(p, r.choice([1, -1]), pcs)))
            else:
                out.append((s, n, p))
        return out

    # -- parts
    def play_melodies(self):
        d = self.d
        lo, hi = d["range"]
        parts = [(name, d[name]) for name in ("lead", "lead2") if name in d]
        for b0, sec, occ, n in self.sec_starts:
            start = b0 * self.bar
            last_occ = occ == sum(1 for s in self.sec_starts if s[1] == sec) - 1
            mel = None
            for name, part in parts:
                plays = sec in part.get("play", "")
                harm = sec in part.get("harm", "") and (part.get("harm_all") or (last_occ and occ > 0))
                if not (plays or harm):
                    continue
                if mel is None:
                    mel = self.melody(start, sec, occ, n, lo, hi)
                ch = part["ch"]
                gate = part.get("gate", 0.9)
                shift = part.get("octave", 0) * 12
                for (s, length, p) in mel:
                    vel = part.get("vel", 100) + (8 if s % self.bar == 0 else 0) + self.rng.randint(-5, 5)
                    if harm and not plays:
                        p = scale_move(p, -2, self.pcset_at(s))
                        vel -= 10
                    pitch = p + shift
                    if part.get("tremolo") and length >= 4:
                        for t in range(length):
                            self.add(ch, (s + t) * 8, (s + t) * 8 + 7, pitch, vel - (0 if t == 0 else 12))
                        continue
                    self.add(ch, s * 8, int((s + length * gate) * 8), pitch, vel)

    def bass_pitch(self, sym, step, low, prev):
        ch = self.chord_at(step)
        root = low + (ch.root - low) % 12
        if sym == "R":
            return root
        if sym == "5":
            return root + 7 if root + 7 <= low + 16 else root - 5
        if sym == "3":
            return root + ch.third()
        if sym == "8":
            return root + 12
        if sym == "7":
            return root + ch.seventh()
        if sym == "6":
            return root + 9
        if sym == "l":
            return root - 5 if root - 5 >= low - 5 else root + 7
        if sym in "Aa":
            nxt = self.next_chord_change(step)
            target = low + (nxt.root - low) % 12
            if abs(target - prev) > 6 and abs(target + 12 - prev) < abs(target - prev):
                target += 12
            if sym == "A":
                return target - 1 if prev < target else target + 1
            pcs = self.pcset_at(step)
            return scale_move(target, -1 if prev < target else 1, pcs)
        raise ValueError(sym)

    def play_bass(self):
        part = self.d["bass"]
        pats = [cell(p) for p in part["pattern"]]
        alt = [cell(p) for p in part.get("alt", part["pattern"])]
        low = part.get("low", 33)
        gate = part.get("gate", 0.9)
        prev = low + 6
        for bi, (sec, occ, idx, _) in enumerate(self.bars):
            pat = (alt if sec in part.get("alt_in", "") else pats)
            pat = pat[idx % len(pat)]
            base = bi * self.bar
            for pos, n in onsets(pat):
                sym = pat[pos]
                s = base + pos
                p = self.bass_pitch(sym, s, low, prev)
                prev = p
                vel = part.get("vel", 100) + (6 if pos == 0 else 0) + self.rng.randint(-4, 4)
                self.add(part["ch"], s * 8, int((s + n * gate) * 8), p, vel)

    def voicing(self, ch, center, size=None):
        notes = []
        pcs = ch.pcs if size is None else ch.pcs[:size]
        for pc in pcs:
            p = center - 6 + (pc - (center - 6)) % 12
            notes.append(p)
        return sorted(notes)

    def play_comp(self, name):
        part = self.d[name]
        pats = [cell(p) for p in part["pattern"]]
        alt = [cell(p) for p in part.get("alt", part["pattern"])]
        center = part.get("center", 62)
        gate = part.get("gate", 0.95)
        arp = part.get("arp", False)
        vel0 = part.get("vel", 80)
        for bi, (sec, occ, idx, _) in enumerate(self.bars):
            if "in" in part and sec not in part["in"]:
                continue
            pat = (alt if sec in part.get("alt_in", "") else pats)
            pat = pat[idx % len(pat)]
            base = bi * self.bar
            held = None      # (start, pitches, vel)
            cur_chord = None

            def close(at):
                if held:
                    st, ps, v = held
                    end = st * 8 + max(1, int((at - st) * 8 * gate))
                    for p in ps:
                        self.add(part["ch"], st * 8, end, p, v)

            for pos in range(self.bar):
                s = base + pos
                c = pat[pos] if pos < len(pat) else "."
                ch = self.chord_at(s)
                if c == "." or (c == "-" and held and ch is not cur_chord):
                    close(s)
                    if c == "." or arp:
                        held = None
                        continue
                    held = (s, self.voicing(ch, center), held[2])
                    cur_chord = ch
                    continue
                if c == "-":
                    continue
                close(s)
                cur_chord = ch
                vel = vel0 + {"X": 14, "o": -22}.get(c, 0) + self.rng.randint(-4, 4)
                vo = self.voicing(ch, center)
                if arp:
                    k = int(c) if c.isdigit() else 0
                    vo = [vo[k % len(vo)] + 12 * (k // len(vo))]
                held = (s, vo, vel)
            close(base + self.bar)

    def play_drums(self):
        dr = self.d["drums"]
        boost = dr.get("boost", 0)       # soft kits are struck harder
        last_bars = set()
        first_bars = set()
        for b0, sec, occ, n in self.sec_starts:
            first_bars.add(b0)
            last_bars.add(b0 + n - 1)
        fills = {"S": 38, "H": 50, "M": 47, "L": 45, "F": 41, "K": 36, "C": 39, "R": 37, "T": 54, "O": 46}
        for bi, (sec, occ, idx, _) in enumerate(self.bars):
            pats = dr["alt"] if sec in dr.get("alt_in", "") else dr["main"]
            hits = {}
            for note, pat in pats.items():
                pat = cell(pat) if pat.startswith("8:") else pat
                for pos in range(self.bar):
                    c = pat[pos % len(pat)]
                    if c in "Xxo":
                        hits[(pos, note)] = {"X": 112, "x": 88, "o": 52}[c]
            fill = dr.get("fill")
            if fill and bi in last_bars:
                start = self.bar - len(fill)
                for (pos, note) in list(hits):
                    if pos >= start and note != 36:
                        del hits[(pos, note)]
                for i, c in enumerate(fill):
                    if c in fills:
                        hits[(start + i, fills[c])] = 80 + 4 * i * 16 // self.bar
            if dr.get("crash", True) and bi in first_bars:
                hits[(0, 49)] = 100
                hits.pop((0, 42), None)
                hits.pop((0, 51), None)
            for (pos, note), vel in hits.items():
                s = bi * self.bar + pos
                self.add(9, s * 8, s * 8 + 8, note, vel + boost + self.rng.randint(-6, 6))

    # -- output
    def compose(self):
        d = self.d
        self.play_melodies()
        self.play_bass()
        for name in ("comp", "comp2", "pad"):
            if name in d:
                self.play_comp(name)
        self.play_drums()

    def midi(self):
        self.compose()
        d = self.d
        total_ticks = self.tick(self.total)
        tsig = d.get("tsig", (self.beats, 4))
        mode_minor = (self.scale[2] - self.scale[0]) % 12 == 3
        sf = FIFTHS[(self.tonic + (3 if mode_minor else 0)) % 12]
        tempo = int(round(60000000 / d["tempo"]))
        conductor = [
            (0, 0, meta(0x03, d["title"].encode("ascii"))),
            (0, 0, meta(0x58, bytes([tsig[0], {2: 1, 4: 2, 8: 3}[tsig[1]], 24, 8]))),
            (0, 0, meta(0x59, struct.pack(">bB", sf, 1 if mode_minor else 0))),
            (0, 0, meta(0x51, struct.pack(">I", tempo)[1:])),
        ]
        tracks = [track_chunk(conductor, total_ticks)]
        gain = d.get("gain", 1.0)
        parts = [(n, d[n]) for n in ("lead", "lead2", "bass", "comp", "comp2", "pad") if n in d]
        parts.append(("drums", dict(d["drums"], ch=9)))
        for name, part in parts:
            ch = part["ch"]
            ev = [(0, 0, meta(0x03, name.encode("ascii"))),
                  (0, 0, bytes([0xC0 | ch, part.get("prog", part.get("kit", 0))])),
                  (0, 0, bytes([0xB0 | ch, 7, min(127, int(part.get("vol", 90) * gain))])),
                  (0, 0, bytes([0xB0 | ch, 10, part.get("pan", 64)])),
                  (0, 0, bytes([0xB0 | ch, 91, part.get("rev", 40)])),
                  (0, 0, bytes([0xB0 | ch, 93, part.get("cho", 0)]))]
            for start, end, pitch, vel in self.clean(self.events.get(ch, [])):
                ev.append((self.tick8(start), 2, bytes([0x90 | ch, pitch, vel])))
                ev.append((self.tick8(end), 1, bytes([0x90 | ch, pitch, 0])))
            tracks.append(track_chunk(ev, total_ticks))
        return smf_bytes(tracks)

    def tick8(self, t8):
        """Times are kept in eighths of a sixteenth; swing bends only whole steps."""
        whole, frac = divmod(t8, 8)
        a = self.tick(whole)
        b = self.tick(whole + 1)
        return min(a + (b - a) * frac // 8, self.tick(self.total))

    def clean(self, notes):
        """One sounding copy per pitch: a note that is struck again is cut first."""
        out = []
        by_pitch = {}
        for n in sorted(notes):
            by_pitch.setdefault(n[2], []).append(list(n))
        for lst in by_pitch.values():
            for a, b in zip(lst, lst[1:]):
                if a[1] > b[0]:
                    a[1] = b[0]
            out += [tuple(n) for n in lst if n[1] > n[0]]
        return sorted(out)


# -------------------------------------------------------------------- tunes

# Common rhythm cells for the melody (sixteenth grid, 4/4).
CELLS44 = ["8:xxxxxxxx", "8:x-xxx-x-", "8:x--x--x-", "8:xxx-x-x-", "8:.xx-x-xx",
           "8:x-x-xxx-", "x-xxx-x-x---x-x-", "8:x-.xx-x-"]
ENDS44 = ["8:x-------", "8:x---x---", "8:xxx-----", "8:x-x-x---", "8:x-----x-"]

TUNES = [
    # 1: chiptune, E minor, square waves and a fast arpeggio
    dict(title="Thwonk tune 1, chiptune", tonic=64, scale="minor", tempo=150, range=(64, 86), leap=0.3,
         cells=["xxx-x-x-x-x-xxx-", "8:x-xxx-x-", "x-x-xx-xx-x-x---", "8:xxxx.xx-", "xx-xx-x-x-x-x-x-"],
         ends=ENDS44,
         sections={"A": ["i", "bVI", "bIII", "bVII", "i", "bVI", "iv V", "i"],
                   "B": ["iv", "iv", "i", "i", "bVI", "bVII", "V", "V"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=80, vol=94, pan=64, play="A", rev=30),
         lead2=dict(ch=1, prog=81, vol=78, pan=76, play="B", harm="A", rev=30),
         bass=dict(ch=2, prog=38, vol=87, pattern=["R-8-R-8-R-8-R-8-", "R-8-R-8-5-8-a-8-"], low=28),
         comp=dict(ch=3, prog=80, vol=65, pan=40, arp=True, center=66, pattern=["0120120120120120"], gate=0.8),
         drums=dict(kit=24, vol=85, fill="SSSSHHMM",
                    main={36: "X.....x.X.....x.", 38: "....X.......X...", 42: "x.x.x.x.x.x.x.x."},
                    alt={36: "X...X...X...X...", 38: "....X.......X...", 42: "xxxxxxxxxxxxxxxx"}, alt_in="B")),

    # 2: surf rock, A harmonic minor, tremolo guitar
    dict(title="Thwonk tune 2, surf rock", tonic=69, scale="harmonic", tempo=164, range=(64, 84), leap=0.25,
         cells=["8:x-x-x-xx", "8:x--x--x-", "8:xxx-x-x-", "8:x-xxx-x-"], ends=ENDS44,
         sections={"A": ["i", "iv", "i", "V", "i", "bVI", "iv", "V"],
                   "B": ["bVI", "bVII", "i", "i", "bVI", "bVII", "V", "V"],
                   "I": ["i", "i"]},
         form=["I", "A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=27, vol=103, pan=60, play="AB", tremolo=True, rev=70),
         bass=dict(ch=2, prog=34, vol=106, pattern=["8:RRRRRRRR", "8:RRRR55RA"], low=33),
         comp=dict(ch=3, prog=29, vol=99, pan=30, center=57, pattern=["8:x..x..x.", "8:x..x.xx."], gate=0.6),
         pad=dict(ch=4, prog=16, vol=58, pan=96, center=64, pattern=["x---------------"], **{"in": "B"}),
         drums=dict(kit=0, vol=85, fill="SSSSFFFF",
                    main={36: "X.x...x.X.x...x.", 38: "....X.......X...", 43: "x.x.x.x.x.x.x.x."},
                    alt={36: "X.x...x.X.x...x.", 38: "....X.......X...", 51: "x.x.x.x.x.x.x.x."}, alt_in="B")),

    # 3: funk, D dorian, slap bass and clavinet
    dict(title="Thwonk tune 3, funk", tonic=62, scale="dorian", tempo=104, range=(62, 81), leap=0.3,
         cells=["x.xx..x.x-.x..x.", "..x-x.x...xx.x..", "x--x--x-..x-x...", "xx.x..x-x.x...x."],
         ends=["x-..x-x-........", "x---------......", "8:x-x-x..."],
         sections={"A": ["i7", "i7", "IV7", "IV7", "i7", "i7", "IV7", "v7"],
                   "B": ["bVII", "bVII", "IV", "IV", "bIII", "bIII", "v7", "v7"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=66, vol=127, pan=58, play="A", gate=0.8),
         lead2=dict(ch=1, prog=61, vol=127, vel=118, pan=72, play="B", harm="A", gate=0.7),
         bass=dict(ch=2, prog=36, vol=106, pattern=["R..R..8.R-.R5.a.", "R..R..8.R-.Ra.R."], low=26, gate=0.7),
         comp=dict(ch=3, prog=7, vol=97, pan=34, center=64, pattern=["x.xo.x.ox.xo.x.o", ".ox.x.ox.ox..x.x"], gate=0.45),
         pad=dict(ch=4, prog=89, vol=52, pan=98, center=60, pattern=["x---------------"], **{"in": "B"}),
         drums=dict(kit=0, vol=109, fill="SS.SMMLL",
                    main={36: "X.....x.X.x.....", 38: "....X..o.o..X..o", 42: "XoxoXoxoXoxoXoxo"},
                    alt={36: "X.....x.X.x.....", 38: "....X..o.o..X..o", 42: "x.x.x.x.x.x.x.x.", 46: "..x...x...x...x."},
                    alt_in="B")),

    # 4: bossa, F major, nylon guitar and flute
    dict(title="Thwonk tune 4, bossa", tonic=65, scale="major", tempo=132, range=(65, 86), leap=0.35,
         cells=["x--x--x---x-x---", "..x--x--x---x---", "x-x---x--x--x---", "8:x-xxx--x"],
         ends=["x-----------....", "x-------x-------", "x--x--x---------"],
         sections={"A": ["Imaj7", "vi7", "ii7", "V7", "Imaj7", "bVII7", "ii7 V7", "Imaj7"],
                   "B": ["IVmaj7", "iv7", "iii7", "VI7", "ii7", "V7", "iii7 VI7", "ii7 V7"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=73, vol=105, pan=64, play="A", rev=60),
         lead2=dict(ch=1, prog=11, vol=91, pan=84, play="B", rev=60),
         bass=dict(ch=2, prog=32, vol=94, pattern=["R-----5-5-----a-"], low=29),
         comp=dict(ch=3, prog=24, vol=76, pan=40, center=60, pattern=["x..x..x...x..x..", "x..x..x...x.x..."], gate=0.8),
         drums=dict(kit=40, vol=100, crash=False, fill="RRR.",
                    main={36: "X..xX..xX..xX..x", 37: "x..x..x...x..x..", 70: "xoxoxoxoxoxoxoxo"},
                    alt={36: "X..xX..xX..xX..x", 37: "x..x..x...x..x..", 51: "x.xxx.xxx.xxx.xx"}, alt_in="B")),

    # 5: reggae, G major, one-drop with steel drums
    dict(title="Thwonk tune 5, reggae", tonic=67, scale="major", tempo=90, swing=0.56, range=(67, 86), leap=0.25,
         cells=["..x-x-x-x---x-x-", "8:x-xx.xx-", "x-x-x-xxx---x---", "8:.x-xx-x-"],
         ends=["x-------........", "x---x---x-------", "8:x-x-x---"],
         sections={"A": ["I", "vi", "IV", "V", "I", "vi", "IV V", "I"],
                   "B": ["ii", "V", "I", "vi", "ii", "V", "IV", "V"]},
         form=["A", "A", "B", "A"],
         lead=dict(ch=0, prog=114, vol=125, vel=122, pan=64, play="A", rev=50),
         lead2=dict(ch=1, prog=22, vol=104, pan=80, play="B", rev=50),
         bass=dict(ch=2, prog=33, vol=102, pattern=["R-----R-..5-3-..", "R-----R-..8-5-a-"], low=31),
         comp=dict(ch=3, prog=28, vol=96, pan=36, center=62, pattern=["....x.......x..."], gate=0.5),
         comp2=dict(ch=4, prog=16, vol=75, pan=92, center=58, pattern=["..x.x...x.x...x."], gate=0.4),
         drums=dict(kit=0, vol=127, boost=14, fill="..SS..MM", crash=False,
                    main={36: "........X.......", 37: "........x.......", 42: "x.x.x.x.x.x.x.x."},
                    alt={36: "........X.......", 37: "....x.......x...", 42: "x.xox.xox.xox.xo"}, alt_in="B")),

    # 6: march, Bb major, brass band
    dict(title="Thwonk tune 6, march", tonic=70, scale="major", tempo=120, range=(65, 84), leap=0.35,
         cells=["8:x--xx-x-", "x--xx-x-x---x---", "8:x-xxx-x-", "x--xx--xx-x-x---"],
         ends=["x-------x-------", "x-----------....", "8:x-x-x---"],
         sections={"A": ["I", "I", "V7", "V7", "I", "IV", "I V7", "I"],
                   "B": ["IV", "IV", "I", "I", "ii", "V7", "I", "V7"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=56, vol=120, pan=64, play="A", gate=0.8),
         lead2=dict(ch=1, prog=9, vol=127, vel=127, pan=84, play="B", harm="A", octave=1, gate=0.7),
         bass=dict(ch=2, prog=58, vol=127, pattern=["R-..5-..R-..5-.."], low=34, gate=0.6),
         comp=dict(ch=3, prog=61, vol=115, pan=40, center=62, pattern=["..x...x...x...x."], gate=0.5),
         drums=dict(kit=48, vol=102, fill="SSSSSSSS",
                    main={36: "X.......X.......", 38: "X..xX.x.X..xx.x."},
                    alt={36: "X.......X.......", 38: "x.xxx.x.x.xxx.x.", 49: "........x......."}, alt_in="B")),

    # 7: swing, Eb major, walking bass and alto sax
    dict(title="Thwonk tune 7, swing", tonic=63, scale="major", tempo=160, swing=0.66, range=(63, 84), leap=0.35,
         cells=["8:x-xxx-x-", "8:.xxxx-x-", "8:x--xx-xx", "8:xxx-.xx-"],
         ends=["8:x--x----", "8:x-------", "8:xxx-----"],
         sections={"A": ["I6 vi7", "ii7 V7", "iii7 VI7", "ii7 V7", "I6 I7", "IV6 iv6", "iii7 V7", "I6"],
                   "B": ["IVmaj7", "iv7", "iii7", "VI7", "ii7", "V7", "I6", "ii7 V7"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=65, vol=107, pan=64, play="A", rev=50),
         lead2=dict(ch=1, prog=56, vol=108, pan=84, play="B", harm="A", rev=50),
         bass=dict(ch=2, prog=32, vol=92, pattern=["R---3---5---A---", "R---5---6---A---"], low=31, gate=0.85),
         comp=dict(ch=3, prog=0, vol=105, pan=40, center=62, pattern=["x.....x.........", "....x.......x..."], gate=0.6),
         drums=dict(kit=32, vol=127, boost=18, crash=False, fill="..S...SS",
                    main={51: "x...x.x.x...x.x.", 44: "....x.......x...", 36: "o...o...o...o..."},
                    alt={51: "x...x.x.x...x.x.", 44: "....x.......x...", 38: "......o.....o..o"},
                    alt_in="B")),

    # 8: techno, F# minor, four on the floor
    dict(title="Thwonk tune 8, techno", tonic=66, scale="minor", tempo=128, range=(66, 85), leap=0.2,
         cells=["x.x.x.x.x-x.x-x.", "8:x-xx-xx-", "x..x..x.x..x..x.", "8:xxxx.xx-"],
         ends=["x--x--x---------", "8:x-------", "x.x.x.x---------"],
         sections={"A": ["i", "i", "bVI", "bVII", "i", "i", "bVI", "bVII"],
                   "B": ["iv", "bVI", "bIII", "bVII", "iv", "bVI", "bVII", "bVII"],
                   "I": ["i", "i", "i", "i"]},
         form=["I", "A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=81, vol=88, pan=64, play="AB", rev=50, gate=0.7),
         bass=dict(ch=2, prog=38, vol=108, pattern=["..R-..R-..R-..R8"], low=30, gate=0.8),
         comp=dict(ch=3, prog=81, vol=64, pan=36, arp=True, center=62, pattern=["0121012101210121", "0121310101213101"], gate=0.6),
         pad=dict(ch=4, prog=89, vol=54, pan=92, center=62, pattern=["x---------------"]),
         drums=dict(kit=24, vol=88, fill="CCCCCCCC",
                    main={36: "X...X...X...X...", 39: "....x.......x...", 46: "..x...x...x...x.", 42: "x.x.x.x.x.x.x.x."},
                    alt={36: "X...X...X...X...", 39: "....x.......x...", 46: "..x...x...x...x.", 42: "xxxxxxxxxxxxxxxx"},
                    alt_in="B")),

    # 9: ska, C major, offbeat guitar and horns in thirds
    dict(title="Thwonk tune 9, ska", tonic=72, scale="major", tempo=172, range=(67, 86), leap=0.3,
         cells=["8:x-xxx-x-", "8:x--x--x-", "8:xxxxx-.x", "8:.xx-xx-x"],
         ends=ENDS44,
         sections={"A": ["I", "I", "IV", "V", "I", "vi", "ii V", "I"],
                   "B": ["IV", "IV", "I", "I", "ii", "ii", "V", "V"]},
         form=["A", "A", "B", "A", "B", "A", "A"],
         lead=dict(ch=0, prog=56, vol=118, pan=54, play="AB", gate=0.75),
         lead2=dict(ch=1, prog=57, vol=127, pan=80, harm="AB", harm_all=True, gate=0.75),
         bass=dict(ch=2, prog=33, vol=98, pattern=["R---3---5---A---", "R---5---8---A---"], low=31, gate=0.8),
         comp=dict(ch=3, prog=27, vol=84, pan=30, center=64, pattern=["..x...x...x...x."], gate=0.35),
         comp2=dict(ch=4, prog=16, vol=78, pan=98, center=60, pattern=["..x...x...x...x."], gate=0.5),
         drums=dict(kit=0, vol=101, fill="SSSSHHLL",
                    main={36: "X.......X.......", 38: "....X.......X...", 42: "..x...x...x...x."},
                    alt={36: "X.......X.......", 38: "....X.......X.x.", 51: "x.x.x.x.x.x.x.x."}, alt_in="B")),

    # 10: waltz, D major in 3/4, strings and glockenspiel
    dict(title="Thwonk tune 10, waltz", tonic=62, scale="major", tempo=168, beats=3, range=(66, 86), leap=0.35,
         cells=["x---x---x---", "x-----x-x-x-", "x-x-x---x---", "x-----x---x-"],
         ends=["x-----------", "x-------x---", "x---x-------"],
         sections={"A": ["I", "I", "vi", "vi", "ii", "V7", "I", "V7", "I", "I", "vi", "iii", "IV", "V7", "I", "I"],
                   "B": ["IV", "IV", "I", "I", "ii", "ii", "V7", "V7", "IV", "IV", "I", "vi", "ii", "V7", "I", "V7"]},
         form=["A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=40, vol=88, pan=60, play="A", rev=70),
         lead2=dict(ch=1, prog=9, vol=126, vel=112, pan=84, play="B", rev=60),
         bass=dict(ch=2, prog=32, vol=105, pattern=["R-----------", "5-----------"], low=33, gate=0.6),
         comp=dict(ch=3, prog=45, vol=74, pan=40, center=64, pattern=["....x...x..."], gate=0.5),
         pad=dict(ch=4, prog=48, vol=26, pan=96, center=60, pattern=["x-----------"], **{"in": "B"}),
         drums=dict(kit=40, vol=127, crash=False, fill="..SS",
                    main={36: "X...........", 38: "....o...o...", 81: "x..........."},
                    alt={36: "X...........", 38: "....o...o...", 51: "x...x...x..."}, alt_in="B")),

    # 11: tango, B minor, bandoneon and violin
    dict(title="Thwonk tune 11, tango", tonic=71, scale="harmonic", tempo=116, range=(64, 84), leap=0.3,
         cells=["x--x--x-x-x-x---", "8:x.xxx.x.", "x--xx-x-x---x---", "8:xxxx-.x."],
         ends=["x---x---x-------", "x-----------....", "8:x-x-x---"],
         sections={"A": ["i", "i", "V7", "V7", "V7", "V7", "i", "i"],
                   "B": ["iv", "iv", "i", "i", "bVI", "V7", "i", "V7"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=23, vol=127, pan=60, play="A", gate=0.8),
         lead2=dict(ch=1, prog=40, vol=90, pan=84, play="B", harm="A"),
         bass=dict(ch=2, prog=32, vol=90, pattern=["R--5R-5-R--5R-5-", "R---R---R---5-A-"], low=30, gate=0.6),
         comp=dict(ch=3, prog=0, vol=98, pan=40, center=60, pattern=["X...x...X...x...", "X..x..x.X...x..."], gate=0.4),
         drums=dict(kit=48, vol=127, boost=6, crash=False, fill="SSSS",
                    main={36: "X.......X.......", 37: "X..x..x.X..x..x."},
                    alt={36: "X..x....X..x....", 37: "X..x..x.X..x..x.", 54: "....x.......x..."}, alt_in="B")),

    # 12: disco, G minor, octave bass and strings
    dict(title="Thwonk tune 12, disco", tonic=67, scale="minor", tempo=120, range=(67, 86), leap=0.3,
         cells=["8:x-xx-xx-", "..x-x-x-x-x-x---", "8:x-x-xxx-", "8:.xx-x-xx"],
         ends=ENDS44,
         sections={"A": ["i7", "iv7", "bVII", "bIII", "bVI", "iidim", "V7", "i"],
                   "B": ["bVI", "bVII", "i", "i", "bVI", "bVII", "V", "V"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=48, vol=61, pan=60, play="A", rev=60),
         lead2=dict(ch=1, prog=62, vol=102, pan=84, play="B", rev=40),
         bass=dict(ch=2, prog=33, vol=105, pattern=["8:R8R8R8R8", "8:R8R8R85A"], low=31, gate=0.6),
         comp=dict(ch=3, prog=28, vol=88, pan=30, center=64, pattern=["x.x.x.x.x.x.x.x."], gate=0.5),
         pad=dict(ch=4, prog=4, vol=57, pan=98, center=60, pattern=["..x-..x-..x-..x-"], gate=0.7),
         drums=dict(kit=0, vol=108, fill="SSSSSSSS",
                    main={36: "X...X...X...X...", 39: "....X.......X...", 42: "x...x...x...x...", 46: "..x...x...x...x."},
                    alt={36: "X...X...X...X...", 39: "....X.......X...", 42: "xxx.xxx.xxx.xxx.", 46: "...x...x...x...x", 54: "....x.......x..."},
                    alt_in="B")),

    # 13: polka, Ab major in 2/4 (phrases counted in pairs of bars), clarinet and accordion
    dict(title="Thwonk tune 13, polka", tonic=68, scale="major", tempo=132, tsig=(2, 4), range=(65, 87), leap=0.3,
         cells=["8:xxxxxxxx", "xxx-x-x-xxx-x-x-", "8:x-xxx-x-", "x-xxx-xxx-x-x-x-"],
         ends=["8:x-x-x---", "8:x-------", "x-x-x-x-x-------"],
         sections={"A": ["I", "I", "V7", "V7", "V7", "V7", "I", "I"],
                   "B": ["IV", "IV", "I", "I", "V7", "V7", "I", "I"]},
         form=["A", "A", "B", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=71, vol=108, pan=60, play="A", gate=0.75),
         lead2=dict(ch=1, prog=21, vol=104, pan=84, play="B", harm="A"),
         bass=dict(ch=2, prog=58, vol=127, pattern=["R---5---R---5---"], low=32, gate=0.5),
         comp=dict(ch=3, prog=21, vol=86, pan=36, center=62, pattern=["..x-..x-..x-..x-"], gate=0.6),
         drums=dict(kit=0, vol=106, fill="SSSSSSSS",
                    main={36: "X...x...X...x...", 38: "..x...x...x...x.", 42: "..x...x...x...x."},
                    alt={36: "X...x...X...x...", 38: "..x...x...x...x.", 54: "x.x.x.x.x.x.x.x."}, alt_in="B")),

    # 14: blues shuffle, A (mixolydian colour), twelve-bar form
    dict(title="Thwonk tune 14, blues shuffle", tonic=69, scale="mixolydian", tempo=112, swing=0.67, range=(64, 83), leap=0.3,
         chunk=2,
         cells=["8:x-xxx-..", "8:.xx-x-..", "8:xxx-x---", "8:x--xx-x."],
         ends=["8:x-------", "8:x---x---", "8:xx-x----"],
         sections={"A": ["I7", "IV7", "I7", "I7", "IV7", "IV7", "I7", "I7", "V7", "IV7", "I7", "V7"],
                   "B": ["I7", "I7", "I7", "I7", "IV7", "IV7", "I7", "I7", "V7", "V7", "I7", "V7"]},
         plan={"A": "ararbe", "B": "abahae"},
         form=["A", "B", "A", "B"],
         lead=dict(ch=0, prog=29, vol=123, pan=56, play="A", rev=40),
         lead2=dict(ch=1, prog=17, vol=102, pan=84, play="B", rev=40),
         bass=dict(ch=2, prog=33, vol=99, pattern=["R-R-3-3-5-5-6-6-", "8-8-7-7-6-6-5-5-"], low=33, gate=0.8),
         comp=dict(ch=3, prog=0, vol=91, pan=36, center=60, pattern=["....x-......x-.."], gate=0.5),
         drums=dict(kit=0, vol=112, fill="..SS.SSS",
                    main={36: "X.......X.x.....", 38: "....X.......X...", 42: "x.x.x.x.x.x.x.x."},
                    alt={36: "X.......X.x.....", 38: "....X.......X...", 51: "x.x.x.x.x.x.x.x."}, alt_in="B")),

    # 15: baroque-ish, C minor, harpsichord over a running continuo
    dict(title="Thwonk tune 15, baroque", tonic=72, scale="harmonic", tempo=108, range=(67, 88), leap=0.2,
         cells=["xxxxx-x-x-x-x---", "x-xxx-xxx-x-x-x-", "xx-xx-x-xxx-x---", "x-x-xxxxx-x-x---"],
         ends=["x-------x-------", "x-x-x-----------", "x---x---x-------"],
         sections={"A": ["i", "iv", "bVII", "bIII", "bVI", "iidim", "V7", "i"],
                   "B": ["bIII", "bVII", "i", "V", "iv", "i", "V7", "V7"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=6, vol=124, vel=118, pan=60, play="AB", rev=50),
         lead2=dict(ch=1, prog=68, vol=98, pan=84, harm="AB", harm_all=True, rev=50),
         bass=dict(ch=2, prog=42, vol=90, pattern=["8:R5858385", "8:R3535853"], low=36, gate=0.7),
         comp=dict(ch=3, prog=48, vol=29, pan=36, center=60, pattern=["x-------x-------"]),
         drums=dict(kit=48, vol=127, boost=10, crash=False, fill="....SSSS",
                    main={36: "X.......x.......", 54: "....x.......x..."},
                    alt={36: "X.......x.......", 54: "..x...x...x...x."}, alt_in="B")),

    # 16: synth-pop, C# minor, polysynth stabs and electric piano
    dict(title="Thwonk tune 16, synth-pop", tonic=73, scale="minor", tempo=118, range=(64, 85), leap=0.3,
         cells=["8:x-xx-x-x", "..x-x-x-x---x-x-", "8:xxx-x-x-", "x--x--x-x-x-x---"],
         ends=ENDS44,
         sections={"A": ["i", "bVI", "bIII", "bVII", "i", "bVI", "bIII", "bVII"],
                   "B": ["iv", "bVI", "i", "bVII", "iv", "bVI", "bVII", "bVII"]},
         form=["A", "A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=87, vol=99, pan=64, play="A", rev=60),
         lead2=dict(ch=1, prog=5, vol=117, pan=80, play="B", harm="A", rev=60),
         bass=dict(ch=2, prog=39, vol=95, pattern=["8:RRRRRR8R", "8:RRRRR8R5"], low=30, gate=0.7),
         comp=dict(ch=3, prog=90, vol=77, pan=36, center=61, pattern=["x-.x-.x.x-.x-.x.", "x-.x-.x.x-.x-..."], gate=0.6),
         drums=dict(kit=25, vol=96, fill="CCCCHHLL",
                    main={36: "X.......X.x.....", 39: "....X.......X...", 42: "x.x.x.x.x.x.x.x."},
                    alt={36: "X.....x.X.x.....", 39: "....X.......X...", 42: "xxxxxxxxxxxxxxxx"}, alt_in="B")),

    # 17: country, E major, fiddle, banjo and a train beat
    dict(title="Thwonk tune 17, country", tonic=64, scale="major", tempo=144, range=(64, 86), leap=0.3,
         cells=["8:xxx-x-x-", "8:x-xxx-x-", "xxx-xxx-x-x-x---", "8:.xxxx-x-"],
         ends=ENDS44,
         sections={"A": ["I", "I", "IV", "I", "I", "I", "V", "V", "I", "I", "IV", "IV", "I", "V", "I", "I"],
                   "B": ["IV", "IV", "I", "I", "V", "V", "I", "I"]},
         form=["A", "B", "A", "B", "A"],
         lead=dict(ch=0, prog=110, vol=106, pan=58, play="A", rev=40),
         lead2=dict(ch=1, prog=105, vol=126, pan=84, play="B", rev=40),
         bass=dict(ch=2, prog=32, vol=93, pattern=["R---....5---....", "R---....5---a---"], low=28, gate=0.7),
         comp=dict(ch=3, prog=25, vol=89, pan=36, center=60, pattern=["....x-......x-..", "....x-..x-..x-.."], gate=0.6),
         drums=dict(kit=40, vol=120, crash=False, fill="SSSSSSSS",
                    main={36: "X.......X.......", 38: "oxoxXxoxoxoxXxox"},
                    alt={36: "X.......X.......", 38: "oxoxXxoxoxoxXxox", 54: "....x.......x..."}, alt_in="B")),
]


def main(out_dir="music"):
    os.makedirs(out_dir, exist_ok=True)
    for number, desc in enumerate(TUNES, 1):
        song = Song(number, dict(desc))
        data = song.midi()
        path = os.path.join(out_dir, "music%d.mid" % number)
        with open(path, "wb") as f:
            f.write(data)
        secs = len(song.bars) * song.beats * 60.0 / desc["tempo"]
        print("%s  %-16s %5.1f s" % (path, desc["title"], secs))


if __name__ == "__main__":
    main(*sys.argv[1:])
