# Sourced by the test scripts: how a build folder is made and how its tests are run.

# A new folder is made for Ninja, which starts a target's compiles while the libraries it links
# are still being built; a folder made before keeps the generator it was made with.
kalmora_configure() {
    local build=$1
    shift
    local generator=()
    if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja > /dev/null; then
        generator=(-G Ninja)
    fi
    cmake -S "$root" -B "$build" "${generator[@]}" "$@" > /dev/null
}

# Six tests at once, whatever the number of cores: they wait on the clock far more than they
# compute, and each has its own display, sound servers and /dev/shm (so JACK's registry of
# eight servers is per test). The tests that load the machine on purpose run alone.
kalmora_ctest() {
    local build=$1
    shift
    ctest --test-dir "$build" --output-on-failure --parallel 6 "$@"
}
