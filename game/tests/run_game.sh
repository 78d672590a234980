#!/bin/sh
# run_game.sh GAME: starts the game headless for a moment, then asks it to
# quit the way a closed window does, and checks what it leaves behind.
set -u
game=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home" SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
"$game" &
pid=$!
sleep 2
kill -TERM "$pid"
wait "$pid"
rc=$?
dir="$home/organization/base"
fail=0
[ "$rc" -eq 0 ] || { echo "exit code $rc"; fail=1; }
grep -q "Window initialized!" "$dir/game.log" || { echo "no window in the log"; fail=1; }
tail -n 3 "$dir/game.log" | head -n 1 | grep -q "Lumaq finalized!" || { echo "log not closed"; fail=1; }
[ -s "$dir/config.sav" ] || { echo "no config.sav"; fail=1; }
[ "$fail" -eq 0 ] && echo "game ran and shut down cleanly"
exit "$fail"
