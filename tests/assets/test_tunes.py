"""Checks of the 17 background tunes music/music1.mid .. music/music17.mid.

Each file is read with the small standard MIDI file reader below and checked
for what the game's music player and the player's ears need: a well-formed
file, a playing time of 45 to 180 seconds ending on a bar line, drums on
channel 10 with at least two other instruments, every note released, no
silent stretches, and seventeen tunes that differ from each other.
"""

import itertools
import os
import struct
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MUSIC = os.path.join(ROOT, "music")
COUNT = 17
DRUMS = 9          # channel 10 counted from zero


class MidiError(ValueError):
    pass


def read_vlq(data, pos):
    value = 0
    for _ in range(4):
        if pos >= len(data):
            raise MidiError("variable-length number runs past the chunk")
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos
    raise MidiError("variable-length number longer than four bytes")


def parse_track(data):
    """Events of one track as (tick, kind, values): kind 'meta' (type, bytes),
    'sysex' (bytes) or a channel message (status & 0xF0, channel, data bytes)."""
    events = []
    pos = tick = 0
    running = None
    while pos < len(data):
        delta, pos = read_vlq(data, pos)
        tick += delta
        if pos >= len(data):
            raise MidiError("event missing after delta time")
        status = data[pos]
        if status == 0xFF:
            if pos + 1 >= len(data):
                raise MidiError("truncated meta event")
            kind = data[pos + 1]
            length, pos = read_vlq(data, pos + 2)
            body = data[pos:pos + length]
            if len(body) != length:
                raise MidiError("meta event runs past the chunk")
            pos += length
            running = None
            events.append((tick, "meta", (kind, body)))
            if kind == 0x2F:
                if pos != len(data):
                    raise MidiError("data after end of track")
                return events
            continue
        if status in (0xF0, 0xF7):
            length, pos = read_vlq(data, pos + 1)
            pos += length
            running = None
            events.append((tick, "sysex", data[pos - length:pos]))
            continue
        if status & 0x80:
            if status >= 0xF0:
                raise MidiError("system message in a file: %#x" % status)
            running = status
            pos += 1
        elif running is None:
            raise MidiError("data byte without a running status")
        size = 1 if running & 0xF0 in (0xC0, 0xD0) else 2
        values = data[pos:pos + size]
        if len(values) != size or any(b & 0x80 for b in values):
            raise MidiError("bad channel message data")
        pos += size
        events.append((tick, running & 0xF0, (running & 0x0F,) + tuple(values)))
    raise MidiError("track without end-of-track")


