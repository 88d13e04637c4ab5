#!/usr/bin/env bash
# End-to-end run of one whole game in real time, played by sight: e2e_eye reads the real screen and
# clicks each mub as it comes up, leaving alone one it could no longer surely hit; every rise of the
# game's score must be the points of mubs clicked, and the game-over screen must show and the score
# file hold the score the game last showed, under the name typed once the player clicked into the
# name box.
# Usage: game.sh path/to/thwonk path/to/e2e_eye
bin=$(realpath "$1")
eye=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

start_program
# The game's 125 s run from its load, which follows the click: counted from before the click to
# when the eye sees the game screen gone, they can only look longer (less 0.1 s for the script's
# clock against the timers' own), never shorter.
started=$(now_ms)
click 390 159 # New Game
window "Thwonk" >/dev/null || fail "New Game did not open the game"
"$eye" play >played.txt || { cat played.txt; fail "the game could not be played by sight"; }
lasted=$(( $(now_ms) - started ))
cat played.txt
echo "the game lasted $lasted ms from the click on New Game"
[ "$lasted" -ge 124900 ] || fail "the game ended after $lasted ms, before its 125 s"
[ "$lasted" -lt 140000 ] || fail "the game screen stayed $lasted ms"
read -r _ points < <(grep '^points' played.txt)
read -r _ blue green red orange < <(grep '^seen' played.txt)
for count in "$blue" "$green" "$red" "$orange"; do
  [ "$count" -gt 0 ] || fail "the screen never showed a mub of one of the four colours"
done
window "Thwonk - Game Over" >/dev/null || fail "no game-over screen after the game"
sleep 0.5
"$eye" score "$points" || fail "the game-over screen does not show the score the game showed last"

# Typing before clicking into the name box reaches no name box.
xdotool type --delay 20 "xyz"
click 492 348 # into the name box
xdotool type --delay 20 "E2E Player"
click 396 495 # Done
window "Thwonk - High Scores" >/dev/null || fail "Done did not show the high scores"
python3 - "$points" <<'PY' || fail "the score file does not hold the game"
import struct, sys
data = open("thwosco.dat", "rb").read()
assert len(data) == 320, len(data)
name, score = data[:30], struct.unpack("<h", data[30:32])[0]
assert name == b"E2E Player".ljust(30), name
assert score == int(sys.argv[1]), f"saved {score}, the game showed {sys.argv[1]}"
assert data[32:] == bytes(288), "the other places are empty entries"
print(f"saved E2E Player with {score} points")
PY
click 76 543 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return from the high scores"
xdotool windowactivate --sync "$(window "Thwonk - Main Menu")" key --clearmodifiers alt+F4
ended_with 0
echo "1 passed, 0 failed"
