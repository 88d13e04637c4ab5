#!/usr/bin/env bash
# End-to-end run of the real program under a file-size limit set on it while it runs: Reset on the
# high-scores screen cannot give an empty score file its 320 bytes, and the program must say so
# and end with status 1, leaving the file as it was, not be killed by SIGXFSZ (status 153).
# Usage: filesize.sh path/to/thwonk
bin=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
command -v prlimit >/dev/null || fail "the run needs prlimit (util-linux)"
# No sound is checked here, and the disk driver's capture file would outgrow the limit.
export SDL_AUDIODRIVER=dummy
export LC_ALL=C.UTF-8 # the cause in the message as this script spells it

: >thwosco.dat
"$bin" 2>"$work/errors.txt" &
app=$!
pids+=($app)
window "Thwonk - Main Menu" >/dev/null || fail "no main menu"
prlimit --pid "$app" --fsize=200:unlimited || fail "cannot set a file-size limit on the program"

click 391 231 # High Scores
window "Thwonk - High Scores" >/dev/null || fail "High Scores did not open its screen"
click 701 543 # Reset
question=$(window "Reset Scores[?][?]") || fail "Reset asked no question"
xdotool windowactivate --sync "$question" key --clearmodifiers Return # Yes is the default button

# The message, or the program's end, whichever comes first; a ceiling only a hang reaches.
expected="thwonk: Cannot save the score table in thwosco.dat: File too large"
for _ in $(seq 1200); do
  grep -qxF "$expected" errors.txt && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.05
done
if ! grep -qxF "$expected" errors.txt; then
  status=running
  kill -0 "$app" 2>/dev/null || { status=0; wait "$app" || status=$?; }
  fail "no message (program status: $status); error output: $(head -c 300 errors.txt)"
fi
echo "message: $(cat errors.txt)"
box=$(window "Thwonk") || fail "no message box came up"
[ "$(stat -c %s thwosco.dat)" -eq 0 ] || fail "the score file changed: $(stat -c %s thwosco.dat) bytes"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
ended_with 1
[ "$(stat -c %s thwosco.dat)" -eq 0 ] || fail "the score file changed: $(stat -c %s thwosco.dat) bytes"
echo "1 passed, 0 failed"
