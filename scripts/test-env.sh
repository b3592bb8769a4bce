# Sourced by the test and run scripts: starts what the program needs on a headless machine and
# stops it again when the calling shell exits.
#   a virtual display (Xvfb, kept with -noreset so the atoms below survive between clients),
#   the window-manager atoms JUCE only uses if they exist before it starts,
#   a headless JACK server that keeps real time (ALSA's null device does not),
#   a fresh HOME, so no real settings file is touched.
# Needs: $KALMORA_XCLIENT, the path of the built xclient tool.

kalmora_env_dir=$(mktemp -d /tmp/kalmora-env.XXXXXX)
kalmora_env_pids=()

kalmora_env_stop() {
    local pid
    for pid in "${kalmora_env_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${kalmora_env_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$kalmora_env_dir"
}
trap kalmora_env_stop EXIT

# The first free display number from 90 up.
kalmora_display=90
while [ -e "/tmp/.X${kalmora_display}-lock" ] || [ -e "/tmp/.X11-unix/X${kalmora_display}" ]; do
    kalmora_display=$((kalmora_display + 1))
done
export DISPLAY=":${kalmora_display}"

Xvfb "$DISPLAY" -screen 0 1280x800x24 -noreset -nolisten tcp > "$kalmora_env_dir/xvfb.log" 2>&1 &
kalmora_env_pids+=($!)
for _ in $(seq 100); do
    xdpyinfo > /dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo > /dev/null 2>&1 || { echo "test-env: Xvfb did not start" >&2; cat "$kalmora_env_dir/xvfb.log" >&2; exit 1; }
"$KALMORA_XCLIENT" intern

export HOME="$kalmora_env_dir/home"
mkdir -p "$HOME"

# A server of our own name, so a JACK server the user runs is left alone.
export JACK_DEFAULT_SERVER="kalmora-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 1024 > "$kalmora_env_dir/jackd.log" 2>&1 &
kalmora_env_pids+=($!)
jack_wait --wait --timeout 10 > /dev/null 2>&1 || { echo "test-env: jackd did not start" >&2; cat "$kalmora_env_dir/jackd.log" >&2; exit 1; }
