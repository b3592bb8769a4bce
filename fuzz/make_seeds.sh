#!/usr/bin/env bash
# Makes the fuzzers' seed inputs: tiny sound files of every format the program reads, and a few
# settings files. Run from anywhere; writes into fuzz/corpus. The settings names come from the
# program's settings tool, built in build/ (or KALMORA_BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
eval "$("${KALMORA_BUILD_DIR:-$here/../build}/tools/kalmora_settings" keys)"
sound="$here/corpus/sound" settings="$here/corpus/settings"
mkdir -p "$sound" "$settings"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.05" -ar 22050 -ac 1 "$tmp/tone.wav"
for ext in wav aiff flac ogg mp3 mp4 mov; do
    ffmpeg -nostdin -loglevel error -y -i "$tmp/tone.wav" "$sound/tone.$ext"
done
ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=880:duration=0.05" -ar 48000 -ac 2 "$sound/stereo.wav"

cat > "$settings/typical.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="$key_alarm_file" val="/home/someone/$default_alarm_name"/>
  <VALUE name="$key_minutes" val="20"/>
  <VALUE name="$key_lead_in_seconds" val="20"/>
</PROPERTIES>
XML
cat > "$settings/odd-values.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="$key_hours" val="30"/><VALUE name="$key_minutes" val="-3"/><VALUE name="$key_seconds" val=" 12.7abc"/><VALUE name="$key_lead_in_minutes" val="99999999999999"/><VALUE name="$key_lead_in_seconds" val="&#x41;"/></PROPERTIES>
XML
printf '<?xml version="1.0"?><SETTINGS><VALUE name="%s" val="45"/></SETTINGS>' "$key_minutes" > "$settings/wrong-root.settings"
printf 'not xml at all' > "$settings/garbage.settings"
