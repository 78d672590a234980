#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite twice: as
# built, then built with AddressSanitizer and UndefinedBehaviorSanitizer, so
# memory and arithmetic faults fail it too. Tests pick their own SDL drivers;
# an X server is there for those that need a real window or OpenGL.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
bash scripts/build.sh || exit 1

san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-san -G Ninja -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
      -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" >/dev/null || exit 1
cmake --build build-san -j "$(nproc)" >/dev/null || exit 1

suite() {
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}
status=0
# Leak checks stay off: the X and audio system libraries keep allocations
# until the process ends.
ASAN_OPTIONS=detect_leaks=0 suite build-san || status=1
suite build || status=1
bash scripts/test_outside.sh || status=1
exit "$status"
