#!/usr/bin/env bash
# Installs what is needed, builds the libraries and the game, and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -x build/bin/game ]; then
  exec build/bin/game
fi
echo "The game is not part of this build yet; the libraries are in build/bin/."
