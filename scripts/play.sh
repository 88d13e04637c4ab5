#!/usr/bin/env bash
# Installs what is missing, builds Thwonk and starts it. The score file is kept in the folder
# you start it from.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)"
exec "$top/build/thwonk"
