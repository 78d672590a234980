#!/usr/bin/env bash
# libFuzzer runs of the file readers, built with clang into build-fuzz/ (a
# build of its own: the normal gcc build is not touched).
#
#   scripts/fuzz.sh TARGET SECONDS [OPTION...]
#                                    one target for that long, keeping the new
#                                    inputs it finds in build-fuzz/corpus/TARGET;
#                                    OPTIONs go to libFuzzer (e.g. -max_len=256)
#   scripts/fuzz.sh --runs N         every target for N runs, in parallel (the
#                                    test command's pass); fails on any finding
#   scripts/fuzz.sh --coverage TARGET
#                                    the source lines of the reader that the
#                                    seeds and build-fuzz/corpus/TARGET reach
#   scripts/fuzz.sh --list           the targets
#
# Targets: mml (compiler and renderer), bmp, wave, mml_wave, tokenizer,
# tilemap, parser, save. A finding is written as build-fuzz/findings/TARGET/
# crash-*, leak-*, timeout-* or oom-*; replay it with
#   build-fuzz/<lumaq|orvane>/bin/fuzz_TARGET FILE
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
targets=(mml bmp wave mml_wave tokenizer tilemap parser save)

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
  exit 2
}

build() {
  for p in orvane:synthesizer/fuzz lumaq:framework/fuzz; do
    local dir=build-fuzz/${p%%:*}
    CC=clang CXX=clang++ cmake -S "${p#*:}" -B "$dir" -G Ninja >/dev/null || return 1
    cmake --build "$dir" -j "$(nproc)" >/dev/null || return 1
  done
}

# The reader's own sources, for the coverage report.
sources() {
  local f=framework/src
  case "$1" in
    mml) echo synthesizer/src/*.cpp ;;
    bmp) echo $f/util/lmqBmp.cpp ;;
    wave) echo $f/util/lmqWave.cpp ;;
    mml_wave) echo $f/util/lmqMml.cpp synthesizer/src/*.cpp ;;
    tokenizer) echo $f/lmqTokenizer.cpp ;;
    tilemap) echo $f/lmqTilemap.cpp $f/lmqTilemap_loader.cpp $f/lmqTilemap_draw.cpp $f/lmqTileAnimation.cpp ;;
    parser) echo $f/lmqParser.cpp $f/lmqTokenizer.cpp ;;
    save) echo $f/lmqSave.cpp ;;
  esac
}

coverage() {
  local t=$1 project=lumaq src=framework/fuzz
  [ "$t" = mml ] && { project=orvane; src=synthesizer/fuzz; }
  local dir=build-fuzz/cov-$project
  CC=clang CXX=clang++ cmake -S "$src" -B "$dir" -G Ninja -DLMQ_FUZZ_COVERAGE=ON >/dev/null || return 1
  cmake --build "$dir" -j "$(nproc)" --target "fuzz_$t" >/dev/null || return 1
  local work=$root/build-fuzz/work/cov-$t
  rm -rf "$work"
  mkdir -p "$work" "$root/build-fuzz/corpus/$t"
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LLVM_PROFILE_FILE="$work/%p.profraw" \
     "$root/$dir/bin/fuzz_$t" -runs=0 "${common[@]}" "$root/build-fuzz/corpus/$t" "$(seeds "$t")" \
     >"$work/log" 2>&1) || { echo "replay failed: $work/log"; return 1; }
  llvm-profdata merge -sparse "$work"/*.profraw -o "$work/all.profdata" || return 1
  echo "fuzz_$t: source lines reached by $(ls "$root/build-fuzz/corpus/$t" | wc -l) corpus and" \
       "$(ls "$(seeds "$t")" | wc -l) seed inputs"
  llvm-cov report "$root/$dir/bin/fuzz_$t" -instr-profile="$work/all.profdata" $(sources "$t")
}

binary() { [ "$1" = mml ] && echo "$root/build-fuzz/orvane/bin/fuzz_mml" || echo "$root/build-fuzz/lumaq/bin/fuzz_$1"; }
seeds() { [ "$1" = mml ] && echo "$root/synthesizer/fuzz/corpus/mml" || echo "$root/framework/fuzz/corpus/$1"; }
dict() { case "$1" in mml|mml_wave) echo "-dict=$root/synthesizer/fuzz/mml.dict" ;; esac; }

# One allocation beyond the memory limit is a finding too: a short file must
# not make a reader ask for gigabytes it can never fill.
common=(-max_len=4096 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1)
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# run TARGET WORKDIR ARGS...: libFuzzer in WORKDIR (findings land there), new
# inputs in WORKDIR/corpus, the seeds read as a second corpus folder.
run() {
  local t=$1 work=$2
  shift 2
  mkdir -p "$work/corpus"
  # a target that makes a context wants SDL's dummy drivers
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     "$(binary "$t")" "${common[@]}" $(dict "$t") "$@" corpus "$(seeds "$t")" >"$work/log" 2>&1)
}

stat_of() { sed -n "s/^stat::$2: *//p" "$1/log" | tail -1; }
cov_of() { grep -o 'cov: [0-9]*' "$1/log" | tail -1 | cut -d' ' -f2; }

