#!/usr/bin/env bash
# Installs what is needed, builds the libraries and the game, and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec build/bin/game
