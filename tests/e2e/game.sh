#!/usr/bin/env bash
# End-to-end run of one whole game in real time: 125 seconds of clicking the centre hole, then the
# game-over screen takes a name and the high scores show it. Usage: game.sh path/to/thwonk
bin=$(realpath "$1")
source "$(dirname "$0")/lib.sh"

start_program
click 390 159 # New Game
window "Thwonk" >/dev/null || fail "New Game did not open the game"
started=$(now_ms)
# Click the centre hole a few times a second until the game is over.
while gone "Thwonk - Game Over"; do
  click 339 235
  sleep 0.15
  [ $(( $(now_ms) - started )) -lt 140000 ] || fail "no game-over screen 140 s after New Game"
done
lasted=$(( $(now_ms) - started ))
echo "the game lasted $lasted ms"
[ "$lasted" -ge 124000 ] || fail "the game ended after $lasted ms, before its 125 s"

click 492 348 # into the name box
xdotool type --delay 20 "E2E Player"
click 396 495 # Done
window "Thwonk - High Scores" >/dev/null || fail "Done did not show the high scores"
python3 - <<'PY' || fail "the score file does not hold the game"
import struct
data = open("thwosco.dat", "rb").read()
assert len(data) == 320, len(data)
name, score = data[:30], struct.unpack("<h", data[30:32])[0]
assert name == b"E2E Player".ljust(30), name
assert 3 <= score <= 18090, score
assert data[32:] == bytes(288), "the other places are empty entries"
print(f"saved E2E Player with {score} points")
PY
click 76 543 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return from the high scores"
xdotool windowactivate --sync "$(window "Thwonk - Main Menu")" key --clearmodifiers alt+F4
ended_with 0
echo "1 passed, 0 failed"
