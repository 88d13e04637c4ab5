#!/usr/bin/env bash
# The real program started where no graphical desktop can be reached (as over ssh): one line says
# so and it ends with status 1, not with Qt's abort and a core dump. Messages of Qt's start on a
# display that works still come through. Usage: nodisplay.sh path/to/thwonk
set -euo pipefail
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
expected="thwonk: the game needs a graphical desktop, and none could be reached."

# A display number that no X server holds here.
free=90
while [ -e "/tmp/.X$free-lock" ] || [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done

while read -r case display; do
  status=0
  if [ "$display" = "-" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE SDL_AUDIODRIVER=dummy \
      "$bin" >out.txt 2>err.txt || status=$?
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE SDL_AUDIODRIVER=dummy DISPLAY="$display" \
      "$bin" >out.txt 2>err.txt || status=$?
  fi
  echo "$case: status $status, said: $(cat err.txt)"
  [ "$status" -eq 1 ] || fail "$case: the program ended with status $status, not 1"
  [ "$(cat err.txt)" = "$expected" ] || fail "$case: the error output is not the one line"
  [ ! -s out.txt ] || fail "$case: the program wrote $(cat out.txt)"
done <<CASES
no-display -
display-without-server :$free
CASES

# Where the window system opens, what Qt says while starting is passed on, not held back: the
# warning is waited for (a minute is a ceiling only a hang reaches), the program must still be
# running then, and a termination signal ends it as it ends a desktop session.
QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=none-such SDL_AUDIODRIVER=dummy "$bin" 2>err.txt &
app=$!
warned=
until=$(( $(date +%s) + 60 ))
while [ "$(date +%s)" -lt "$until" ]; do
  grep -q "invalid style override 'none-such'" err.txt && { warned=yes; break; }
  kill -0 "$app" 2>/dev/null || break
  sleep 0.05
done
running=yes
kill -0 "$app" 2>/dev/null || running=
kill -TERM "$app" 2>/dev/null || true
status=0
wait "$app" || status=$?
[ -n "$running" ] || fail "with a working platform the program ended with status $status: $(cat err.txt)"
[ -n "$warned" ] || fail "Qt's warning at the start was lost: $(cat err.txt)"
[ "$status" -eq 143 ] || fail "a termination signal ended the program with status $status, not 143"
echo "1 passed, 0 failed"
