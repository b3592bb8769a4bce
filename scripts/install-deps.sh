#!/usr/bin/env bash
# Installs what Kalmora needs on Debian 12 or 13, and never removes a package: a person's desktop is
# not ours. Idempotent: when everything is present it only asks dpkg and returns within seconds.
#
#   install-deps.sh run [PACKAGE...]     building and running; with no display, also what the
#                                        headless start uses (a virtual display, a JACK server)
#   install-deps.sh test [PACKAGE...]    the above and everything the tests use
#
# Kalmora plays through whatever the machine has, so the run step leaves the sound set-up
# alone. The tests' PipeWire ALSA plugin and PulseAudio daemon are the two test pieces that
# would change it (each makes itself ALSA's default, and Debian 12 lets only one of them be
# installed: pipewire-alsa conflicts with pulseaudio). Where the machine does not have one,
# its package is unpacked into .test-packages/ instead, for the tests' own sessions only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-test}
shift || true

run_packages=(
    # toolchain
    cmake make ninja-build g++ pkgconf ccache
    # applies our fixes to a copy of the JUCE modules at configure time
    patch
    # JUCE 7 with its CMake config; pulls the X11, ALSA, freetype, png, jpeg, FLAC and Vorbis headers
    juce-modules-source
    # JACK headers for JUCE's JACK device (the library only: a server is the desktop's affair)
    libjack-jackd2-dev
    # decoding of .mp3, .mp4 and .mov alarm files
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    # sd-bus, to keep the computer awake during a sitting and to speak to screen readers
    libsystemd-dev
    # GSettings, for GNOME's do-not-disturb while sitting
    libglib2.0-dev
    # without a font JUCE draws no text at all; Japanese and Chinese need fonts with their
    # characters and Latin beside them
    fonts-dejavu-core fonts-ipafont-gothic fonts-wqy-microhei
    # the translations: xgettext writes po/kalmora.pot, msgfmt compiles po/*.po and translates the
    # desktop entry and the AppStream metadata
    gettext
)

# A machine without a display: the run script starts a virtual one, a JACK server to play
# into, and takes a screenshot.
headless_packages=(xvfb x11-utils xdotool imagemagick jackd2)
# Debian 13 moved JACK's example clients, which the headless start and the tests use
# (jack_wait, jack_lsp), out of jackd2 into a package of their own.
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID%%.*}")
if [ "${release:-0}" -ge 13 ] 2>/dev/null; then
    headless_packages+=(jack-example-tools)
fi

test_packages=(
    "${headless_packages[@]}"
    # GoogleTest, sound fixtures
    libgtest-dev sox ffmpeg
    # a PipeWire session for the tests, reached through ALSA as on most desktops
    pipewire pipewire-bin wireplumber dbus-daemon
    # a PulseAudio session's ALSA plugin and its tools (pactl, parec)
    libasound2-plugins pulseaudio-utils
    # private buses with a mock logind and portal for the sleep tests, and the GTK portal that
    # most desktops install, which answers with nothing behind it outside GNOME
    dbus-bin python3-dbusmock xdg-desktop-portal xdg-desktop-portal-gtk
    # notifications quiet while sitting: GNOME's settings store with its schemas and tools,
    # Xfce's settings daemon with its tool (whose library Debian 13 only recommends), and the
    # notification servers of Xfce, MATE and tiling desktops, which the tests run for real, and
    # Cinnamon's schemas, whose server is Cinnamon itself
    dconf-service dconf-gsettings-backend dconf-cli gsettings-desktop-schemas cinnamon-desktop-data libglib2.0-bin xfconf libxfconf-0-3
    xfce4-notifyd mate-notification-daemon dunst
    # systemd-analyze, which checks the reminder's timer and service as systemd reads them (a
    # minimal Debian 12 has no systemd at all)
    systemd
    # screen reader tests: the accessibility bus and registry, read through pyatspi, and the
    # screen reader itself, whose debug log says what it would speak
    at-spi2-core python3-pyatspi orca
    # packaging: the .deb's dependencies, checks of the desktop and AppStream files and of the package
    dpkg-dev desktop-file-utils appstream lintian
    # the journal's tests work out days in several time zones, and read and write dates in
    # several languages' forms (locales they compile with localedef)
    tzdata locales
    # the desktop's scale as desktops set it: an XSETTINGS daemon, the X resource database
    # (xrdb), and a Wayland compositor with XWayland
    xsettingsd x11-xserver-utils weston xwayland
    # where a test hangs, the stacks of its threads before its time-out
    gdb
)


