#!/usr/bin/env bash
# Soak run of the game: scripts/soak.sh [SECONDS]  (default 60)
#
# Starts the built game (build/bin/game) on an X server of its own (Xvfb, so
# a desktop's pointer is never touched) with a fresh data directory, drives
# it with random pointer moves, drags, clicks and F12 presses (xdotool), and
# ends it with SIGTERM. Fails when the game dies, exits non-zero, grows its
# resident memory after the first 10 s by more than LMQ_SOAK_RSS_KB (default
# 8192 kB) over the most it used in those 10 s (both window modes are seen
# by then), or leaves a config.sav that is not a whole save file.
# LMQ_SOAK_SEED picks the input sequence (default 1).
set -uo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
case "$secs" in ''|*[!0-9]*) echo "usage: scripts/soak.sh [SECONDS]" >&2; exit 2 ;; esac
[ "$secs" -ge 15 ] || { echo "soak: at least 15 s (10 s warm-up, then the measured part)" >&2; exit 2; }

if [ "${LMQ_SOAK_INNER:-}" != 1 ]; then
  [ -x build/bin/game ] || bash scripts/build.sh >/dev/null || exit 1
  exec env LMQ_SOAK_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$secs"
fi

bound=${LMQ_SOAK_RSS_KB:-8192}
RANDOM=${LMQ_SOAK_SEED:-1}
data=$(mktemp -d /tmp/lmqsoak.XXXXXX)
log=$data/run.log
game_dir=$data/organization/base
echo "soak: data directory $data" >"$log"

# The game runs with the sound device on SDL's dummy driver (no sound card
# in CI); everything else is the real X11 path.
XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy build/bin/game >>"$log" 2>&1 &
pid=$!

fail() {
  echo "soak: FAILED: $*"
  sed 's/^/    /' "$log" | tail -20
  [ -f "$game_dir/game.log" ] && { echo "    game.log ends:"; tail -5 "$game_dir/game.log" | sed 's/^/    /'; }
  kill -KILL "$pid" 2>/dev/null
  exit 1
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }
alive() { kill -0 "$pid" 2>/dev/null; }

wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  alive || break
  sleep 0.1
done
alive || { wait "$pid"; fail "the game ended during start-up (exit $?)"; }
[ -n "$wid" ] || fail "no game window appeared"

# One random input: mostly moves and drags inside the window, some clicks,
# now and then F12 (window <-> fullscreen).
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
  [ "${WIDTH:-0}" -gt 0 ] || { X=0; Y=0; WIDTH=640; HEIGHT=480; }
}
point() { echo "$((X + RANDOM % WIDTH)) $((Y + RANDOM % HEIGHT))"; }
act() {
  geometry
  local r=$((RANDOM % 100))
  if [ "$r" -lt 45 ]; then
    xdotool mousemove $(point)
  elif [ "$r" -lt 75 ]; then
    xdotool mousemove $(point) mousedown 1
    for _ in 1 2 3 4; do xdotool mousemove $(point); sleep 0.02; done
    xdotool mouseup 1
  elif [ "$r" -lt 95 ]; then
    xdotool mousemove $(point) click 1
  else
    xdotool key F12
  fi
}

start=$SECONDS
peak_warm=0
peak_late=0
presses=0
refused=0  # inputs xdotool could not deliver
# the warm-up sees both window modes
warm_f12_done=0
while [ $((SECONDS - start)) -lt "$secs" ]; do
  alive || break
  if [ "$warm_f12_done" = 0 ] && [ $((SECONDS - start)) -ge 3 ]; then
    xdotool key F12; sleep 1; xdotool key F12
    warm_f12_done=1
  fi
  act >/dev/null 2>&1 || refused=$((refused + 1))
  presses=$((presses + 1))
  sleep 0.0$((RANDOM % 5 + 1))
  r=$(rss_kb)
  [ -n "$r" ] || continue
  if [ $((SECONDS - start)) -lt 10 ]; then
    [ "$r" -gt "$peak_warm" ] && peak_warm=$r
  else
    [ "$r" -gt "$peak_late" ] && peak_late=$r
  fi
done
alive || { wait "$pid"; fail "the game died after $((SECONDS - start)) s (exit $?)"; }
# a soak whose input never reached the game would prove nothing
[ $((refused * 10)) -le "$presses" ] || fail "$refused of $presses inputs could not be delivered"

kill -TERM "$pid"
for _ in $(seq 100); do alive || break; sleep 0.1; done
alive && fail "the game did not end within 10 s of SIGTERM"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "the game exited with $rc after SIGTERM"
growth=$((peak_late - peak_warm))
[ "$growth" -le "$bound" ] ||
  fail "resident memory grew by ${growth} kB after the first 10 s (${peak_warm} -> ${peak_late} kB, bound ${bound} kB)"

# config.sav: whole tuples (ID length 1-127, ID, data length 1-127, data),
# the version tuple first.
python3 - "$game_dir/config.sav" <<'PY' || fail "config.sav is not a readable save file"
import sys
data = open(sys.argv[1], "rb").read()
at, ids = 0, []
while at < len(data):
    n = data[at]
    assert 1 <= n <= 127 and at + 1 + n < len(data), "torn ID at %d" % at
    ids.append(data[at + 1:at + 1 + n])
    m = data[at + 1 + n]
    assert 1 <= m <= 127 and at + 2 + n + m <= len(data), "torn data at %d" % at
    at += 2 + n + m
assert ids and ids[0] == b"lmqSave", "no version tuple first"
assert len(set(ids)) == len(ids), "an ID stored twice"
PY
rm -rf "$data"
echo "soak: game ran ${secs} s under ${presses} random inputs (${refused} undelivered), rss ${peak_warm} -> ${peak_late} kB (bound +${bound}), clean exit, config.sav whole"
