#!/usr/bin/env bash
# Kalmora as a screen reader finds it: a private session bus with the accessibility bus's
# launcher on it and accessibility switched on, the registry on the accessibility bus, the
# tests in AccessibilityTest.py reading and driving the real program through pyatspi, and
# OrcaTest.py listening to what Orca itself would say.
#   accessibility_test.sh PROGRAM SOURCE_DIR XCLIENT
set -uo pipefail
program=$1 source=$2 xclient=$3
scratch=$(mktemp -d)

# A home and runtime folder of the test's own: the accessibility bus puts its socket in the
# runtime folder, where a desktop's own accessibility bus has its one.
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

own_machine=""
if [ -z "${KALMORA_TEST_DISPLAY:-}" ] || [ -z "${KALMORA_TEST_JACK:-}" ]; then
    source "$source/scripts/headless.sh"
    kalmora_start_display "$xclient" > /dev/null || exit 1
    kalmora_start_jack || exit 1
    own_machine=1
fi

source "$source/scripts/accessibility-bus.sh"
system_bus=""
trap 'kalmora_stop_accessibility_bus; [ -n "$system_bus" ] && kill "$system_bus"; rm -rf "$scratch";
      [ -n "$own_machine" ] && kalmora_headless_stop' EXIT
kalmora_start_accessibility_bus "$scratch" on || exit 1

# An empty system bus of its own: the sittings started here take no inhibitor of the machine's.
kalmora_private_bus_conf "unix:path=$scratch/system" > "$scratch/system.conf"
system_bus=$(dbus-daemon --config-file="$scratch/system.conf" --fork --print-pid) || exit 1
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/system"

# Debian's pyatspi belongs to Debian's own interpreter; it warns of its own deprecated calls.
cd "$source/tests/access" && KALMORA_PROGRAM="$program" PYTHONWARNINGS=ignore::DeprecationWarning \
    /usr/bin/python3 -m unittest -v AccessibilityTest OrcaTest
