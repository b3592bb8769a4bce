#!/usr/bin/env bash
# Builds Kalmora in release mode and measures it on a virtual display with the headless JACK
# server: alarm timing, start-up, and what it costs while you sit. Prints one table.
#   bash bench/run.sh [--runs N] [--long]      (--long adds a 10-minute drift run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BENCH_BUILD_DIR:-$root/build-release}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target kalmora_bench

source "$root/scripts/headless.sh"
kalmora_start_display "$build/tests/kalmora_xclient"
kalmora_start_jack
kalmora_fresh_home

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/ {print $2}') GiB"
echo "JACK: dummy driver, 48000 Hz, 1024-frame periods"
"$build/bench/kalmora_bench" "$@" 2> /dev/null
