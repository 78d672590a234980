#!/usr/bin/env bash
# The thread tests under ThreadSanitizer: a build of its own (build-tsan:
# libraries and tests with -fsanitize=thread, which cannot share a build with
# AddressSanitizer) running the tests where two threads meet: the audio
# device, mixer and stress tests, the GIF exporter and capture tests, and the
# thread stress program. The first report fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
tests=(audio_device_test audio_mixer_test audio_stress_test lmq_gif_exporter_test lmq_gif_capture_test
       lmq_gif_capture_gl3_test lmq_thread_stress_test)

tsan="-fsanitize=thread -fno-omit-frame-pointer -g"
cmake -S . -B build-tsan -G Ninja -DCMAKE_C_FLAGS="$tsan" -DCMAKE_CXX_FLAGS="$tsan" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
      >/dev/null || exit 1
cmake --build build-tsan -j "$(nproc)" --target "${tests[@]}" >/dev/null || exit 1

pattern="^($(IFS='|'; echo "${tests[*]}"))\\."
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
start=$SECONDS
out=$(mktemp)
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-tsan -R "$pattern" --no-tests=error --output-on-failure -j "$(nproc)" >"$out" 2>&1
rc=$?
cat "$out"
# a report that did not end its process still fails the job
if grep -q "WARNING: ThreadSanitizer" "$out"; then rc=1; fi
count=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\).*/\1/p' "$out" | tail -1)
# every program must have run: one whose tests were renamed would pass by running nothing
for t in "${tests[@]}"; do
  grep -q "Test *#[0-9]*: $t\." "$out" || { echo "tsan: no test of $t ran"; rc=1; }
done
rm -f "$out"
echo "tsan: ${count:-0} tests of ${#tests[@]} programs under ThreadSanitizer in $((SECONDS - start)) s$([ $rc -eq 0 ] || echo ', FAILED')"
exit "$rc"
