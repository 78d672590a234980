#!/usr/bin/env bash
# Builds everything and runs the timing programs one after another on the
# headless SDL drivers. Figures depend on the machine's load: run it on an
# otherwise idle machine. A program that misses its goal exits non-zero;
# the script reports it and goes on with the next.
#
# Every program prints one line per figure, beside its goal:
#   RESULT <program>: <figure> | goal: <goal> | met      (or MISSED)
# (framework/bench/bench_result.h); the script ends with a table of them.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh || exit 1
failed=0
results=$(mktemp) out=$(mktemp)
trap 'rm -f "$results" "$out"' EXIT
for prog in video_tiles gl3_tiles draw_frame group_bench input_alloc quadtree idle_loop_cpu audio_mix gif_encode gif_export synth_bench; do
  bin="build/bin/$prog"
  [ -x "$bin" ] || { echo "== $prog: not built (Google Benchmark missing?)"; echo "RESULT $prog: not built | goal: - | MISSED" >> "$results"; continue; }
  echo "== $prog"
  run=("$bin")
  # the OpenGL programs need an X server with GL: a virtual one when none is set
  if [ "$prog" = gl3_tiles ] && [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24" "$bin")
  fi
  "${run[@]}" | tee "$out"
  rc=${PIPESTATUS[0]}
  sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -o 'RESULT .*' >> "$results"
  [ "$rc" -eq 0 ] || { echo "== $prog: missed its goal (exit $rc)"; failed=1; }
done
echo
echo "== summary"
sed 's/^RESULT //' "$results" | awk -F' [|] ' '
  { split($1, head, ": "); prog = head[1]; fig = substr($1, length(prog) + 3)
    sub(/^goal: /, "", $2); rows[NR] = sprintf("%-14s %-74s %-42s %s", prog, fig, $2, $3) }
  END { printf("%-14s %-74s %-42s %s\n", "program", "figure", "goal", "");
        for (i = 1; i <= NR; i++) print rows[i] }'
exit $failed
