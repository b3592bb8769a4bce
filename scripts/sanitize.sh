#!/usr/bin/env bash
# Builds Kalmora and its tests with sanitizers in a folder of their own and runs the tests, each
# on a virtual display and headless sound servers of its own:
#   bash scripts/sanitize.sh            AddressSanitizer + UndefinedBehaviorSanitizer (and
#                                       LeakSanitizer), the whole suite, the real program included
#   bash scripts/sanitize.sh thread     ThreadSanitizer, the tests labelled audio (the alarm's
#                                       audio chain in process, its stress and fault tests)
# With --build-only after the mode, it stops once everything is built; other arguments after
# the mode go to ctest (-L bells, -LE alone, ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-address}
shift || true
build_only=0
if [ "${1:-}" = --build-only ]; then
    build_only=1
    shift
fi

case "$mode" in
    address) flags="address,undefined"; build="$root/build-asan"; tests=() ;;
    thread)  flags="thread"; build="$root/build-tsan"; tests=(-L audio) ;;
    *) echo "usage: sanitize.sh [address|thread]" >&2; exit 2 ;;
esac

bash "$root/scripts/install-deps.sh" test
# Line tables are all a report needs (-g1), and they build faster than full debug information.
source "$root/scripts/build-folder.sh"
kalmora_configure "$build" -DCMAKE_BUILD_TYPE=Debug -DKALMORA_SANITIZE="$flags" -DKALMORA_BENCH=OFF \
      -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build "$build" --parallel "$(nproc)"
[ "$build_only" -eq 0 ] || exit 0

source "$root/scripts/headless.sh"
kalmora_fresh_home

# A report fails the test that caused it: sanitizers make the process exit non-zero.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/scripts/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

run_tests() {
    kalmora_ctest "$build" "$@" "${ctest_arguments[@]}"
}
ctest_arguments=("$@")

if [ "$mode" = thread ]; then
    run_tests "${tests[@]}"
    exit
fi

# The real program's bell on JACK; on PipeWire through ALSA only where outputs come and go
# fastest, the ALSA device opened and closed again and again. The rest of the PipeWire and
# PulseAudio runs are left to the debug suite.
run_tests -E '/(PipeWire|PulseAudio)$' && status=0 || status=1
run_tests -R 'AFlappingServer.*/PipeWire$' || status=1
exit $status
