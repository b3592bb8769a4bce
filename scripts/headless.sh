# Sourced by the run and test scripts: starts what Kalmora needs on a machine without a
# desktop, and stops it again when the calling shell exits.

kalmora_headless_dir=$(mktemp -d /tmp/kalmora-headless.XXXXXX)
kalmora_headless_pids=()

kalmora_headless_stop() {
    local pid
    for pid in "${kalmora_headless_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${kalmora_headless_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$kalmora_headless_dir"
}
trap kalmora_headless_stop EXIT

# A virtual display on the first free number, which Xvfb takes itself and writes down once it
# accepts clients (nothing to race with). -noreset keeps the atoms below alive when the last
# client disconnects. Needs the path of the built xclient tool.
kalmora_start_display() {
    local xclient=$1 number="$kalmora_headless_dir/display"
    : > "$number"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3> "$number" > "$kalmora_headless_dir/xvfb.log" 2>&1 &
    kalmora_headless_pids+=($!)
    for _ in $(seq 100); do
        grep -q . "$number" && break
        sleep 0.1
    done
    if ! grep -q . "$number"; then
        echo "headless: Xvfb did not start" >&2
        cat "$kalmora_headless_dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -1 "$number")"
    # The tests use this display rather than start one of their own.
    export KALMORA_TEST_DISPLAY=1

    # Without a window manager nobody creates these; JUCE only uses them if they exist
    # before it starts, and needs them to receive the close request.
    "$xclient" intern
}

# A headless JACK server under a name of our own (a server the user runs is left alone). It
# keeps real time, so captured sound shows when it was played.
kalmora_start_jack() {
    export JACK_DEFAULT_SERVER="kalmora-$$"
    export JACK_NO_AUDIO_RESERVATION=1
    export KALMORA_TEST_JACK=1

    # ALSA without a single device, so JACK is what the program finds: with pipewire-alsa
    # installed, ALSA would offer a "default" that goes to PipeWire. The PipeWire tests give
    # the program their session's own ALSA configuration instead.
    : > "$kalmora_headless_dir/no-devices.alsa.conf"
    export ALSA_CONFIG_PATH="$kalmora_headless_dir/no-devices.alsa.conf"

    jackd --no-realtime -d dummy -r 48000 -p 1024 > "$kalmora_headless_dir/jackd.log" 2>&1 &
    kalmora_headless_pids+=($!)
    if ! jack_wait --wait --timeout 10 > /dev/null 2>&1; then
        echo "headless: jackd did not start" >&2
        cat "$kalmora_headless_dir/jackd.log" >&2
        return 1
    fi
}

# A fresh HOME, so no real settings file is touched, and no desktop buses, so no sitting in a
# test asks the real logind or portal to keep the machine awake (the sleep tests bring buses
# of their own).
kalmora_fresh_home() {
    export HOME="$kalmora_headless_dir/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    mkdir -p "$HOME"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$kalmora_headless_dir/no-session-bus"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$kalmora_headless_dir/no-system-bus"
}
