#!/usr/bin/env bash
# Kalmora as a screen reader finds it: a private session bus with the accessibility bus's
# launcher on it and accessibility switched on, the registry on the accessibility bus, and the
# tests in AccessibilityTest.py reading and driving the real program through pyatspi.
#   accessibility_test.sh PROGRAM SOURCE_DIR XCLIENT
set -uo pipefail
program=$1 source=$2 xclient=$3
scratch=$(mktemp -d)
launcher=""

own_machine=""
if [ -z "${KALMORA_TEST_DISPLAY:-}" ] || [ -z "${KALMORA_TEST_JACK:-}" ]; then
    source "$source/scripts/headless.sh"
    kalmora_start_display "$xclient" > /dev/null || exit 1
    kalmora_start_jack || exit 1
    own_machine=1
fi

cleanup() {
    # The launcher, the accessibility bus it started and the registry that bus started.
    [ -n "$launcher" ] && kill -- "-$launcher" 2>/dev/null
    [ -f "$scratch/bus.pid" ] && kill "$(cat "$scratch/bus.pid")" 2>/dev/null
    rm -rf "$scratch"
    [ -n "$own_machine" ] && kalmora_headless_stop
}
trap cleanup EXIT

# A session bus that starts no service of the machine's: the launcher is started here.
cat > "$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$scratch/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$scratch/bus.conf" --fork --print-pid > "$scratch/bus.pid" || exit 1
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/bus"

# The launcher keeps the switch in GSettings; in memory here, as no dconf runs.
GSETTINGS_BACKEND=memory setsid /usr/libexec/at-spi-bus-launcher --launch-immediately \
    > "$scratch/launcher.log" 2>&1 &
launcher=$!

switched_on=""
for _ in $(seq 100); do
    if dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
           string:org.a11y.Status string:IsEnabled variant:boolean:true > /dev/null 2>&1; then
        switched_on=1
        break
    fi
    sleep 0.1
done
if [ -z "$switched_on" ]; then
    echo "the accessibility bus launcher did not start:"; cat "$scratch/launcher.log"
    exit 1
fi

# Debian's pyatspi belongs to Debian's own interpreter; it warns of its own deprecated calls.
cd "$source/tests/access" && KALMORA_PROGRAM="$program" PYTHONWARNINGS=ignore::DeprecationWarning \
    /usr/bin/python3 -m unittest -v AccessibilityTest