# Test pieces used from the machine where it has them, otherwise unpacked for the tests alone.
unpacked_packages=(pipewire-alsa pulseaudio)
unpack_dir="$root/.test-packages"

case "$mode" in
    run)
        wanted=("${run_packages[@]}")
        if [ -z "${DISPLAY:-}" ] || ! { command -v xdpyinfo > /dev/null && xdpyinfo > /dev/null 2>&1; }; then
            wanted+=("${headless_packages[@]}")
        fi
        ;;
    test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: install-deps.sh run|test [PACKAGE...]" >&2; exit 2 ;;
esac
wanted+=("$@")

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

as_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: run as root to install them (or install them yourself)" >&2
        exit 1
    fi
}

apt_updated=0
apt_update() {
    if [ "$apt_updated" -eq 0 ]; then
        apt-get update -qq
        apt_updated=1
    fi
}

# The packages apt would remove to install these: none may go.
removals() {
    apt-get install -s -qq --no-install-recommends "$@" 2>/dev/null | awk '/^Remv / {print $2}'
}

install_packages() {
    local missing=() p
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "install-deps: installing ${missing[*]}"
    as_root
    export DEBIAN_FRONTEND=noninteractive
    # jackd2 asks about real-time priority; the answer does not matter here
    echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
    apt_update

    local removed
    removed=$(removals "${missing[@]}" | tr '\n' ' ')
    if [ -n "$removed" ]; then
        echo "install-deps: stopped: installing ${missing[*]} would remove ${removed}(they conflict); nothing was changed, as these scripts never remove a package" >&2
        exit 1
    fi
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# A package the machine lacks, unpacked into .test-packages/PACKAGE, with the libraries it
# needs installed (they change nothing of the sound set-up).
unpack_for_tests() {
    local package=$1 target="$unpack_dir/$1" version
    # The version apt would install now, as the libraries beside it are (from the lists on disk).
    version=$(apt-cache policy "$package" 2>/dev/null | awk '/Candidate:/ {print $2}')
    if [ -f "$target/.version" ] && [ "$(cat "$target/.version")" = "$version" ]; then
        return 0
    fi

    echo "install-deps: $package is not installed here; unpacking it for the tests only, into $target"
    # Downloading and unpacking need no root; without it, apt's lists on disk are used as they are.
    [ "$(id -u)" -ne 0 ] || apt_update
    local download
    download=$(mktemp -d)
    chmod 755 "$download"
    (cd "$download" && apt-get download -qq "$package" 2>/dev/null)

    local deb=("$download"/*.deb)
    rm -rf "$target"
    mkdir -p "$target"
    dpkg-deb -x "${deb[0]}" "$target"

    # Its own dependencies, less what it conflicts with (the other sound server's pieces).
    local depends=()
    mapfile -t depends < <(dpkg-deb -f "${deb[0]}" Depends | tr ',' '\n' | sed -E 's/\|.*//; s/\(.*\)//; s/:any//; s/ //g' | grep -v '^$')
    rm -rf "$download"
    install_packages "${depends[@]}"
    echo "$version" > "$target/.version"
}

install_packages "${wanted[@]}"

if [ "$mode" = test ]; then
    for package in "${unpacked_packages[@]}"; do
        if installed "$package"; then
            rm -rf "${unpack_dir:?}/$package"
        else
            unpack_for_tests "$package"
        fi
    done
fi
