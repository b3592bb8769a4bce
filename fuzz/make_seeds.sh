#!/usr/bin/env bash
# Makes the fuzzers' seed inputs: tiny sound files of every format the program reads, and a few
# settings files. Run from anywhere; writes into fuzz/corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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
  <VALUE name="audioFile" val="/home/someone/gongleaf.aif"/>
  <VALUE name="minutesSlider" val="20"/>
  <VALUE name="preSecondsSlider" val="20"/>
</PROPERTIES>
XML
cat > "$settings/odd-values.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="hoursSlider" val="30"/><VALUE name="minutesSlider" val="-3"/><VALUE name="secondsSlider" val=" 12.7abc"/><VALUE name="preMinutesSlider" val="99999999999999"/><VALUE name="preSecondsSlider" val="&#x41;"/></PROPERTIES>
XML
printf '<?xml version="1.0"?><SETTINGS><VALUE name="minutesSlider" val="45"/></SETTINGS>' > "$settings/wrong-root.settings"
printf 'not xml at all' > "$settings/garbage.settings"
