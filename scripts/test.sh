#!/usr/bin/env bash
# Installs what is needed, builds, and runs every check of the project:
#   plain       the whole suite as built
#   asan+ubsan  the whole suite built with AddressSanitizer and UBSan, so
#               memory and arithmetic faults fail it too
#   tsan        the thread tests under ThreadSanitizer (scripts/tsan.sh)
#   fuzz        every fuzz target for a fixed number of runs (scripts/fuzz.sh)
#   soak        the game driven by random input for 60 s (scripts/soak.sh)
#   outside     the libraries installed and used from another project
#               (scripts/test_outside.sh)
# The fuzz targets and the soak run go on in the background while the suites
# run one after the other. Each part's output is kept in build-logs/; the
# output ends with one line per part, and any failing part fails the run.
# Tests pick their own SDL drivers; an X server is there for those that need
# a real window or OpenGL.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
bash scripts/build.sh || exit 1

logs=$PWD/build-logs
rm -rf "$logs"
mkdir -p "$logs"
fuzz_runs=${LMQ_FUZZ_RUNS:-20000}
soak_secs=${LMQ_SOAK_SECONDS:-60}
parts=()     # in the order of the closing summary
bg_pids=()

# part NAME COMMAND...: runs COMMAND with its output in build-logs/NAME.log
# and its exit code and seconds in NAME.rc; the output's last line is the
# part's summary.
part() {
  local name=$1
  shift
  local start=$SECONDS
  "$@" >"$logs/$name.log" 2>&1
  local rc=$?
  echo "$rc $((SECONDS - start))" >"$logs/$name.rc"
  return "$rc"
}

# suite BUILDDIR: the whole ctest suite of one build; its last line says what ran.
suite() {
  local out
  out=$(mktemp)
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j "$(nproc)" | tee "$out"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of" "$out" | tail -1)
  rm -f "$out"
  echo "${line:-no test result}"
  return "$rc"
}

plain() { suite build; }

sanitized() {
  local san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B build-san -G Ninja -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
        -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" >/dev/null || return 1
  cmake --build build-san -j "$(nproc)" >/dev/null || return 1
  # Leaks are checked too, but for the system libraries that keep their
  # allocations until the process ends (scripts/lsan.supp names them).
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" suite build-san
}

# bg NAME COMMAND...: a part that runs beside the others; fg: one at a time.
bg() { parts+=("$1"); part "$@" & bg_pids+=($!); }
fg() { parts+=("$1"); part "$@"; }

bg fuzz bash scripts/fuzz.sh --runs "$fuzz_runs"
bg soak bash scripts/soak.sh "$soak_secs"
fg asan+ubsan sanitized
fg plain plain
fg tsan bash scripts/tsan.sh
fg outside bash scripts/test_outside.sh
# a further part is one more line here: fg NAME COMMAND...
wait "${bg_pids[@]}"

status=0
for name in "${parts[@]}"; do
  read -r rc secs 2>/dev/null <"$logs/$name.rc" || { rc=1; secs=0; }
  if [ "$rc" -ne 0 ]; then
    status=1
    echo "==== $name FAILED (exit $rc); the end of build-logs/$name.log:"
    tail -40 "$logs/$name.log"
  fi
done
echo "==== what ran (logs in build-logs/)"
for name in "${parts[@]}"; do
  read -r rc secs 2>/dev/null <"$logs/$name.rc" || { rc=1; secs=0; }
  summary=$(tail -1 "$logs/$name.log" | sed "s/^$name: //")
  printf '%-11s %s: %s (%s s)\n' "$name" "$([ "$rc" -eq 0 ] && echo ok || echo FAILED)" "$summary" "$secs"
done
exit "$status"
