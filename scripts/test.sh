#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal build and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Both halves run whatever the first
# one found; the end says which passed, and the status is non-zero if either failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --tests || exit 1
jobs=$(nproc)

run() {
  local dir=$1; shift
  echo "== $dir"
  # Tests on, whatever an earlier scripts/play.sh set in the same build folder.
  cmake -S "$top" -B "$top/$dir" -DBUILD_TESTING=ON "$@" >/dev/null &&
    cmake --build "$top/$dir" -j"$jobs" &&
    (cd "$top/$dir" && ctest --output-on-failure --no-tests=error -j"$jobs")
}

results=()
failed=0
half() {
  local name=$1 started=$SECONDS
  shift
  if "$@"; then
    results+=("$name: passed")
  else
    results+=("$name: FAILED")
    failed=1
  fi
  results[-1]+=" ($((SECONDS - started)) s)"
}

# Leaks that belong to libraries are named in tests/sanitizer/lsan.supp, which ctest passes on.
sanitized() (
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run "$@"
)

half "normal build (build/)" run build
half "sanitizer build (build-asan/)" sanitized build-asan -DTHWONK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

echo "== results"
printf '%s\n' "${results[@]}"
exit "$failed"
