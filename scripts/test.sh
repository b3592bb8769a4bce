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

# The tests mostly wait on real time (sittings, servers coming back), so more of them run at
# once than there are cores; tests/resources.json bounds the JACK servers.
ctest --test-dir "$build" --output-on-failure --parallel $(( $(nproc) * 2 )) \
      --resource-spec-file "$root/tests/resources.json" "$@"
