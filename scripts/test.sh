#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal build and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --tests
jobs=$(nproc)

run() {
  local dir=$1; shift
  echo "== $dir"
  # Tests on, whatever an earlier scripts/play.sh set in the same build folder.
  cmake -S "$top" -B "$top/$dir" -DBUILD_TESTING=ON "$@" >/dev/null
  cmake --build "$top/$dir" -j"$jobs"
  (cd "$top/$dir" && ctest --output-on-failure --no-tests=error -j"$jobs")
}

run build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run build-asan -DTHWONK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
