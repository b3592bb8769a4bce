#!/usr/bin/env bash
# Takes the README's pictures from the real program on a virtual display:
#   docs/screenshots/main-stopped.png, main-lead-in.png, preferences.png, bells.png, journal.png,
#   menu.png, sittings.png, routine.png and routine-off.png (the reminder unticked); the questions the program asks: journal-add.png,
#   journal-add-wrong.png, sitting-save.png and sitting-delete.png
# With --language LOCALE (de_DE.UTF-8, ja_JP.UTF-8, ...) the same pictures in that language,
# into docs/screenshots/<its catalogue's name: de, ja, pt_BR...>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALMORA_BUILD_DIR:-$root/build}"
out="$root/docs/screenshots"

language=
case "${1:-}" in
    --language) language=${2:?usage: screenshots.sh [--language LOCALE]} ;;
    --language=*) language=${1#--language=} ;;
    "") ;;
    *) echo "usage: screenshots.sh [--language LOCALE]" >&2; exit 2 ;;
esac

bash "$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" --parallel "${KALMORA_BUILD_JOBS:-$(nproc)}" --target Kalmora kalmora_xclient kalmora_settings

# The program and the window titles looked up below speak the language; the rest of the script
# stays in the machine's. The locale is compiled for this run, as few machines have it.
speak=()
if [ -n "$language" ]; then
    name=${language%%.*}
    [ -f "$root/po/$name.po" ] || name=${name%%_*}
    if [ ! -f "$root/po/$name.po" ]; then
        echo "screenshots: no catalogue po/$name.po for $language" >&2
        exit 2
    fi
    out="$out/$name"
    locales=$(mktemp -d /tmp/kalmora-screenshot-locales.XXXXXX)
    charset=${language#*.}
    [ "$charset" != "$language" ] || charset=UTF-8
    localedef -i "${language%%.*}" -f "$charset" "$locales/$language" || [ -d "$locales/$language" ]
    speak=(env LOCPATH="$locales" LANG="$language" LC_ALL="$language" LC_MESSAGES="$language" LANGUAGE=)
fi
mkdir -p "$out"

# A window's title as the program shows it, for xdotool's pattern.
title() {
    local text=$1
    if [ -n "$language" ]; then
        text=$("${speak[@]}" TEXTDOMAINDIR="$build/locale" gettext kalmora "$text")
    fi
    printf '^%s$' "$(printf '%s' "$text" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
}

source "$root/scripts/headless.sh"
kalmora_start_display "$build/tools/kalmora_xclient"
kalmora_start_jack
kalmora_fresh_home

# The notes and the sittings' names are the person's own, written in their language.
said="Sleepy at first, then clear" morning=Morning evening="Evening, silent" afternoon="A free afternoon"
case "${language%%_*}" in
    de) said="Erst müde, dann klar" morning=Morgens evening="Abends, still" afternoon="Ein freier Nachmittag" ;;
    ja) said="はじめは眠く、やがて澄んだ" morning=朝 evening="夜、静かに" afternoon="自由な午後" ;;
esac

# A 30 s lead-in and a 20 minute sitting.
"$build/tools/kalmora_settings" sitting 30 1200

# Two months of mornings, a few days missed, a few sittings ended early, some with a note, for
# the journal.
mkdir -p "$HOME/.Kalmora"
{
    echo "started,planned_seconds,sat_seconds,completed,note"
    for day in $(seq 60 -1 1); do
        [ $((day % 7)) -eq 3 ] && continue
        planned=$(( (20 + day % 3 * 10) * 60 ))
        sat=$planned completed=yes note=
        [ $((day % 11)) -eq 0 ] && sat=$((planned / 2)) completed=no
        [ $((day % 4)) -eq 1 ] && note=",\"$said\""
        echo "$(date -d "$day days ago 07:$((10 + day % 40))" +%Y-%m-%dT%H:%M:%S%:z),$planned,$sat,$completed$note"
    done
} > "$HOME/.Kalmora/Journal.csv"

# A practice opened with three strikes, quieter bells every ten minutes and at 5 and 12:30.
cat > "$HOME/.Kalmora/Practice.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="startStrikes" val="3"/>
  <VALUE name="intervalEverySeconds" val="600"/>
  <VALUE name="intervalTimes" val="300,750"/>
  <VALUE name="intervalVolume" val="60"/>
  <VALUE name="endStrikes" val="2"/>
  <VALUE name="quietNotifications" val="1"/>
  <VALUE name="reminderTime" val="07:00"/>
  <VALUE name="reminderDays" val="1,2,3,4,5"/>
</PROPERTIES>
XML

