#!/usr/bin/env bash
# What Kalmora costs while it counts a meditation, on a virtual display with a headless JACK
# server, in three desktops taken in turn, round after round:
#   no bus      no session bus at all (as in the tests)
#   off         a session bus with the accessibility bus's launcher, accessibility off (a
#               desktop without a screen reader)
#   reader      accessibility on and a screen reader's stand-in (bench/atspi_listener.py)
#               that reads the windows and then listens to every event
#   orca        accessibility on and Orca itself, speaking into its log instead of aloud
#               (left out where Orca is not installed or this user's own Orca runs)
# Prints each window's processor time as a share of a core, the program's context switches a
# second, and the events the reader heard (for Orca: what it spoke while the window ran).
#   bash bench/accessibility.sh [SECONDS] [ROUNDS]      (30 s, 3 rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BENCH_BUILD_DIR:-$root/build-release}"
seconds=${1:-30}
rounds=${2:-3}

bash "$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target Kalmora kalmora_xclient

source "$root/scripts/headless.sh"
source "$root/scripts/accessibility-bus.sh"
kalmora_start_display "$build/tools/kalmora_xclient" > /dev/null
kalmora_start_jack
kalmora_fresh_home
no_bus=$DBUS_SESSION_BUS_ADDRESS
scratch=$(mktemp -d)
trap 'kalmora_stop_accessibility_bus; rm -rf "$scratch"; kalmora_headless_stop' EXIT

# Processor time of the whole process, in clock ticks, and its threads' context switches.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'; }

one_window() { # case
    local case=$1 home="$scratch/home-$1"
    rm -rf "$home" && mkdir -p "$home/.Kalmora"
    cat > "$home/.Kalmora/Kalmora.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="preMinutesSlider" val="0"/><VALUE name="preSecondsSlider" val="1"/><VALUE name="hoursSlider" val="0"/><VALUE name="minutesSlider" val="20"/><VALUE name="secondsSlider" val="0"/></PROPERTIES>
XML
    case $case in
        "no bus") export DBUS_SESSION_BUS_ADDRESS=$no_bus ;;
        off)      kalmora_start_accessibility_bus "$scratch" off ;;
        reader|orca) kalmora_start_accessibility_bus "$scratch" on ;;
    esac

    # A person's reader runs before the program starts.
    local orca=""
    if [ "$case" = orca ]; then
        mkdir -p "$home/orca-prefs"
        HOME=$home GSETTINGS_BACKEND=memory /usr/bin/python3 "$root/tests/access/run_orca.py" \
            --user-prefs "$home/orca-prefs" --debug-file "$scratch/orca.log" \
            --disable braille --disable main-window --disable splash-window > /dev/null 2>&1 &
        orca=$!
        sleep 5
    fi

    (cd "$root/resources" && HOME=$home exec "$build/kalmora" > /dev/null 2>&1) &
    local pid=$! listener=""
    local window
    window=$(xdotool search --sync --all --pid "$pid" --name '^Kalmora$' | head -1)
    sleep 2
    if [ "$case" = reader ]; then
        /usr/bin/python3 "$root/bench/atspi_listener.py" $((seconds + 6)) > "$scratch/heard" 2> /dev/null &
        listener=$!
        sleep 2
    fi

    # The start/stop button fills the upper part of the window; the pointer then leaves it.
    xdotool mousemove --window "$window" 300 100 click 1 mousemove 0 0
    sleep 3
    local t0 s0 t1 s1
    local spoken0=0
    [ -n "$orca" ] && spoken0=$(grep -c "SPEECH OUTPUT" "$scratch/orca.log" || true)
    t0=$(ticks "$pid") s0=$(switches "$pid")
    sleep "$seconds"
    t1=$(ticks "$pid") s1=$(switches "$pid")

    local heard="-"
    if [ -n "$listener" ]; then
        wait "$listener" || true
        heard=$(cat "$scratch/heard")
    fi
    if [ -n "$orca" ]; then
        heard="$(( $(grep -c "SPEECH OUTPUT" "$scratch/orca.log" || true) - spoken0 )) utterances"
        # Orca may not leave when asked: killed after ten seconds, as a session does.
        kill "$orca" 2> /dev/null || true
        for _ in $(seq 100); do kill -0 "$orca" 2> /dev/null || break; sleep 0.1; done
        kill -9 "$orca" 2> /dev/null || true
        wait "$orca" 2> /dev/null || true
        rm -f "$scratch/orca.log"
    fi
    kill "$pid"; wait "$pid" 2> /dev/null || true
    kalmora_stop_accessibility_bus
    sleep 1

    awk -v c="$case" -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v w=$((s1 - s0)) -v h="$heard" \
        'BEGIN { printf "%-8s %7.3f %% of a core %8.1f switches/s   events heard: %s\n", c, 100 * t / hz / s, w / s, h }'
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); counting a 20-minute meditation, $seconds s a window"
for ((round = 1; round <= rounds; round++)); do
    echo "round $round"
    for case in "no bus" off reader orca; do
        if [ "$case" = orca ] && { ! command -v orca > /dev/null || pgrep -u "$(id -u)" -x orca > /dev/null; }; then
            continue
        fi
        one_window "$case"
    done
done
