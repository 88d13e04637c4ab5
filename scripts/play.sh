#!/usr/bin/env bash
# Installs what is missing, builds Thwonk and starts it. The score file is kept in the folder
# you start it from.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
# A first build here leaves the tests out, so that the game needs none of their packages; a build
# folder that scripts/test.sh set up keeps its tests. Either way only the game is built.
testing=()
[ -f "$top/build/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
cmake -S "$top" -B "$top/build" "${testing[@]}" >/dev/null
cmake --build "$top/build" --target thwonk -j"$(nproc)"
exec "$top/build/thwonk"
