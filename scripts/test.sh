#!/usr/bin/env bash
# Installs what is missing, builds Kalmora and its tests, and runs every test on a virtual
# display with a headless JACK server and a fresh HOME. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKALMORA_WERROR=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)"

source "$root/scripts/headless.sh"
kalmora_start_display "$build/tools/kalmora_xclient"
kalmora_start_jack
kalmora_fresh_home

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
