#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite. Tests pick
# their own SDL drivers; an X server is there for those that need a real
# window or OpenGL.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
cd build
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)"
