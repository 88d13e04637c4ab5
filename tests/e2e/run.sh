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
goes "Thwonk" || fail "the start-up window stayed"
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
# tune from the main menu to Quit, then the exit sound alone and silence after it. The program's
# own moments are read from the sound itself, not from when this script saw a window: the start
# sound and the 5 s hold begin together, the tune begins once the main menu is up, and the exit
# sound ends the program's sound. The disk driver's sound keeps time with the clock only to about
# a percent, and falls behind it on a busy machine: SLACK allows for that over the 5 s hold.
python3 - "$here" "$work" <<'PY' || fail "the sound does not follow the program"
import sys
sys.path.insert(0, sys.argv[1])
from sound import Capture, Sound, find, marks
sounds = sys.argv[1] + "/../../assets/sounds/"
START, EXIT = Sound(sounds + "start.wav"), Sound(sounds + "exit.wav")
HOLD, SLACK = 5.0, 0.3
heard = Capture(sys.argv[2] + "/audio.raw")
at = marks(sys.argv[2] + "/marks")
first = heard.onset()
assert first is not None, "nothing was heard"
start, share = find(heard, START, max(0.0, first - 0.1), first + 0.1)
assert share >= 0.9, f"the first sound is not the start sound ({share:.0%} of it heard)"
print(f"{heard.length:.2f} s captured; start sound at {start:.2f} s; marks " +
      ", ".join(f"{k} {v - start:.2f} s" for k, v in at.items()))
quiet = heard.peak(start + START.heard_for + 0.1, start + HOLD - SLACK)
assert quiet <= 300, f"something sounds (peak {quiet}) between the start sound and the end of the hold"
tune = heard.onset(start + START.heard_for + 0.1)
assert tune is not None, "no tune after the start sound"
print(f"tune from {tune - start:.2f} s after the start sound; main menu seen at {at['menu'] - start:.2f} s")
assert at["menu"] >= start + HOLD - SLACK, f"the main menu came {at['menu'] - start:.2f} s after the start sound"
# The hold's length itself is pinned by the screens' tests; here the tune must just follow it, with
# time for the main menu to be drawn on a busy machine.
assert tune <= start + HOLD + 2.0, f"no tune within 2 s of the end of the hold"
share = heard.sounding(max(tune, at["menu"]) + 0.5, at["quit"])
print(f"tune sounding {share:.0%} of the time until Quit")
assert share > 0.8, "the tune does not sound from the main menu on"
quit, done = at["quit"], at["done"]
goodbye, share = find(heard, EXIT, quit, done - EXIT.length)
print(f"exit sound from {goodbye - quit:.2f} s after the Quit mark, {share:.0%} of it heard")
assert share >= 0.9, "the exit sound is not heard whole after Quit"
assert done - goodbye >= EXIT.heard_for + 1.0, "Done came too soon to hear the silence after the exit sound"
last = heard.last_sound(goodbye, done)
print(f"sound for {last - goodbye:.2f} s from the exit sound's start; the exit sound lasts {EXIT.heard_for:.2f} s")
assert abs(last - goodbye - EXIT.heard_for) <= 0.15, \
    f"sound went on {last - goodbye:.2f} s from the exit sound's start, not its {EXIT.heard_for:.2f} s"
PY

# A close request during the start-up's hold ends the program at once: its sound stops before the
# hold, 5 s from the start sound, is over. A request sent too late in the hold to show this (on a
# very busy machine) proves nothing either way, and is tried again.
for try in 1 2 3 4; do
  rm -f "$work/marks"
  "$bin" &
  app=$!
  pids+=($app)
  startup=$(window "Thwonk") || fail "no start-up window"
  xdotool windowactivate --sync "$startup" key --clearmodifiers alt+F4
  mark close
  ended_with 0
  verdict=0
  python3 - "$here" "$work" <<'PY' || verdict=$?
import sys
sys.path.insert(0, sys.argv[1])
from sound import Capture, marks
HOLD, SLACK = 5.0, 0.3
heard = Capture(sys.argv[2] + "/audio.raw")
close = marks(sys.argv[2] + "/marks")["close"]
start = heard.onset()  # the start sound, cut short by the close
if start is None:
    print("the program ended before its start sound came out")
    sys.exit(0)
print(f"close request sent by {close - start:.2f} s after the start sound; sound ended at {heard.length - start:.2f} s")
if close > start + HOLD - SLACK - 1.5:
    sys.exit(2)
assert heard.length < start + HOLD - SLACK, "the close request waited for the end of the hold"
PY
  [ "$verdict" -eq 2 ] || break
  echo "the close request went out too late in the hold to tell; again"
done
[ "$verdict" -eq 0 ] || fail "a close request during the hold did not end the program at once"

# So does one at the main menu.
start_program
xdotool windowactivate --sync "$(window "Thwonk - Main Menu")" key --clearmodifiers alt+F4
ended_with 0

# So does a termination signal, as at the end of a desktop session.
start_program
kill -TERM "$app"
ended_with 143
echo "1 passed, 0 failed"
