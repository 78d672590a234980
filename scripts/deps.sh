#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libgl-dev libgtest-dev libbenchmark-dev
          xvfb xauth imagemagick
          # fuzz targets (libFuzzer and the sanitizer runtimes of clang), the
          # soak run's input driver, and the scripts' helpers
          clang libclang-rt-14-dev llvm xdotool python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
