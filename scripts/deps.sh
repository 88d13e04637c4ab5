#!/usr/bin/env bash
# Installs the Debian 12 packages that Thwonk needs and that are missing.
# Usage: scripts/deps.sh [--tests]   (--tests adds what the test suite needs)
set -euo pipefail
packages=(build-essential cmake pkg-config qt6-base-dev libsdl2-mixer-dev libfluidsynth-dev libxcb1-dev timgm6mb-soundfont fonts-dejavu-core fonts-liberation fonts-yanone-kaffeesatz)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev python3 xvfb openbox xdotool x11-utils libxcb-xtest0-dev strace)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
