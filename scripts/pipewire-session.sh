#!/usr/bin/env bash
# A headless PipeWire session in a folder of its own: a private runtime folder and session bus,
# PipeWire with a null sink that keeps real time, and WirePlumber, which makes that sink the
# default, so ALSA's "default" (pipewire-alsa) plays into it. A desktop's own PipeWire is left
# alone. The tests stop and start the server to see the program through a restart.
#
#   pipewire-session.sh start DIR          the bus, the server and the session manager
#   pipewire-session.sh stop-server DIR    the server and the session manager only, as a crash would
#   pipewire-session.sh start-server DIR   them again
#   pipewire-session.sh stop DIR           everything
#
# A program plays into it with XDG_RUNTIME_DIR=DIR/runtime and ALSA_CONFIG_PATH=DIR/alsa.conf,
# an ALSA configuration whose only device is "default", this session's PipeWire: whatever the
# machine's own ALSA configuration says. Its sink is named kalmora-sink.
set -euo pipefail
command=${1:?usage: pipewire-session.sh start|stop|start-server|stop-server DIR}
dir=${2:?usage: pipewire-session.sh start|stop|start-server|stop-server DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

source "$(dirname "$0")/private-bus.sh"

export XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/runtime/bus"
# Quiet, and no real-time module asking for privileges the machine may not give.
export PIPEWIRE_DEBUG=1 WIREPLUMBER_DEBUG=1

# Whether a process still runs: these are nobody's children once this script has exited, so
# one that ended can linger as a zombie until it is reaped.
alive() {
    local state
    state=$(cut -d ')' -f 2 "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 2) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

stop_pid() {
    local file="$dir/$1.pid" pid
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    rm -f "$file"
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        alive "$pid" || return 0
        sleep 0.02
    done
    kill -KILL "$pid" 2>/dev/null || true
}

start_server() {
    pipewire > "$dir/pipewire.log" 2>&1 &
    echo $! > "$dir/pipewire.pid"
    for _ in $(seq 100); do
        [ -S "$dir/runtime/pipewire-0" ] && break
        sleep 0.05
    done
    wireplumber > "$dir/wireplumber.log" 2>&1 &
    echo $! > "$dir/wireplumber.pid"
    # Ready once the session manager has made the sink the default.
    for _ in $(seq 100); do
        if wpctl inspect @DEFAULT_AUDIO_SINK@ 2>/dev/null | grep -q 'node.name = "kalmora-sink"'; then
            return 0
        fi
        sleep 0.05
    done
    echo "pipewire-session: the sink did not come up" >&2
    tail -n 20 "$dir/pipewire.log" "$dir/wireplumber.log" >&2
    return 1
}

stop_server() {
    stop_pid wireplumber
    stop_pid pipewire
    # A server that crashed leaves its socket behind; the next one takes its place.
    rm -f "$dir/runtime/pipewire-0" "$dir/runtime/pipewire-0.lock"
}

case "$command" in
    start)
        mkdir -p "$dir/runtime" "$dir/config/pipewire/pipewire.conf.d"
        chmod 700 "$dir/runtime"
        cat > "$dir/config/pipewire/pipewire.conf.d/kalmora-sink.conf" <<'CONF'
context.objects = [
    { factory = adapter
      args = {
          factory.name     = support.null-audio-sink
          node.name        = "kalmora-sink"
          node.description = "Kalmora test sink"
          media.class      = "Audio/Sink"
          audio.position   = [ FL FR ]
          audio.rate       = 48000
          object.linger    = true
          priority.driver  = 30000
          priority.session = 30000
      }
    }
]
CONF
        # The session manager watches no device of the machine's (sound cards, cameras,
        # Bluetooth): the null sink is the session's only one. WirePlumber 0.4 reads the Lua
        # files, 0.5 the profile.
        mkdir -p "$dir/config/wireplumber/main.lua.d" "$dir/config/wireplumber/bluetooth.lua.d" \
                 "$dir/config/wireplumber/wireplumber.conf.d"
        cat > "$dir/config/wireplumber/main.lua.d/60-kalmora-no-devices.lua" <<'CONF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
CONF
        echo "bluez_monitor.enabled = false" > "$dir/config/wireplumber/bluetooth.lua.d/60-kalmora-no-devices.lua"
        cat > "$dir/config/wireplumber/wireplumber.conf.d/60-kalmora-no-devices.conf" <<'CONF'
wireplumber.profiles = {
    main = {
        monitor.alsa = disabled
        monitor.alsa-midi = disabled
        monitor.v4l2 = disabled
        monitor.libcamera = disabled
        monitor.bluez = disabled
        monitor.bluez-midi = disabled
    }
}
CONF
        # A bus that starts no service of the machine's (a portal WirePlumber asks for, say).
        kalmora_private_bus_conf "$DBUS_SESSION_BUS_ADDRESS" > "$dir/bus.conf"
        # pipewire-alsa's plugin, found by its type's name in ALSA's plugin folder; the server
        # is the one in XDG_RUNTIME_DIR.
        # Where pipewire-alsa is not installed (it would replace PulseAudio), its plugin was
        # unpacked for the tests alone and is named here by its path.
        : > "$dir/alsa.conf"
        unpacked=$(find "$(dirname "$0")/../.test-packages/pipewire-alsa" -name libasound_module_pcm_pipewire.so 2>/dev/null | head -n 1)
        if [ -n "$unpacked" ]; then
            plugins=$(cd "$(dirname "$unpacked")" && pwd)
            cat >> "$dir/alsa.conf" <<CONF
pcm_type.pipewire { lib "$plugins/libasound_module_pcm_pipewire.so" }
ctl_type.pipewire { lib "$plugins/libasound_module_ctl_pipewire.so" }
CONF
        fi
        cat >> "$dir/alsa.conf" <<'CONF'
pcm.!default {
    type pipewire
    playback_node "-1"
    capture_node "-1"
    hint {
        show on
        description "The test session's PipeWire"
    }
}

ctl.!default {
    type pipewire
}
CONF
        dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid > "$dir/dbus.pid"
        start_server
        ;;
    start-server) start_server ;;
    stop-server)  stop_server ;;
    stop)
        stop_server
        stop_pid dbus
        ;;
    *) echo "pipewire-session.sh: unknown command $command" >&2; exit 2 ;;
esac
