#!/bin/sh
# screenshot.sh [GAME] [OUT.png] [SECONDS]: the README's picture of the scene.
# Starts the built game (default build/bin/game) on an X server of its own
# whose screen is exactly the game's first-run window (640x480), in a fresh
# per-user directory, waits until the scene is built and SECONDS more
# (default 2: the first recipe step is then highlighted), grabs the screen
# with ImageMagick and asks the game to quit as a closed window does.
# ImageMagick is called by its full path: a "convert" earlier on PATH may be
# something else.
set -eu
game=$(realpath "${1:-build/bin/game}")
out=${2:-game/docs/screenshot.png}
seconds=${3:-2}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$out")"

XDG_DATA_HOME=$home SDL_AUDIODRIVER=dummy GAME=$game SHOT=$home/shot.png SECONDS_AFTER=$seconds \
xvfb-run -a -s "-screen 0 640x480x24" sh -c '
  log=$XDG_DATA_HOME/organization/base/game.log
  "$GAME" & pid=$!
  tries=0
  until [ -f "$log" ] && grep -q "scrollMask.lmq" "$log" && [ "$(grep -c "Tilemap parsed!" "$log")" -ge 2 ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || { echo "the scene never came up" >&2; kill -TERM "$pid"; exit 1; }
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early" >&2; exit 1; }
    sleep 0.05
  done
  sleep "$SECONDS_AFTER"
  /usr/bin/import -window root "$SHOT"
  kill -TERM "$pid"
  wait "$pid"
'
# The scene has few colours: an indexed PNG without metadata is exact and small.
/usr/bin/convert "$home/shot.png" -strip "PNG8:$out"
ls -l "$out"
