#!/usr/bin/env bash
# End-to-end run of an install moved to a prefix of its own, started from another folder: it must
# find its tunes beside it, so a tune sounds at the main menu and choosing another one in the music
# menu plays it. Usage: install.sh path/to/build-folder
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "the install failed"
bin="$work/prefix/bin/thwonk"
[ -x "$bin" ] || fail "no program installed"
mkdir elsewhere
cd elsewhere

start_program
mark menu
sleep 2
click 389 303 # Music
window "Thwonk - Music" >/dev/null || fail "Music did not open the music menu"
mark chosen
click 600 496 # "When I Come Around", the seventeenth tune: never the start tune
# Long enough that a click taken late on a busy machine leaves most of the stretch to the tune.
sleep 4
only_window "Thwonk - Music" || fail "choosing a tune did not leave the music menu alone on view"
mark end
click 204 511 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return from the music menu"
xdotool windowactivate --sync "$(window "Thwonk - Main Menu")" key --clearmodifiers alt+F4
ended_with 0

python3 - "$here" "$work" <<'PY' || fail "the installed program's tunes were not heard"
import sys
sys.path.insert(0, sys.argv[1])
from sound import Capture, marks
heard = Capture(sys.argv[2] + "/audio.raw")
at = marks(sys.argv[2] + "/marks")
tune = heard.onset(at["menu"] - 0.5)
assert tune is not None and tune < at["menu"] + 1.0, "no tune within 1 s of the main menu"
before = heard.sounding(at["menu"] + 1.0, at["chosen"])
after = heard.sounding(at["chosen"] + 1.0, at["end"])
print(f"start tune sounding {before:.0%} of the time, the chosen tune {after:.0%}")
assert before > 0.8 and after > 0.8
PY
echo "1 passed, 0 failed"
