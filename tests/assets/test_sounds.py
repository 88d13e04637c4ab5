"""Checks the committed start-up and exit sound clips: their wave layout byte
for byte, and the shape of their level over time."""

import statistics
import struct
import unittest
from pathlib import Path

SOUNDS = Path(__file__).resolve().parents[2] / "assets" / "sounds"

# name: (samples per second, sample frames, total file length in bytes)
CLIPS = {
    "start.wav": (8000, 16281, 16340),
    "exit.wav": (11025, 74441, 74500),
}

WINDOW = 0.05        # seconds per level window
SILENCE = 8.0        # RMS (in sample steps about the 128 midline) heard as silence
EXIT_FADE = 0.25     # the exit clip may only fade over its last quarter second


def read(name):
    return (SOUNDS / name).read_bytes()


def chunks(blob):
    """(id, size, offset of body) for every chunk inside the RIFF form,
    stepping over pad bytes; fails if the chunks overrun the file."""
    found, pos = [], 12
    while pos < len(blob):
        cid, size = struct.unpack_from("<4sI", blob, pos)
        body = pos + 8
        if body + size > len(blob):
            raise AssertionError(f"chunk {cid!r} runs past the end of the file")
        found.append((cid.decode("latin-1"), size, body))
        pos = body + size + (size & 1)
    if pos != len(blob):
        raise AssertionError("last chunk's pad byte missing")
    return found


def samples(name):
    blob = read(name)
    for cid, size, body in chunks(blob):
        if cid == "data":
            return blob[body:body + size]
    raise AssertionError("no data chunk")


def window_levels(data, rate):
    n = int(WINDOW * rate)
    return [
        (sum((s - 128) ** 2 for s in data[i:i + n]) / n) ** 0.5
        for i in range(0, len(data) - n + 1, n)
    ]


def longest_run_at_extremes(data):
    best = run = 0
    for s in data:
        run = run + 1 if s in (0, 255) else 0
        best = max(best, run)
    return best


class WaveLayout(unittest.TestCase):
    def test_chunks_in_order_with_exact_sizes(self):
        for name, (rate, frames, total) in CLIPS.items():
            with self.subTest(name):
                blob = read(name)
                self.assertEqual(len(blob), total)
                tag, riff_size, form = struct.unpack_from("<4sI4s", blob, 0)
                self.assertEqual((tag, form), (b"RIFF", b"WAVE"))
                self.assertEqual(riff_size, total - 8)
                found = chunks(blob)
                self.assertEqual([(c, s) for c, s, _ in found],
                                 [("fmt ", 18), ("fact", 4), ("data", frames)])

    def test_format_and_fact_fields(self):
        for name, (rate, frames, _) in CLIPS.items():
            with self.subTest(name):
                blob = read(name)
                fmt, fact, _ = chunks(blob)
                fields = struct.unpack_from("<HHIIHHH", blob, fmt[2])
                # tag PCM, mono, rate, bytes/s, block align, bits, extra size
                self.assertEqual(fields, (1, 1, rate, rate, 1, 8, 0))
                self.assertEqual(struct.unpack_from("<I", blob, fact[2])[0], frames)

    def test_odd_data_is_followed_by_a_zero_pad_byte(self):
        for name, (_, frames, _) in CLIPS.items():
            with self.subTest(name):
                blob = read(name)
                self.assertEqual(frames % 2, 1)
                data = chunks(blob)[-1]
                self.assertEqual(data[2] + data[1] + 1, len(blob))
                self.assertEqual(blob[-1], 0)


class Level(unittest.TestCase):
    def test_unsigned_midline_no_clipping_clean_ending(self):
        for name, (rate, _, _) in CLIPS.items():
            with self.subTest(name):
                data = samples(name)
                # 8-bit wave data is unsigned: silence and the average sit at 128.
                self.assertAlmostEqual(statistics.fmean(data), 128, delta=3)
                self.assertLessEqual(longest_run_at_extremes(data), 1)
                # Ends on the midline, so it stops without a click.
                tail = data[-int(0.005 * rate):]
                self.assertLessEqual(max(abs(s - 128) for s in tail), 2)

    def test_exit_sounds_throughout_and_fades_only_at_the_end(self):
        rate = CLIPS["exit.wav"][0]
        levels = window_levels(samples("exit.wav"), rate)
        fade_windows = round(EXIT_FADE / WINDOW)
        body, fade = levels[:-fade_windows], levels[-fade_windows:]
        typical = statistics.median(body)
        self.assertGreater(typical, 2 * SILENCE)
        for i, level in enumerate(body):
            with self.subTest(window_start=round(i * WINDOW, 2)):
                self.assertGreater(level, SILENCE)
                self.assertGreater(level, 0.5 * typical)
        for before, after in zip(fade, fade[1:]):
            self.assertLessEqual(after, before * 1.05)
        self.assertLess(fade[-1], 0.25 * typical)

    def test_start_is_audible_over_most_of_its_length_and_fades_out(self):
        rate = CLIPS["start.wav"][0]
        levels = window_levels(samples("start.wav"), rate)
        audible = sum(level > SILENCE for level in levels)
        self.assertGreaterEqual(audible, 0.8 * len(levels))
        self.assertLess(levels[-1], 0.5 * statistics.median(levels))


if __name__ == "__main__":
    unittest.main()