def parse_smf(data):
    if data[:4] != b"MThd":
        raise MidiError("no header chunk")
    hlen, fmt, ntrks, division = struct.unpack(">IHHH", data[4:14])
    if hlen != 6 or fmt not in (0, 1) or division & 0x8000 or division == 0:
        raise MidiError("unexpected header")
    pos = 8 + hlen
    tracks = []
    while pos < len(data):
        if data[pos:pos + 4] != b"MTrk":
            raise MidiError("chunk is not a track")
        (length,) = struct.unpack(">I", data[pos + 4:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise MidiError("track chunk shorter than its length")
        tracks.append(parse_track(body))
        pos += 8 + length
    if len(tracks) != ntrks or (fmt == 0 and ntrks != 1):
        raise MidiError("track count does not match the header")
    return {"format": fmt, "ppq": division, "tracks": tracks}


class Tune:
    """What the checks need from one parsed file."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.smf = parse_smf(f.read())
        events = sorted((e for t in self.smf["tracks"] for e in t), key=lambda e: e[0])
        self.end_tick = max(t[-1][0] for t in self.smf["tracks"])
        self.tempos = [(t, int.from_bytes(v[1], "big")) for t, k, v in events
                       if k == "meta" and v[0] == 0x51]
        self.timesigs = [(t, v[1][0], 2 ** v[1][1]) for t, k, v in events
                         if k == "meta" and v[0] == 0x58]
        self.keys = [bytes(v[1]) for t, k, v in events if k == "meta" and v[0] == 0x59]
        self.programs = {}
        self.notes = []       # (start tick, end tick, channel, pitch, velocity)
        self.unmatched = []
        self.first_program = {}
        held = {}
        for t, k, v in events:
            if k == 0xC0:
                self.programs.setdefault(v[0], v[1])
                self.first_program.setdefault(v[0], t)
            elif k == 0x90 and v[2] > 0:
                held.setdefault((v[0], v[1]), []).append((t, v[2]))
            elif k == 0x80 or (k == 0x90 and v[2] == 0):
                stack = held.get((v[0], v[1]))
                if not stack:
                    self.unmatched.append(("off without on", t, v[0], v[1]))
                    continue
                start, vel = stack.pop(0)
                self.notes.append((start, t, v[0], v[1], vel))
        for (ch, pitch), stack in held.items():
            for start, _ in stack:
                self.unmatched.append(("on without off", start, ch, pitch))
        self.notes.sort()

    def seconds(self, tick):
        """Time of a tick from the tempo map (120 bpm until the first tempo event)."""
        ppq = self.smf["ppq"]
        secs, last_tick, tempo = 0.0, 0, 500000
        for t, us in self.tempos:
            if t >= tick:
                break
            secs += (t - last_tick) * tempo / 1e6 / ppq
            last_tick, tempo = t, us
        return secs + (tick - last_tick) * tempo / 1e6 / ppq


def load_all():
    """File name -> Tune, or the error that reading it raised."""
    out = {}
    for n in range(1, COUNT + 1):
        name = "music%d.mid" % n
        try:
            out[name] = Tune(os.path.join(MUSIC, name))
        except (OSError, MidiError, struct.error, IndexError) as err:
            out[name] = err
    return out


LOADED = {}
TUNES = []


def setUpModule():
    LOADED.update(load_all())
    TUNES.extend(t for t in LOADED.values() if isinstance(t, Tune))


class ReaderTest(unittest.TestCase):
    """The reader itself must decode running status and reject broken files,
    or the checks below would pass on garbage."""

    @staticmethod
    def smf(track_body, ntrks=1, fix_length=0):
        head = b"MThd" + struct.pack(">IHHH", 6, 0, ntrks, 96)
        return head + b"MTrk" + struct.pack(">I", len(track_body) + fix_length) + track_body

    def test_running_status_and_zero_velocity_release(self):
        body = bytes([0x00, 0x91, 60, 100,    # note on, channel 2
                      0x10, 64, 90,           # running status: second note on
                      0x08, 60, 0,            # running status: velocity 0 releases
                      0x00, 0x81, 64, 0,      # explicit note off
                      0x00, 0xFF, 0x2F, 0x00])
        events = parse_smf(self.smf(body))["tracks"][0]
        self.assertEqual([(t, k, v) for t, k, v in events if k != "meta"],
                         [(0, 0x90, (1, 60, 100)), (16, 0x90, (1, 64, 90)),
                          (24, 0x90, (1, 60, 0)), (24, 0x80, (1, 64, 0))])

    def test_broken_files_are_rejected(self):
        good = bytes([0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
        cases = {
            "chunk length too long": self.smf(good, fix_length=3),
            "no end of track": self.smf(good[:-4]),
            "data after end of track": self.smf(good + bytes([0x00, 0x90, 60, 1])),
            "data byte without status": self.smf(bytes([0x00, 60, 100]) + good),
            "header counts two tracks": self.smf(good, ntrks=2),
            "not a MIDI file": b"RIFF" + bytes(20),
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises((MidiError, struct.error)):
                    parse_smf(data)


class EachTuneTest(unittest.TestCase):

    def each(self, check):
        """Run check(tune) on every readable tune, each as its own subtest."""
        for name, tune in LOADED.items():
            if isinstance(tune, Tune):
                with self.subTest(file=name):
                    check(tune)

    def test_every_file_reads_as_standard_midi(self):
        for name, tune in LOADED.items():
            with self.subTest(file=name):
                self.assertIsInstance(tune, Tune, "unreadable: %s" % (tune,))

    def test_conductor_data(self):
        def check(tune):
            self.assertEqual(len(tune.tempos), 1, "one fixed tempo")
            self.assertEqual(tune.tempos[0][0], 0)
            self.assertEqual(len(tune.timesigs), 1)
            self.assertEqual(tune.timesigs[0][0], 0)
            self.assertEqual(len(tune.keys), 1)
        self.each(check)

    def test_length_and_loop_point(self):
        def check(tune):
            secs = tune.seconds(tune.end_tick)
            self.assertGreaterEqual(secs, 45.0)
            self.assertLessEqual(secs, 180.0)
            _, num, den = tune.timesigs[0]
            bar = tune.smf["ppq"] * 4 * num // den
            self.assertEqual(tune.end_tick % bar, 0, "the tune must end on a bar line")
            self.assertTrue(all(end <= tune.end_tick for _, end, _, _, _ in tune.notes))
        self.each(check)

    def test_no_silence(self):
        """Sound starts at once, never stops for two seconds, and lasts to the end."""
        def check(tune):
            starts = sorted({s for s, _, _, _, _ in tune.notes})
            self.assertEqual(starts[0], 0)
            gaps = [tune.seconds(b) - tune.seconds(a) for a, b in zip(starts, starts[1:])]
            self.assertLess(max(gaps), 2.0)
            last_end = max(end for _, end, _, _, _ in tune.notes)
            self.assertLess(tune.seconds(tune.end_tick) - tune.seconds(last_end), 1.0)
        self.each(check)

    def test_instruments(self):
        def check(tune):
            channels = {ch for _, _, ch, _, _ in tune.notes}
            self.assertIn(DRUMS, channels)
            self.assertGreaterEqual(len(channels - {DRUMS}), 2)
            drum_keys = {p for _, _, ch, p, _ in tune.notes if ch == DRUMS}
            self.assertTrue(drum_keys <= set(range(35, 82)), "General MIDI percussion keys only")
            first_note = {}
            for start, _, ch, _, _ in tune.notes:
                first_note.setdefault(ch, start)
            for ch, start in first_note.items():
                self.assertIn(ch, tune.first_program, "program change on channel %d" % (ch + 1))
                self.assertLessEqual(tune.first_program[ch], start)
        self.each(check)

    def test_every_note_released(self):
        def check(tune):
            self.assertEqual(tune.unmatched, [])
            self.assertTrue(all(end > start for start, end, _, _, _ in tune.notes))
        self.each(check)


class SetOfTunesTest(unittest.TestCase):

    def setUp(self):
        if len(TUNES) != COUNT:
            self.fail("not all %d tunes could be read" % COUNT)

    def test_note_content_differs_pairwise(self):
        """No tune repeats another, not even transposed or at another speed."""
        def shape(tune):
            pitched = [(s, p) for s, _, ch, p, _ in tune.notes if ch != DRUMS]
            top = {}
            for s, p in pitched:
                top[s] = max(top.get(s, 0), p)
            line = [top[s] for s in sorted(top)]
            return tuple(b - a for a, b in zip(line, line[1:]))
        shapes = [shape(t) for t in TUNES]
        for (i, a), (j, b) in itertools.combinations(enumerate(shapes, 1), 2):
            with self.subTest(pair=(i, j)):
                self.assertFalse(a == b, "same note content")
                self.assertFalse(a[:64] == b[:64], "tunes open alike")

    def test_tempo_key_and_sound_vary(self):
        tempos = [t.tempos[0][1] for t in TUNES]
        keys = [t.keys[0] for t in TUNES]
        metres = [t.timesigs[0][1:] for t in TUNES]
        programs = [tuple(sorted(t.programs.items())) for t in TUNES]
        for name, values, least in (("tempos", tempos, 8), ("keys", keys, 8),
                                    ("metres", metres, 2), ("instrument sets", programs, COUNT)):
            with self.subTest(name):
                self.assertGreaterEqual(len(set(values)), least)
        self.assertEqual(len(set(zip(tempos, keys, programs))), COUNT)


if __name__ == "__main__":
    unittest.main()
