#!/usr/bin/env bash
# End-to-end run of the real program through its menus, heard through the captured sound: start-up
# with input during its hold, help, high scores with Reset, the music menu, a game left with Quit,
# the exit screen, and the ways the program ends early. Usage: run.sh path/to/thwonk path/to/e2e_eye
bin=$(realpath "$1")
eye=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"

started=$(now_ms)
"$bin" &
app=$!
pids+=($app)
window "Thwonk" >/dev/null || fail "no start-up window"
echo "start-up window on view after $(( $(now_ms) - started )) ms"
# Clicks and keys during the hold are dropped: none of them acts once the main menu is up.
sleep 1
click 390 159 # where New Game will be
xdotool key Return space Escape
window "Thwonk - Main Menu" >/dev/null || fail "no main menu"
mark menu
held=$(( $(now_ms) - started ))
echo "main menu on view after $held ms"
[ "$held" -ge 5000 ] || fail "the main menu came before the 5 s hold was over"
gone "Thwonk" || fail "the start-up window stayed"
sleep 1
only_window "Thwonk - Main Menu" || fail "input during the hold acted once the main menu was up"
mark tour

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
question=$(window "Reset Scores[?][?]") || fail "Reset asked no question"
"$eye" title "$question" "Reset Scores??" || fail "the window manager cuts the question's title"
xdotool windowactivate --sync "$question" key --clearmodifiers Return # Yes is the default button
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
sleep 1

mark quit
click 387 447 # Quit
exit_window=$(window "Thwonk") || fail "Quit did not open the exit screen"
goes "Thwonk - Main Menu" || fail "the main menu stayed under the exit screen"
# No taskbar entry: a tool window that also asks the window manager to skip taskbar and pager.
state=$(xprop -id "$exit_window" _NET_WM_STATE)
echo "exit window: $state"
[[ "$state" == *_NET_WM_STATE_SKIP_TASKBAR* && "$state" == *_NET_WM_STATE_SKIP_PAGER* ]] ||
  fail "the exit window does not ask to be left off the taskbar and the pager"
sleep 8.5 # the exit sound lasts 6.75 s; the rest shows that nothing sounds after it
mark done
click 359 439 # Done on the exit screen
ended_with 0

# What was heard, lined up with the marks: the start sound, near-silence until the main menu, a
# tune from the main menu to Quit, then the exit sound alone and silence after it.
python3 - "$here" "$work" <<'PY' || fail "the sound does not follow the program"
import sys
sys.path.insert(0, sys.argv[1])
from sound import Capture, marks
heard = Capture(sys.argv[2] + "/audio.raw")
at = marks(sys.argv[2] + "/marks")
start = heard.onset()
assert start is not None, "nothing was heard"
print(f"{heard.length:.2f} s captured; start sound at {start:.2f} s; marks " +
      ", ".join(f"{k} {v - start:.2f} s" for k, v in at.items()))
menu = at["menu"]
assert 4.5 <= menu - start <= 6.0, f"the main menu came {menu - start:.2f} s after the start sound"
assert heard.sounding(start, start + 1.8) > 0.9, "the start sound does not sound for its 2 s"
quiet = heard.peak(start + 2.6, menu - 0.5)
assert quiet <= 300, f"something sounds (peak {quiet}) between the start sound and the main menu"
tune = heard.onset(menu - 0.5)
assert tune is not None and tune < menu + 1.0, f"no tune within 1 s of the main menu"
share = heard.sounding(menu + 1.0, at["quit"])
print(f"tune from {tune - menu:+.2f} s of the main menu; sounding {share:.0%} of the time until Quit")
assert share > 0.8, "the tune does not sound from the main menu on"
quit, done = at["quit"], at["done"]
assert heard.sounding(quit + 0.5, quit + 6.2) > 0.9, "no exit sound after Quit"
last = heard.last_sound(quit, done)
print(f"sound after Quit for {last - quit:.2f} s; {done - quit:.2f} s until Done")
assert 6.25 <= last - quit <= 7.3, f"sound went on {last - quit:.2f} s after Quit, not the exit sound's 6.75 s"
PY

# A close request during the start-up's hold ends the program at once.
started=$(now_ms)
"$bin" &
app=$!
pids+=($app)
xdotool windowactivate --sync "$(window "Thwonk")" key --clearmodifiers alt+F4
ended_with 0
took=$(( $(now_ms) - started ))
echo "closed during the hold after $took ms"
[ "$took" -lt 4500 ] || fail "the close request waited for the end of the hold"

# So does one at the main menu.
start_program
xdotool windowactivate --sync "$(window "Thwonk - Main Menu")" key --clearmodifiers alt+F4
ended_with 0

# So does a termination signal, as at the end of a desktop session.
start_program
kill -TERM "$app"
ended_with 143
echo "1 passed, 0 failed"