report() {
  local t=$1 work=$2 rc=$3 secs=$4
  local runs cov
  runs=$(stat_of "$work" number_of_executed_units)
  cov=$(cov_of "$work")
  if [ "$rc" -ne 0 ]; then
    echo "fuzz_$t: FAILED (exit $rc) after ${runs:-?} runs; see $work/log"
    grep -m3 -E "ERROR|invariant|runtime error|SUMMARY" "$work/log" | sed 's/^/    /'
    mkdir -p "$root/build-fuzz/findings/$t"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$root/build-fuzz/findings/$t/" 2>/dev/null
  else
    echo "fuzz_$t: ${runs:-?} runs, coverage ${cov:-?} edges, ${secs} s"
  fi
}

one() {
  local t=$1 secs=$2
  shift 2
  local work=$root/build-fuzz/work/$t
  rm -rf "$work"
  mkdir -p "$work" "$root/build-fuzz/corpus/$t"
  local start=$SECONDS
  # keep what the long run finds: its corpus folder survives between runs
  rm -rf "$work/corpus"
  ln -s "$root/build-fuzz/corpus/$t" "$work/corpus"
  run "$t" "$work" -max_total_time="$secs" "$@"
  local rc=$?
  report "$t" "$work" "$rc" $((SECONDS - start))
  return "$rc"
}

all() {
  local runs=$1
  local base=$root/build-fuzz/ci
  rm -rf "$base"
  mkdir -p "$base"
  local start=$SECONDS
  local pids=() t
  for t in "${targets[@]}"; do
    mkdir -p "$base/$t"
    ( local s=$SECONDS
      run "$t" "$base/$t" -runs="$runs" -seed=1
      echo "$? $((SECONDS - s))" >"$base/$t/rc" ) &
    pids+=($!)
  done
  wait "${pids[@]}"
  local failed=()
  for t in "${targets[@]}"; do
    read -r rc secs <"$base/$t/rc"
    report "$t" "$base/$t" "$rc" "$secs"
    [ "$rc" -eq 0 ] || failed+=("$t")
  done
  echo "fuzz: ${#targets[@]} targets x $runs runs in $((SECONDS - start)) s${failed:+; failed: ${failed[*]}}"
  [ ${#failed[@]} -eq 0 ]
}

known() { printf '%s\n' "${targets[@]}" | grep -qx "$1" || { echo "unknown target: $1" >&2; usage; }; }

[ $# -ge 1 ] || usage
case "$1" in
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  --runs) [ $# -eq 2 ] || usage; build || exit 1; all "$2"; exit $? ;;
  --coverage) [ $# -eq 2 ] || usage; known "$2"; coverage "$2"; exit $? ;;
  -h|--help) usage ;;
esac
[ $# -ge 2 ] || usage
known "$1"
build || exit 1
one "$@"
