#!/usr/bin/env bash
# Builds everything and runs the timing programs one after another on the
# headless SDL drivers. Figures depend on the machine's load: run it on an
# otherwise idle machine. A program that misses its goal exits non-zero;
# the script reports it and goes on with the next.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh || exit 1
failed=0
for prog in video_tiles gl3_tiles draw_frame group_bench input_alloc idle_loop_cpu audio_mix gif_encode synth_bench; do
  bin="build/bin/$prog"
  [ -x "$bin" ] || { echo "== $prog: not built (Google Benchmark missing?)"; continue; }
  echo "== $prog"
  run=("$bin")
  # the OpenGL programs need an X server with GL: a virtual one when none is set
  if [ "$prog" = gl3_tiles ] && [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24" "$bin")
  fi
  "${run[@]}" || { echo "== $prog: missed its goal (exit $?)"; failed=1; }
done
exit $failed
