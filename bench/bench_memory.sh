#!/usr/bin/env bash
# Measures the program's resident memory at the main menu and after switching to every tune in the
# music menu, on a private Xvfb display, and fails above 80 MB. Not a test: run it by hand, with
# whatever soundfont packages are installed. Usage: bench/bench_memory.sh build/thwonk
bin=$(realpath "$1")
source "$(dirname "$0")/../tests/e2e/lib.sh"

megabytes() { awk -v key="$1:" '$1 == key { print int($2 / 1024) }' "/proc/$app/status"; }
echo "Debian's default General MIDI soundfont: $(readlink -f /usr/share/sounds/sf2/default-GM.sf2 2>/dev/null || echo none)"
start_program
sleep 1
most=$(megabytes VmRSS)
echo "at the main menu: $most MB"
click 389 303 # Music
window "Thwonk - Music" >/dev/null || fail "Music did not open the music menu"
for i in $(seq 0 16); do
  # Title i's box ends at x 273 (left column) or 641 (right column), 160 + 40 * row from the top.
  if [ "$i" -lt 8 ]; then x=260 row=$i; else x=628 row=$((i - 8)); fi
  click "$x" $((176 + 40 * row))
  sleep 0.5
  now=$(megabytes VmRSS)
  [ "$now" -gt "$most" ] && most=$now
done
echo "after switching to every tune: $(megabytes VmRSS) MB; the most seen $most MB; peak $(megabytes VmHWM) MB"
kill -0 "$app" 2>/dev/null || fail "the program ended while switching tunes"
kill "$app"
[ "$most" -le 80 ] || fail "more than 80 MB"
