#!/usr/bin/env bash
# Builds Kalmora in release mode and measures it on a virtual display beside KDE's KTimer, a
# generic countdown timer doing the same job: alarm timing and start-up on a headless JACK
# server, then what each costs while a person sits, per thread, on JACK, PipeWire and
# PulseAudio; and how long the Journal window takes to open on twenty years of sittings.
#   bash bench/run.sh [--runs N] [--seconds S] [--long]
#     --runs      timing and start-up runs (5)
#     --seconds   length of each cost window (30)
#     --long      adds a 10-minute sitting for drift
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BENCH_BUILD_DIR:-$root/build-release}"

# The peer, KTimer, is the benchmark's own dependency, not the program's.
bash "$root/scripts/install-deps.sh" test ktimer

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target kalmora_bench kalmora_journal_bench

source "$root/scripts/headless.sh"
kalmora_start_display "$build/tools/kalmora_xclient"
kalmora_start_jack
kalmora_fresh_home

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/ {print $2}') GiB"
echo "JACK: dummy driver, 48000 Hz, 1024-frame periods; KTimer $(dpkg-query -W -f='${Version}' ktimer)"
"$build/bench/kalmora_bench" "$@" 2> /dev/null
"$build/bench/kalmora_journal_bench" 2> /dev/null

# The same costs on a PipeWire session (a null sink that keeps time), reached through ALSA's
# "default" as on most desktops.
session=$(mktemp -d)
pulse=$(mktemp -d)
# (headless.sh's own clean-up runs after this one)
trap 'bash "$root/scripts/pipewire-session.sh" stop "$session" > /dev/null 2>&1 || true
      bash "$root/scripts/pulseaudio-session.sh" stop "$pulse" > /dev/null 2>&1 || true
      rm -rf "$session" "$pulse"; kalmora_headless_stop' EXIT
bash "$root/scripts/pipewire-session.sh" start "$session"
echo "PipeWire $(pipewire --version | awk '/libpipewire/ {print $NF; exit}'), a null sink"
"$build/bench/kalmora_bench" --pipewire "$session" "$@" 2> /dev/null
bash "$root/scripts/pipewire-session.sh" stop "$session"

# And on PulseAudio, as Xfce, KDE, MATE, Cinnamon and LXQt run it on Debian 12: a daemon with a
# null sink, reached through ALSA's pulse plugin.
bash "$root/scripts/pulseaudio-session.sh" start "$pulse"
echo "PulseAudio $(PULSE_SERVER="unix:$pulse/native" pactl info | awk -F': ' '/Server Version/ {print $2}'), a null sink"
"$build/bench/kalmora_bench" --pulseaudio "$pulse" "$@" 2> /dev/null
