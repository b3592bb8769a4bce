#!/usr/bin/env bash
# Installs what is missing, builds Kalmora and starts it in the resources folder, where the
# default alarm gongleaf.aif lies. Without a display it runs on a virtual one with a headless
# audio server and saves a screenshot, so a newcomer on a server can see it work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BUILD_DIR:-$root/build-release}"

# A release build, as a person would run it: the tests keep the debug build in build/. Without
# the tests, whose packages the run step does not install.
bash "$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target Kalmora kalmora_xclient

cd "$root/resources"

if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then
    exec "$build/kalmora"
fi

source "$root/scripts/headless.sh"
kalmora_start_display "$build/tools/kalmora_xclient"
kalmora_start_jack

"$build/kalmora" &
app=$!
shot="$root/kalmora-screenshot.png"
if timeout 30 xdotool search --sync --onlyvisible --name '^Kalmora$' > /dev/null 2>&1; then
    # The pointer starts over the centred window, where it would raise a tooltip.
    xdotool mousemove 0 0
    sleep 1
    import -window root "$shot" 2> /dev/null
    echo "Kalmora is running on the virtual display $DISPLAY (process $app)."
    echo "Screenshot: $shot"
fi
echo "Stop it with Ctrl+C (or: kill $app)."
trap 'kill $app 2>/dev/null || true' INT TERM
wait "$app" || true