# Three saved sittings, the first of them the one set above.
cat > "$HOME/.Kalmora/Sittings.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="inForce" val="$morning"/>
  <VALUE name="sitting1.name" val="$morning"/>
  <VALUE name="sitting1.preSecondsSlider" val="30"/>
  <VALUE name="sitting1.minutesSlider" val="20"/>
  <VALUE name="sitting1.startStrikes" val="3"/>
  <VALUE name="sitting1.intervalEverySeconds" val="600"/>
  <VALUE name="sitting1.intervalTimes" val="300,750"/>
  <VALUE name="sitting1.intervalVolume" val="60"/>
  <VALUE name="sitting1.endStrikes" val="2"/>
  <VALUE name="sitting2.name" val="$evening"/>
  <VALUE name="sitting2.preSecondsSlider" val="20"/>
  <VALUE name="sitting2.minutesSlider" val="30"/>
  <VALUE name="sitting3.name" val="$afternoon"/>
  <VALUE name="sitting3.preMinutesSlider" val="1"/>
  <VALUE name="sitting3.preSecondsSlider" val="0"/>
  <VALUE name="sitting3.intervalEverySeconds" val="900"/>
  <VALUE name="sitting3.endStrikes" val="3"/>
  <VALUE name="sitting3.openEnded" val="1"/>
</PROPERTIES>
XML

# Started from a folder of its own, so the pictures show no path of this machine.
demo=/tmp/kalmora-demo
mkdir -p "$demo"
cp "$root/resources/gongleaf.aif" "$demo/"
cd "$demo"
"${speak[@]}" "$build/kalmora" > /dev/null 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "$(title 'Kalmora')" 2>/dev/null | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

shot() { # name, x, y, width, height
    import -window root -crop "$4x$5+$2+$3" +repage "$out/$1.png"
    echo "wrote $out/$1.png"
}

# Waits for the window of that English title (in the run's language) and takes it whole, the
# pointer out of the way; its id is left in $shown, its place in X, Y, WIDTH and HEIGHT.
shot_window() { # picture's name, English title
    shown=$(timeout 10 xdotool search --sync --onlyvisible --name "$(title "$2")" 2>/dev/null | head -1)
    xdotool mousemove --sync 0 0
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$shown")"
    shot "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# Opens the Kalmora menu from the menu bar and picks the item that many lines down.
from_menu() { # lines down
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + 25)) $((Y + 34)) click 1
    sleep 0.3
    # shellcheck disable=SC2046
    xdotool key $(printf 'Down %.0s' $(seq "$1")) Return
}

xdotool mousemove --sync 0 0
sleep 0.3
shot main-stopped "$X" "$Y" "$WIDTH" "$HEIGHT"

# A third of the way into the lead-in, the band covers the top two thirds.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 80)) click 1
xdotool mousemove --sync 0 0
sleep 9.7
shot main-lead-in "$X" "$Y" "$WIDTH" "$HEIGHT"

# Kalmora, then Preferences, from the menu bar.
from_menu 1
shot_window preferences 'Preferences'
xdotool key --window "$shown" Escape

# Kalmora, then Bells.
from_menu 2
shot_window bells 'Bells'
xdotool key --window "$shown" Escape

# Kalmora, then Journal.
from_menu 3
shot_window journal 'Journal'
journal=$shown

# Its "add..." button: the dialog as it opens, the day's box with the keys; then a day that does
# not exist typed over it, and the dialog still open, the box marked and why.
xdotool mousemove --sync $((X + 60)) $((Y + HEIGHT - 52)) click 1
shot_window journal-add 'Add a sitting'
xdotool type --delay 20 "2026-02-30"
xdotool key Return
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$shown")"
shot journal-add-wrong "$X" "$Y" "$WIDTH" "$HEIGHT"
# Its close button, whatever the language: the box marked wrong keeps Escape to itself.
xdotool mousemove --sync $((X + WIDTH - 14)) $((Y + 8)) click 1
sleep 0.3
# With no window manager to hand the keys back, the journal takes them itself.
xdotool windowfocus --sync "$journal"
xdotool key --window "$journal" Escape

# Kalmora, then Quiet and Reminder.
from_menu 4
shot_window routine 'Quiet and Reminder'

# The reminder unticked: its time and days greyed.
xdotool mousemove --sync $((X + 30)) $((Y + 21 + 86)) click 1
xdotool mousemove --sync 0 0
sleep 0.5
shot routine-off "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool key --window "$shown" Escape

# The Kalmora menu open, with the saved sittings.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 25)) $((Y + 34)) click 1
sleep 0.3
xdotool mousemove --sync 0 0
sleep 0.3
shot menu "$X" "$Y" "$WIDTH" 240

# Then Sittings..., past Preferences, Bells, Journal, Quiet and Reminder, the three sittings and
# Save as a sitting.
xdotool key Down Down Down Down Down Down Down Down Down Return
shot_window sittings 'Sittings'
sittings=$shown

# Its "delete" button, the second of four below the list: the question, its "cancel" Return's.
xdotool mousemove --sync $((X + 10 + (WIDTH - 38) / 4 + 6 + (WIDTH - 38) / 8)) $((Y + HEIGHT - 22)) click 1
shot_window sitting-delete 'Delete the sitting'
xdotool key Escape
sleep 0.3
xdotool key --window "$sittings" Escape

# Kalmora, then Save as a sitting..., past Preferences, Bells, Journal, Quiet and Reminder and
# the three sittings.
from_menu 8
shot_window sitting-save 'Save as a sitting'
xdotool key Escape

kill "$app"
rm -rf "$demo"
[ -z "$language" ] || rm -rf "$locales"
