#!/usr/bin/env bash
# Installs Kalmora into a scratch prefix and builds its .deb, then checks what a person gets:
# the files, valid desktop and AppStream metadata, and the installed program finding its gong.
#   packaging_test.sh BUILD_DIR SOURCE_DIR XCLIENT SETTINGS_TOOL
set -uo pipefail
export LC_ALL=C
build=$1 source=$2 xclient=$3 settings_tool=$4
eval "$("$settings_tool" keys)"
scratch=$(mktemp -d)
failures=0 passes=0
app=""

# Run by hand rather than by the test script: a display, a JACK server and no desktop buses
# of its own, so the installed program touches nothing of the machine's.
own_machine=""
if [ -z "${KALMORA_TEST_DISPLAY:-}" ] || [ -z "${KALMORA_TEST_JACK:-}" ]; then
    source "$source/scripts/headless.sh"
    kalmora_start_display "$xclient" > /dev/null || exit 1
    kalmora_start_jack || exit 1
    kalmora_fresh_home
    own_machine=1
fi
trap '[ -n "$app" ] && kill -9 "$app" 2>/dev/null; rm -rf "$scratch"; [ -n "$own_machine" ] && kalmora_headless_stop' EXIT

check() { # description, command...
    local what=$1; shift
    if "$@" > "$scratch/check.log" 2>&1; then
        passes=$((passes + 1)); echo "ok   - $what"
    else
        failures=$((failures + 1)); echo "FAIL - $what"; sed 's/^/       /' "$scratch/check.log"
    fi
}

expected_files() { # the installed tree, relative to the prefix, sorted
    {
    cat <<LIST
bin/kalmora
share/applications/kalmora.desktop
share/doc/kalmora/changelog.gz
share/doc/kalmora/copyright
share/icons/hicolor/128x128/apps/kalmora.png
share/icons/hicolor/16x16/apps/kalmora.png
share/icons/hicolor/256x256/apps/kalmora.png
share/icons/hicolor/32x32/apps/kalmora.png
share/icons/hicolor/512x512/apps/kalmora.png
share/kalmora/$default_alarm_name
share/man/man1/kalmora.1.gz
share/metainfo/org.kalmora.Kalmora.metainfo.xml
LIST
    # each language's catalogue
    for language in $(grep -v '^#' "$source/po/LINGUAS"); do
        echo "share/locale/$language/LC_MESSAGES/kalmora.mo"
    done
    } | sort
}

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }

check "the install holds exactly the expected files" \
    diff <(expected_files) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/kalmora.desktop"
check "the desktop entry starts the program in its data folder" \
    grep -qx "Path=$prefix/share/kalmora" "$prefix/share/applications/kalmora.desktop"
check "the AppStream metadata is valid" appstreamcli validate --no-net "$prefix/share/metainfo/org.kalmora.Kalmora.metainfo.xml"
# What de.po translates reaches the desktop entry, and the catalogue is the one compiled from it.
german_name=$(msgattrib --translated --no-wrap "$source/po/de.po" 2>/dev/null | grep -A1 '^msgid "Meditation Timer"$' | sed -n 's/^msgstr "\(.*\)"$/\1/p')
if [ -n "$german_name" ]; then
    check "the desktop entry carries the German name" grep -qx "GenericName\[de\]=$german_name" "$prefix/share/applications/kalmora.desktop"
fi
check "the German catalogue is installed as compiled" \
    cmp "$build/locale/de/LC_MESSAGES/kalmora.mo" "$prefix/share/locale/de/LC_MESSAGES/kalmora.mo"
# The installed program finds the catalogues under its own prefix: in German, its help is German.
german_usage=$(msgattrib --translated --no-wrap "$source/po/de.po" 2>/dev/null | grep -A1 '^msgid "Usage: kalmora ' | sed -n 's/^msgstr "\(.*\)"$/\1/p')
mkdir -p "$scratch/locales"
if [ -n "$german_usage" ] && localedef -i de_DE -f UTF-8 "$scratch/locales/de_DE.UTF-8" > /dev/null 2>&1; then
    check "the installed program's help is German in German" \
        grep -qxF "$german_usage" <(LOCPATH="$scratch/locales" LC_ALL=de_DE.UTF-8 "$prefix/bin/kalmora" --help)
fi

# The installed program, started as the desktop entry starts it, loads the bundled gong.
home="$scratch/home"
mkdir -p "$home"
(cd "$prefix/share/kalmora" && HOME="$home" exec "$prefix/bin/kalmora") > /dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --all --onlyvisible --pid "$app" --name '^Kalmora$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
check "the installed program opens its window" test -n "$window"
# The gong is loaded at start-up and its path written a few seconds later; a box about it
# would have come before that.
stored=""
for _ in $(seq 100); do
    stored=$(HOME="$home" "$settings_tool" get "$key_alarm_file" 2>/dev/null || true)
    [ -n "$stored" ] && break
    sleep 0.1
done
check "no file error box" test -z "$(xdotool search --all --onlyvisible --pid "$app" --name 'Kalmora Audio File Error' 2>/dev/null)"
check "the bundled gong is the stored alarm" \
    test "$(HOME="$home" "$settings_tool" get "$key_alarm_file")" = "$prefix/share/kalmora/$default_alarm_name"
[ -n "$window" ] && "$xclient" close "$window"
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
# Still running after five seconds: it did not quit, and is killed rather than waited for.
if kill -0 "$app" 2>/dev/null; then kill -KILL "$app"; fi
wait "$app"; code=$?
app=""
check "it quits with exit code 0" test "$code" -eq 0

# The .deb: the same files under /usr, and its run-time dependencies declared.
(cd "$build" && cpack -G DEB -B "$scratch/deb") > "$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/deb/*.deb | head -1)
dpkg-deb -x "$deb" "$scratch/root"
check "the package holds the same files under /usr" \
    diff <(expected_files) <(cd "$scratch/root/usr" && find . -type f | sed 's|^\./||' | sort)
check "the package's desktop entry starts in /usr/share/kalmora" \
    grep -qx "Path=/usr/share/kalmora" "$scratch/root/usr/share/applications/kalmora.desktop"
# The libraries it needs, by the package of this release that holds each (Debian 13 renamed
# some and moved FFmpeg and FLAC on).
package_of() { # soname
    local path
    path=$(/sbin/ldconfig -p | awk -v name="$1" '$1 == name {print $NF; exit}')
    [ -n "$path" ] || return 0
    # dpkg knows a library by the path its package put it at, which a merged /usr may link.
    { dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null; } | head -n 1 | cut -d: -f1
}
depends=$(dpkg-deb -f "$deb" Depends)
echo "       Depends: $depends"
for soname in libasound.so.2 libfreetype.so.6 libFLAC.so libvorbisfile.so.3 libavformat.so libX11.so.6 libc.so.6 libstdc++.so.6; do
    case "$soname" in
        *.so) soname=$(/sbin/ldconfig -p | awk -v base="$soname" 'index($1, base ".") == 1 {print $1; exit}') ;;
    esac
    package=$(package_of "$soname")
    check "the package depends on ${package:-the package of $soname}" grep -q "\b${package:-no package found}\b" <<< "$depends"
done
check "lintian has nothing to say of the package" lintian --fail-on error,warning,info "$deb"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
