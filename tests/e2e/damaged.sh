#!/usr/bin/env bash
# End-to-end run with seventeen damaged tune files beside the program (among them files that
# FluidSynth misreads, and one too dense to render in time): it reaches the main menu
# without hanging or flooding its error output, Done on the exit screen still ends it, and a
# damaged title chosen in the music menu stops it after a message naming the file. With no music
# folder at all, the message names every place searched. Usage: damaged.sh path/to/thwonk
program=$(realpath "$1")
tunes=$(realpath "$(dirname "$0")/../../music")
source "$(dirname "$0")/lib.sh"

# The program looks for music/ beside itself first.
mkdir -p app/music
cp "$program" app/thwonk
bin="$work/app/thwonk"
python3 - "$tunes/music1.mid" app/music <<'PY'
import random, sys
good = open(sys.argv[1], "rb").read()
header = b"MThd\0\0\0\6\0\1\0\2\1\xe0"
noise = random.Random(5).randbytes(3000)
over_at_once = header[:11] + b"\1\1\xe0MTrk\0\0\0\x0c\0\x90\x3c\x40\0\x80\x3c\x40\0\xff\x2f\0"
def track(events):
    return b"MTrk" + len(events).to_bytes(4, "big") + events
melody = b"".join(bytes([0, 0x90, 60 + i, 100, 0x83, 0x60, 0x80, 60 + i, 0]) for i in range(12)) + b"\0\xff\x2f\0"
def tracks(count):  # FluidSynth misreads 128 tracks and more
    return b"MThd\0\0\0\6\0\1" + count.to_bytes(2, "big") + b"\1\xe0" + track(melody) + track(b"\0\xff\x2f\0") * (count - 1)
# Notes struck by the ten thousand at once: it plays, and is given up as too dense to render.
strokes = b"\0\x90\x3c\x64" + b"".join(bytes([0, 36 + i % 60, 1 + i % 126]) for i in range(80000))
dense = b"MThd\0\0\0\6\0\0\0\1\1\xe0" + track(strokes + b"\x83\x60\x80\x3c\0\0\xff\x2f\0")
kinds = [b"", good[:40], good[:300], noise, header + noise, over_at_once, tracks(200), tracks(128), tracks(1000), dense]
for n in range(1, 18):
    open(f"{sys.argv[2]}/music{n}.mid", "wb").write(kinds[n % len(kinds)])
PY

# Starts the copied program with its error output kept, and waits for the main menu.
start_with_errors() {
  "$bin" 2>"$work/$1" &
  app=$!
  pids+=($app)
  window "Thwonk - Main Menu" >/dev/null || fail "no main menu"
}

start_with_errors errors1.txt
sleep 2 # the start tune would be playing by now
size=$(stat -c %s errors1.txt)
echo "error output after the start-up: $size bytes"
[ "$size" -lt 4096 ] || fail "the error output floods: $(head -c 300 errors1.txt)"
click 389 303 # Music
window "Thwonk - Music" >/dev/null || fail "Music did not open the music menu"
click 628 176 # the ninth title: the dense tune plays, and is given up while it plays
within 60 grep -q "music9.mid stopped" errors1.txt || true
grep -q "music9.mid stopped: it is too dense" errors1.txt || fail "the dense tune was not given up: $(head -c 300 errors1.txt)"
click 204 511 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return to the main menu"
size=$(stat -c %s errors1.txt)
[ "$size" -lt 4096 ] || fail "the error output floods: $(head -c 300 errors1.txt)"
click 387 447 # Quit
window "Thwonk" >/dev/null || fail "Quit did not open the exit screen"
goes "Thwonk - Main Menu" || fail "the main menu stayed under the exit screen"
sleep 1
click 359 439 # Done on the exit screen
ended_with 0

# Chooses the seventeenth tune, never the start tune, in the music menu; a message must come up
# and, once answered, the program end with status 1.
choose_failing_tune() {
  click 389 303 # Music
  window "Thwonk - Music" >/dev/null || fail "Music did not open the music menu"
  click 600 496 # "When I Come Around"
  box=$(window "Thwonk") || fail "no message came up"
  grep -q "music17.mid" "$1" || fail "the message does not name the file: $(cat "$1")"
  echo "message: $(grep music17.mid "$1")"
  xdotool windowactivate --sync "$box" key --clearmodifiers Return
  ended_with 1
}

start_with_errors errors2.txt
choose_failing_tune errors2.txt
size=$(stat -c %s errors2.txt)
[ "$size" -lt 4096 ] || fail "the error output floods: $(head -c 300 errors2.txt)"

# A program with no music folder beside it nor in ../share/thwonk/music.
mkdir bare
cp "$program" bare/thwonk
bin="$work/bare/thwonk"
start_with_errors errors3.txt
choose_failing_tune errors3.txt
top=$(realpath "$work")
grep -qxF "thwonk: Cannot play the tune music17.mid: there is no music folder at $top/bare/music or at $top/share/thwonk/music." errors3.txt ||
  fail "the message does not name the places searched: $(cat errors3.txt)"
echo "1 passed, 0 failed"
