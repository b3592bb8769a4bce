#!/usr/bin/env bash
# Installs what is missing, builds Kalmora and its tests, and runs every test, each in a fresh
# HOME on a virtual display and headless sound servers of its own, side by side. Exits
# non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKALMORA_WERROR=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)"

source "$root/scripts/headless.sh"
kalmora_fresh_home

# Two tests at once: each may run two JACK servers, and JACK's registry holds eight; more at
# once also made servers starting beside each other fail to answer now and then.
ctest --test-dir "$build" --output-on-failure --parallel 2 "$@"
