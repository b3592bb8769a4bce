#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while, starting from the seeds:
#   bash fuzz/run.sh [SECONDS_EACH [HARNESS...]]     (default 600 s, harnesses settings and sound)
# A crash is written to fuzz/crashes/<harness>/; keep it there and the ordinary tests replay it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
harnesses=("${@:-settings sound}")
build="$root/build-fuzz"

bash "$root/scripts/install-deps.sh" test
if ! command -v clang++ > /dev/null || ! dpkg-query -W libclang-rt-14-dev > /dev/null 2>&1; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKALMORA_FUZZ=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target kalmora_fuzz_settings kalmora_fuzz_sound

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for harness in ${harnesses[*]}; do
    work=$(mktemp -d)
    cp "$root/fuzz/corpus/$harness"/* "$work/"
    mkdir -p "$root/fuzz/crashes/$harness"
    echo "== $harness, $seconds s"
    "$build/fuzz/kalmora_fuzz_$harness" -max_total_time="$seconds" -max_len=65536 -timeout=60 -report_slow_units=60 -rss_limit_mb=2048 \
        -artifact_prefix="$root/fuzz/crashes/$harness/" -print_final_stats=1 "$work" 2>&1 \
        | grep -E "stat::|Done|ERROR|SUMMARY|crash-|timeout-|oom-" || true
    rm -rf "$work"
done
