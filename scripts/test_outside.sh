#!/usr/bin/env bash
# The libraries as another project sees them:
#  1. a library-only configure (tests and timing programs off, GoogleTest and
#     Google Benchmark hidden) built with clang, installed into a temporary
#     prefix: versioned sonames, headers, CMake packages, pkg-config files,
#     the game with its assets;
#  2. both examples built from outside against that prefix, once with
#     find_package and once with pkg-config, and run headless;
#  3. the repository added to another project with add_subdirectory.
# Usage: scripts/test_outside.sh [WORKDIR]   (default: a fresh temporary one)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ge 1 ]; then
  work="$1"; mkdir -p "$work"
else
  work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fi
prefix="$work/prefix"
jobs="$(nproc)"
fail() { echo "test_outside: $*" >&2; exit 1; }
step() { echo "== test_outside: $*"; }

compilers=()
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

step "library-only configure and build ${compilers[*]:+(clang)}"
cmake -S "$repo" -B "$work/build" -G Ninja --no-warn-unused-cli "${compilers[@]}" \
      -DLUMAQ_BUILD_TESTS=OFF -DLUMAQ_BUILD_BENCHMARKS=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$work/build" -j "$jobs" >/dev/null
cmake --install "$work/build" --prefix "$prefix" >/dev/null

step "installed files"
libdir="$(dirname "$(find "$prefix" -name libLumaq.so -print -quit)")"
[ -n "$libdir" ] || fail "libLumaq.so not installed"
for lib in Lumaq Lumaq_dbg Lumaq_nogl3 Orvane Orvane_dbg; do
  soname="$(readelf -d "$libdir/lib$lib.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')"
  [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib.so has soname '$soname'"
  [ -f "$libdir/lib$lib.so.1.0.0" ] || fail "lib$lib.so.1.0.0 missing"
done
for f in include/Lumaq/lumaq.h include/orvane/synth.h "${libdir#$prefix/}/pkgconfig/lumaq.pc" \
         "${libdir#$prefix/}/pkgconfig/orvane.pc" "${libdir#$prefix/}/cmake/Lumaq/LumaqConfig.cmake" \
         "${libdir#$prefix/}/cmake/Orvane/OrvaneConfig.cmake" bin/lumaq-game; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
[ -f "$(dirname "$(readlink -f "$prefix/bin/lumaq-game")")/assets/gfx/atlas.bmp" ] ||
  fail "the game's assets are not beside it"

# Headless: dummy video (software renderer) and audio, a fresh data directory.
run_headless() {
  local data; data="$(mktemp -d "$work/data.XXXX")"
  XDG_DATA_HOME="$data" SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$@"
}

# hello_tile runs 30 update steps and quits; play_song renders a quarter
# note at tempo 120: 22050 frames of 4 bytes after a 44-byte header.
check_examples() {
  local dir="$1" out
  out="$(cd "$dir" && run_headless ./hello_tile --frames 30)" || fail "$dir/hello_tile failed: $out"
  [ "$out" = "hello_tile: 30 update steps" ] || fail "$dir/hello_tile said: $out"
  out="$("$dir/play_song" -o "$dir/song.wav" -e "MML t120 c4")" || fail "$dir/play_song failed"
  grep -q "^length: 22050 frames" <<<"$out" || fail "$dir/play_song said: $out"
  [ "$(stat -c %s "$dir/song.wav")" -eq $((44 + 22050 * 4)) ] || fail "$dir/song.wav has the wrong size"
}

step "examples with find_package"
cmake -S "$repo/examples" -B "$work/ex-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/ex-cmake" >/dev/null
check_examples "$work/ex-cmake"

step "examples with pkg-config"
mkdir -p "$work/ex-pc/assets"
cp "$repo/examples/assets/tiles.bmp" "$work/ex-pc/assets/"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/ex-pc/hello_tile" "$repo/examples/hello_tile.c" \
   $(pkg-config --cflags --libs lumaq) -Wl,-rpath,"$libdir"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/ex-pc/play_song" "$repo/examples/play_song.c" \
   $(pkg-config --cflags --libs orvane) -Wl,-rpath,"$libdir"
check_examples "$work/ex-pc"

step "add_subdirectory of the repository"
mkdir -p "$work/outer"
cat > "$work/outer/CMakeLists.txt" <<OUTER
cmake_minimum_required(VERSION 3.25)
project(Outer LANGUAGES C CXX)
add_subdirectory("$repo" lumaq)
if(LUMAQ_BUILD_TESTS OR LUMAQ_BUILD_BENCHMARKS)
  message(FATAL_ERROR "tests and timing programs are on in a subproject")
endif()
add_executable(outer_song "$repo/examples/play_song.c")
target_link_libraries(outer_song PRIVATE Orvane::Orvane Lumaq::Lumaq)
OUTER
cmake -S "$work/outer" -B "$work/outer/build" -G Ninja --no-warn-unused-cli "${compilers[@]}" \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$work/outer/build" -j "$jobs" --target outer_song >/dev/null
out="$(find "$work/outer/build" -name outer_song -type f -print -quit)"
"$out" -o "$work/outer/song.wav" -e "MML t120 c4" | grep -q "^length: 22050 frames" ||
  fail "outer_song did not render"

step "all passed"
