#!/usr/bin/env bash
# Runs the README's commands in a Debian 13 root of the project's own, so a Debian 12 machine
# (or CI) builds and tests Kalmora on Debian 13 and JUCE 8 too:
#
#   sudo bash scripts/debian13.sh test     installs, builds and runs every test in the root
#                                          (arguments after it go to ctest)
#   sudo bash scripts/debian13.sh build    installs and builds what test runs, and stops there
#   sudo bash scripts/debian13.sh run      installs, builds and starts it there (headless)
#   sudo bash scripts/debian13.sh bench    runs the benchmark there (its options follow)
#   sudo bash scripts/debian13.sh prepare  makes the root and installs the test step's packages
#   sudo bash scripts/debian13.sh shell    a shell in the root, in the project's copy
#
# The root is a minimal Debian 13 made once with debootstrap from the mirror the machine's apt
# sources name, and kept between runs (KALMORA_DEBIAN13_ROOT, by default
# ~/.cache/kalmora/debian13): what its install step installed, and its compiler cache, stay.
# The project is copied into it afresh each run (the files git tracks, and new ones it does not
# ignore, with their times, so the build folder the tests use, /build/kalmora in the root, is
# only brought up to date). /proc, /sys and /dev are bound into it only while a command runs, and are unbound
# before anything in it is deleted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command=${1:-test}
shift || true
case "$command" in
    test|build|run|bench|prepare|shell) ;;
    *) echo "usage: debian13.sh test|build|run|bench|prepare|shell [ctest or benchmark options]" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
    echo "debian13.sh: run as root (it makes a Debian root and runs commands in it with chroot)" >&2
    exit 1
fi

target=${KALMORA_DEBIAN13_ROOT:-${HOME:-/root}/.cache/kalmora/debian13}
suite=trixie

# The first Debian archive the machine's apt sources name, as deb822 or one-line entries.
mirror() {
    local found
    found=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null \
                | awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; ++i) print $i }' \
                | grep -v -- '-security' | head -n 1 || true)
    if [ -z "$found" ]; then
        found=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
                    | sed -E 's/^deb (\[[^]]*\] )?//' | awk '{print $1}' | grep -v -- '-security' | head -n 1 || true)
    fi
    echo "${found:-http://deb.debian.org/debian}"
}

mounted_under() {
    awk -v r="$1" '$2 == r || index($2, r "/") == 1 {print $2}' /proc/mounts
}

unbind() {
    local point
    for point in $(mounted_under "$target" | sort -r); do
        umount -l "$point" 2>/dev/null || true
    done
}

# Deletes a folder of the root only when nothing is mounted in it.
remove() {
    if [ -n "$(mounted_under "$1")" ]; then
        echo "debian13.sh: $1 still has something mounted in it; not deleting it" >&2
        exit 1
    fi
    rm -rf --one-file-system "$1"
}

# debootstrap makes the root; git says which files of the project to copy into it.
missing=()
command -v debootstrap > /dev/null || missing+=(debootstrap)
command -v git > /dev/null || missing+=(git)
if [ ${#missing[@]} -gt 0 ]; then
    echo "debian13.sh: installing ${missing[*]}"
    apt-get update -qq
    # --no-remove: these scripts never remove a package.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
fi

if [ ! -f "$target/.kalmora-root-complete" ]; then
    unbind
    remove "$target"
    mkdir -p "$(dirname "$target")"
    echo "debian13.sh: making a minimal Debian 13 in $target from $(mirror)"
    debootstrap --variant=minbase "$suite" "$target" "$(mirror)" > "$target.log" 2>&1 \
        || { tail -n 20 "$target.log" >&2; exit 1; }
    touch "$target/.kalmora-root-complete"
fi

trap unbind EXIT
unbind
mount --bind /proc "$target/proc"
mount --rbind /sys "$target/sys"
mount --make-rslave "$target/sys"
mount --rbind /dev "$target/dev"
mount --make-rslave "$target/dev"
# JACK keeps its server registry and metadata database in /dev/shm, each release in a format of
# its own: the root's are its own.
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$target/dev/shm"
cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$target/tmp/.X11-unix"
chmod 1777 "$target/tmp" "$target/tmp/.X11-unix"

# The project as git sees it, without this machine's build folders.
remove "$target/src/kalmora"
mkdir -p "$target/src/kalmora"
(cd "$root" && git ls-files -z -co --exclude-standard | tar --null -cf - -T -) | tar -xf - -C "$target/src/kalmora"

case "$command" in
    test)  inside="KALMORA_BUILD_DIR=/build/kalmora bash scripts/test.sh${*:+$(printf ' %q' "$@")}" ;;
    build) inside="KALMORA_BUILD_DIR=/build/kalmora bash scripts/test.sh --build-only" ;;
    run)   inside="bash scripts/run.sh" ;;
    bench) inside="bash bench/run.sh${*:+$(printf ' %q' "$@")}" ;;
    prepare) inside="bash scripts/install-deps.sh test" ;;
    shell) inside="bash -i" ;;
esac

# Nothing of this machine's environment but what a shell there would have.
chroot "$target" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 CI="${CI:-}" \
    bash -c "cd /src/kalmora && $inside"
