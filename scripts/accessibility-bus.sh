# Sourced: a private session bus with the accessibility bus's launcher on it, as a desktop
# has, for the accessibility tests and the benchmark.
#   kalmora_start_accessibility_bus DIR [on|off]   sets DBUS_SESSION_BUS_ADDRESS; "on" (the
#                                                   default) switches accessibility on
#   kalmora_stop_accessibility_bus                  the launcher, its bus and the registry

source "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"

kalmora_accessibility_launcher=""
kalmora_accessibility_bus_pid=""

kalmora_start_accessibility_bus() {
    local dir=$1 switch=${2:-on}

    # The launcher is started here, not by the bus.
    kalmora_private_bus_conf "unix:path=$dir/bus" > "$dir/bus.conf"
    dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid > "$dir/bus.pid" || return 1
    kalmora_accessibility_bus_pid=$(cat "$dir/bus.pid")
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"

    # The launcher keeps the switch in GSettings; in memory here, as no dconf runs. It runs in
    # a process group of its own with the accessibility bus and the registry it starts.
    GSETTINGS_BACKEND=memory setsid /usr/libexec/at-spi-bus-launcher --launch-immediately \
        > "$dir/launcher.log" 2>&1 &
    kalmora_accessibility_launcher=$!

    local value=true
    [ "$switch" = off ] && value=false
    for _ in $(seq 100); do
        if dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
               string:org.a11y.Status string:IsEnabled "variant:boolean:$value" > /dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done

    echo "the accessibility bus launcher did not start:"; cat "$dir/launcher.log"
    return 1
}

kalmora_stop_accessibility_bus() {
    [ -n "$kalmora_accessibility_launcher" ] && kill -- "-$kalmora_accessibility_launcher" 2>/dev/null
    [ -n "$kalmora_accessibility_bus_pid" ] && kill "$kalmora_accessibility_bus_pid" 2>/dev/null
    kalmora_accessibility_launcher="" kalmora_accessibility_bus_pid=""
}
