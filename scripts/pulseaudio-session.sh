#!/usr/bin/env bash
# A headless PulseAudio in a folder of its own: a private daemon with a null sink that keeps
# real time, on a socket of its own, reached through ALSA's "default" (the pulse plugin) as on
# the desktops that run PulseAudio. A desktop's own PulseAudio is left alone. The tests stop
# and start the daemon to see the program through a crash.
#
#   pulseaudio-session.sh start DIR          the daemon
#   pulseaudio-session.sh stop-server DIR    the daemon killed, as a crash would
#   pulseaudio-session.sh start-server DIR   it again
#   pulseaudio-session.sh stop DIR           everything
#
# A program plays into it with PULSE_SERVER=unix:DIR/native and ALSA_CONFIG_PATH=DIR/alsa.conf,
# an ALSA configuration whose only device is "default", this daemon. Its sink is kalmora-sink.
set -euo pipefail
command=${1:?usage: pulseaudio-session.sh start|stop|start-server|stop-server DIR}
dir=${2:?usage: pulseaudio-session.sh start|stop|start-server|stop-server DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
scripts=$(cd "$(dirname "$0")" && pwd)

# Nothing of the machine's: no desktop bus, no state or cookie of the person's.
export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" HOME="$dir/home"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/no-bus"
export PULSE_SERVER="unix:$dir/native"

# The machine's pulseaudio, or the one unpacked for the tests where the machine runs PipeWire.
daemon=pulseaudio
modules=()
unpacked="$scripts/../.test-packages/pulseaudio"
if ! command -v pulseaudio > /dev/null && [ -x "$unpacked/usr/bin/pulseaudio" ]; then
    unpacked=$(cd "$unpacked" && pwd)
    daemon="$unpacked/usr/bin/pulseaudio"
    core=$(dirname "$(find "$unpacked/usr/lib" -name 'libpulsecore-*.so' | head -n 1)")
    # The modules share libraries of their own that sit beside them (libprotocol-native.so).
    module_dir=$(dirname "$(find "$unpacked/usr/lib" -name module-null-sink.so | head -n 1)")
    export LD_LIBRARY_PATH="$core:$module_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    modules=("--dl-search-path=$module_dir")
fi

alive() {
    local state
    state=$(cut -d ')' -f 2 "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 2) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

start_server() {
    rm -f "$dir/native"
    # -n: no default script, only the sink and the socket; never exits on its own. Without
    # real-time priority, as a person's daemon runs where RealtimeKit is missing or refuses.
    "$daemon" -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --log-target=stderr \
        --realtime=no --high-priority=no \
        --disable-shm=no "${modules[@]}" \
        -L "module-null-sink sink_name=kalmora-sink rate=48000 channels=2 sink_properties=device.description=Kalmora-test-sink" \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        > "$dir/pulseaudio.log" 2>&1 &
    echo $! > "$dir/pulseaudio.pid"
    for _ in $(seq 200); do
        if [ -S "$dir/native" ] && pactl info > /dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    echo "pulseaudio-session: the daemon did not come up" >&2
    tail -n 20 "$dir/pulseaudio.log" >&2
    return 1
}

stop_server() {
    local file="$dir/pulseaudio.pid" pid
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    rm -f "$file"
    kill -KILL "$pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
        alive "$pid" || break
        sleep 0.02
    done
    rm -f "$dir/native"
}

case "$command" in
    start)
        mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
        chmod 700 "$dir/runtime"
        # The pulse plugin of libasound2-plugins, found by its type's name in ALSA's plugin folder.
        cat > "$dir/alsa.conf" <<CONF
pcm.!default {
    type pulse
    server "unix:$dir/native"
    hint {
        show on
        description "The test session's PulseAudio"
    }
}

ctl.!default {
    type pulse
    server "unix:$dir/native"
}
CONF
        start_server
        ;;
    start-server) start_server ;;
    stop-server)  stop_server ;;
    stop)         stop_server ;;
    *) echo "pulseaudio-session.sh: unknown command $command" >&2; exit 2 ;;
esac
