#!/usr/bin/env bash
# Installs what is missing, builds Kalmora and its tests, and runs every test, each in a fresh
# HOME on a virtual display and headless sound servers of its own, side by side. Exits
# non-zero on any failure. Arguments go to ctest (-R NAME, -L bells, ...); with --build-only
# first, it stops once everything is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BUILD_DIR:-$root/build}"
build_only=0
if [ "${1:-}" = --build-only ]; then
    build_only=1
    shift
fi

bash "$root/scripts/install-deps.sh" test
source "$root/scripts/build-folder.sh"
kalmora_configure "$build" -DCMAKE_BUILD_TYPE=Debug -DKALMORA_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"
[ "$build_only" -eq 0 ] || exit 0

source "$root/scripts/headless.sh"
kalmora_fresh_home

kalmora_ctest "$build" "$@"
