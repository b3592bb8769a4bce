#!/usr/bin/env bash
# Installs what Kalmora needs to build, run and test on Debian 12. Idempotent: when every
# package is already present it only asks dpkg and returns within a few seconds.
set -euo pipefail

packages=(
    # toolchain
    cmake g++ pkgconf ccache
    # applies our fixes to a copy of the JUCE modules at configure time
    patch
    # JUCE 7 with its CMake config; pulls the X11, ALSA, freetype, png, jpeg, FLAC and Vorbis headers
    juce-modules-source
    # audio: JACK headers for JUCE's JACK device, the server and its tools for the tests
    libjack-jackd2-dev jackd2
    # decoding of .mp3, .mp4 and .mov alarm files
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    # sd-bus, to keep the computer awake during a sitting and to speak to screen readers
    libsystemd-dev
    # tests: GoogleTest, a virtual display, input and screenshots, sound fixtures
    libgtest-dev xvfb xdotool imagemagick x11-utils sox ffmpeg
    # a PipeWire session for the tests, reached through ALSA as on most desktops
    pipewire pipewire-bin wireplumber pipewire-alsa dbus-daemon
    # private buses with a mock logind and portal for the sleep tests, and the GTK portal that
    # most desktops install, which answers with nothing behind it outside GNOME
    dbus-bin python3-dbusmock xdg-desktop-portal xdg-desktop-portal-gtk
    # screen reader tests: the accessibility bus and registry, read through pyatspi
    at-spi2-core python3-pyatspi
    # packaging: the .deb's dependencies, and checks of the desktop and AppStream files
    dpkg-dev desktop-file-utils appstream
    # without a font JUCE draws no text at all
    fonts-dejavu-core
    # the journal's tests work out days in several time zones
    tzdata
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: run as root (or install the packages above yourself)" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # jackd2 asks about real-time priority; the answer does not matter here
    echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
