# Reads the sound that SDL's disk driver captured (raw signed 16-bit stereo at 44100 Hz, written in
# real time) and the places marked in it by the end-to-end runs, for checks of what was heard when.
import array
import wave

RATE = 44100
FRAME_BYTES = 4
WINDOW = 0.05  # seconds: loudness is judged per window of this length
AUDIBLE = 300  # a window whose peak is above this level sounds; at or below, it is near-silent


class Capture:
    def __init__(self, path):
        self.samples = array.array("h")
        with open(path, "rb") as f:
            self.samples.frombytes(f.read())
        self.length = len(self.samples) / 2 / RATE
        # Peak level of each window, over both channels.
        n = int(WINDOW * RATE) * 2
        self.peaks = [max(map(abs, self.samples[i:i + n]), default=0)
                      for i in range(0, len(self.samples), n)]

    def _windows(self, start, end):
        first = max(0, int(start / WINDOW))
        last = min(len(self.peaks), int(end / WINDOW))
        return self.peaks[first:last]

    def onset(self, after=0.0):
        """The time of the first sounding window at or after `after`, or None."""
        for i, peak in enumerate(self._windows(after, self.length)):
            if peak > AUDIBLE:
                return after + i * WINDOW
        return None

    def last_sound(self, start, end):
        """The end of the last sounding window between start and end, or None."""
        windows = self._windows(start, end)
        for i in range(len(windows) - 1, -1, -1):
            if windows[i] > AUDIBLE:
                return start + (i + 1) * WINDOW
        return None

    def sounding(self, start, end):
        """The share of the windows between start and end that sound."""
        windows = self._windows(start, end)
        return sum(1 for p in windows if p > AUDIBLE) / len(windows) if windows else 0.0

    def peak(self, start, end):
        return max(self._windows(start, end), default=0)


FINE = 0.01  # seconds: the window for finding a known sound in the capture


def _fine_peaks(samples, channels, rate=RATE):
    n = int(FINE * rate) * channels
    return [max(map(abs, samples[i:i + n]), default=0) for i in range(0, len(samples), n)]


class Sound:
    """One of the program's own sounds, as a wave file: its loudness over FINE windows, as the
    device plays it at full volume (8-bit samples become 16-bit ones scaled by 256)."""

    def __init__(self, path):
        with wave.open(path, "rb") as w:
            assert w.getsampwidth() == 1, "the program's sounds are 8-bit"
            rate, channels, data = w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())
        samples = array.array("h", ((b - 128) * 256 for b in data))
        self.peaks = _fine_peaks(samples, channels, rate)
        self.length = len(self.peaks) * FINE
        # Where it is last heard, from its start.
        loud = [i for i, p in enumerate(self.peaks) if p > AUDIBLE]
        self.heard_for = (loud[-1] + 1) * FINE if loud else 0.0


def find(heard, sound, start, end):
    """Where `sound` begins in the capture between start and end, as (time, share): the place
    where the most of its sounding windows are heard within 6 dB of their own level, and that
    share. A sound cut short, drowned by another or never played matches poorly everywhere."""
    first = max(0, int(start * RATE)) * 2
    last = min(len(heard.samples), int((end + sound.length) * RATE) * 2)
    peaks = _fine_peaks(heard.samples[first:last], 2)
    places = max(1, min(len(peaks), int((end - start) / FINE) + 1))
    peaks += [0] * len(sound.peaks)  # what the capture does not hold was not heard
    wanted = [(j, p) for j, p in enumerate(sound.peaks) if p > AUDIBLE]
    best = (start, 0.0)
    for k in range(places):
        good = sum(1 for j, p in wanted if p / 2 <= peaks[k + j] <= p * 2)
        share = good / len(wanted) if wanted else 0.0
        if share > best[1]:
            best = (first / 2 / RATE + k * FINE, share)
    return best


def marks(path):
    """The places marked during the run: name -> seconds of sound captured by then."""
    found = {}
    with open(path) as f:
        for line in f:
            name, size = line.split()
            found[name] = int(size) / FRAME_BYTES / RATE
    return found

