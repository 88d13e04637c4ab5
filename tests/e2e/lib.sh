# Shared by the end-to-end runs: a private Xvfb display with openbox, the program's sound captured
# by SDL's disk driver, and helpers that find windows by caption and click at screen places.
set -euo pipefail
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

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
fail() { echo "FAIL: $*"; exit 1; }
# Runs the command until it succeeds, every 50 ms for up to the given seconds: each wait is for an
# event, and its ceiling is one that only a hang reaches, however busy the machine.
within() {
  local until=$(( $(now_ms) + $1 * 1000 ))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$until" ] || return 1
    sleep 0.05
  done
}

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
pids+=($xvfb)
within 60 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# The program's windows must be framed and placed by the window manager: wait until it runs. On a
# busy machine openbox has been seen to find the new display not yet taking clients, and give up:
# it is started again.
start_openbox() {
  openbox >>"$work/openbox.log" 2>&1 &
  openbox=$!
  pids+=($openbox)
}
openbox_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
  kill -0 "$openbox" 2>/dev/null || start_openbox
  return 1
}
start_openbox
within 60 openbox_runs ||
  fail "openbox did not start on $DISPLAY (Xvfb $(kill -0 "$xvfb" 2>/dev/null && echo runs || echo ended)):" \
    "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 | head -c 300); $(head -c 500 "$work/openbox.log")"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
cd "$work"

# The id of the visible window with exactly this caption, waiting up to a minute for it.
shown() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}
window() { within 60 shown "$1"; }
# True when the window with this caption is the only visible window of the program.
only_window() {
  [ "$(xdotool search --onlyvisible --name '^Thwonk' 2>/dev/null | wc -l)" -eq 1 ] &&
    ! gone "$1"
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Waits up to 30 s for the window with this caption to go.
goes() { within 30 gone "$1"; }
click() { xdotool mousemove "$1" "$2" click 1; }
# Notes how much sound was captured by now, under this name, for lining sound up with events.
mark() { echo "$1 $(stat -c %s "$work/audio.raw")" >>"$work/marks"; }
# Starts the program and waits for its main menu.
start_program() {
  "$bin" &
  app=$!
  pids+=($app)
  window "Thwonk - Main Menu" >/dev/null || fail "no main menu"
}
# Waits for the program to end and checks its status.
ended_with() {
  local status=0
  within 60 eval '! kill -0 "$app" 2>/dev/null' || fail "the program did not end"
  wait "$app" || status=$?
  [ "$status" -eq "$1" ] || fail "the program ended with status $status, not $1"
}
