# Reads the sound that SDL's disk driver captured (raw signed 16-bit stereo at 44100 Hz, written in
# real time) and the places marked in it by the end-to-end runs, for checks of what was heard when.
import array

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


def marks(path):
    """The places marked during the run: name -> seconds of sound captured by then."""
    found = {}
    with open(path) as f:
        for line in f:
            name, size = line.split()
            found[name] = int(size) / FRAME_BYTES / RATE
    return found

