#!/usr/bin/env bash
# End-to-end run of the real program: Xvfb with a window manager, clicked with xdotool, screens
# found by their captions, sound captured by SDL's disk driver. Usage: run.sh path/to/thwonk
set -euo pipefail
bin=$(realpath "$1")
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "the end-to-end run needs $tool"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
fail() { echo "FAIL: $*"; exit 1; }
# The id of the visible window with exactly this caption, waiting up to 20 s for it.
window() {
  local id
  for _ in $(seq 400); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
click() { xdotool mousemove "$1" "$2" click 1; }

cd "$work"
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
gone "Thwonk - Main Menu" || fail "the main menu stayed under the help screen"
click 76 535 # Done
window "Thwonk - Main Menu" >/dev/null || fail "Done did not return to the main menu"
gone "Thwonk - Help" || fail "the help screen stayed"

click 387 447 # Quit
window "Thwonk" >/dev/null || fail "Quit did not open the exit screen"
for _ in $(seq 100); do gone "Thwonk - Main Menu" && break; sleep 0.05; done
gone "Thwonk - Main Menu" || fail "the main menu stayed under the exit screen"
sleep 1
click 359 439 # Done on the exit screen
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# The start sound, the tune and the exit sound all reach the sound device.
python3 - "$work/audio.raw" <<'PY' || fail "no sound reached the device"
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
loud = sum(1 for s in samples if abs(s) > 500)
print(f"{len(samples)} samples captured, {loud} of them audible")
sys.exit(0 if loud > 20000 else 1)
PY

# A close request from the window manager ends the program at once.
"$bin" &
app=$!
pids+=($app)
menu=$(window "Thwonk - Main Menu") || fail "no main menu on the second run"
xdotool windowactivate --sync "$menu" key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "Alt+F4 did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "Alt+F4 ended the program with status $status"
echo "1 passed, 0 failed"
