#!/usr/bin/env bash
# End-to-end run of the real program through its menus: start-up, help, high scores with Reset,
# the music menu, a game left with Quit, the exit screen, and Alt+F4. Usage: run.sh path/to/thwonk
bin=$(realpath "$1")
source "$(dirname "$0")/lib.sh"

started=$(now_ms)
"$bin" &
app=$!
pids+=($app)
window "Thwonk" >/dev/null || fail "no start-up window"
echo "start-up window on view after $(( $(now_ms) - started )) ms"
window "Thwonk - Main Menu" >/dev/null || fail "no main menu"
held=$(( $(now_ms) - started ))
echo "main menu on view after $held ms"
[ "$held" -ge 5000 ] || fail "the main menu came before the 5 s hold was over"
gone "Thwonk" || fail "the start-up window stayed"

click 387 375 # Help
window "Thwonk - Help" >/dev/null || fail "Help did not open the help screen"
goes "Thwonk - Main Menu" || fail "the main menu stayed under the help screen"
click 76 535 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return to the main menu"
goes "Thwonk - Help" || fail "the help screen stayed"

click 391 231 # High Scores
window "Thwonk - High Scores" >/dev/null || fail "High Scores did not open its screen"
[ -f thwosco.dat ] && [ ! -s thwosco.dat ] || fail "showing the table did not create an empty score file"
click 701 543 # Reset
window "Reset Scores[?][?]" >/dev/null || fail "Reset asked no question"
xdotool key Return # Yes is the default button
goes "Reset Scores[?][?]" || fail "the question stayed"
python3 - <<'PY' || fail "Reset did not write ten reset records"
data = open("thwosco.dat", "rb").read()
assert data == (b"." * 28 + b"  \0\0") * 10, data[:40]
PY
click 76 543 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return from the high scores"

click 389 303 # Music
window "Thwonk - Music" >/dev/null || fail "Music did not open the music menu"
click 600 496 # "When I Come Around", the seventeenth tune
sleep 0.5
click 204 511 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return from the music menu"

click 390 159 # New Game
window "Thwonk" >/dev/null || fail "New Game did not open the game"
sleep 6 # the mubs come up five seconds in
click 571 535 # Quit
window "Thwonk - Main Menu" >/dev/null || fail "Quit did not return from the game"

click 387 447 # Quit
window "Thwonk" >/dev/null || fail "Quit did not open the exit screen"
goes "Thwonk - Main Menu" || fail "the main menu stayed under the exit screen"
sleep 1
click 359 439 # Done on the exit screen
ended_with 0

# The start sound, the tunes and the exit sound all reached the sound device.
python3 - "$work/audio.raw" <<'PY' || fail "no sound reached the device"
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
loud = sum(1 for s in samples if abs(s) > 500)
print(f"{len(samples)} samples captured, {loud} of them audible")
sys.exit(0 if loud > 20000 else 1)
PY

# A close request from the window manager ends the program at once.
start_program
xdotool windowactivate --sync "$(window "Thwonk - Main Menu")" key --clearmodifiers alt+F4
ended_with 0

# So does a termination signal, as at the end of a desktop session.
start_program
kill -TERM "$app"
ended_with 143
echo "1 passed, 0 failed"
