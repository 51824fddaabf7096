#!/usr/bin/env bash
# Synthesises the application's two sounds and writes them as MP3 files:
#   <assets dir>/sounds/click.mp3             a short, quiet tap click (about 50 ms)
#   <assets dir>/sounds/sound_background.mp3  a calm eight-second loop of soft plucked notes
# Everything is generated from oscillators; no recording is used.
# Needs Debian's sox and lame (libsox-fmt-mp3 only to play or inspect the MP3 files with sox).
set -euo pipefail

assets="${1:-$(cd "$(dirname "$0")/.." && pwd)/assets}"
out="$assets/sounds"
mkdir -p "$out"

for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install sox lame libsox-fmt-mp3)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rate=44100

# Click: a high tone and a touch of noise, both dying away within 50 ms, well below full scale.
sox -n -r $rate -c 1 "$work/tone.wav" synth 0.05 sine 2400 fade l 0 0.05 0.047
sox -n -r $rate -c 1 "$work/noise.wav" synth 0.05 pinknoise fade l 0 0.05 0.049 vol 0.3
sox -m "$work/tone.wav" "$work/noise.wav" "$work/click.wav" fade t 0.001 0.05 0.003 gain -n -12
lame --quiet -m m -b 96 "$work/click.wav" "$out/click.mp3"

# Background: fourteen plucked notes of a C major pentatonic pattern, one every half second. Each note has
# died away before the loop ends, so the seam (and the encoder's padding at the start) stays inaudible.
notes=(C4 E4 G4 A4 G4 E4 D4 G3 C4 D4 E4 G4 A4 G4)
inputs=()
for i in "${!notes[@]}"; do
  start=$(awk "BEGIN { printf \"%.2f\", $i * 0.5 }")
  rest=$(awk "BEGIN { printf \"%.2f\", 8.0 - $i * 0.5 - 1.4 }")
  sox -n -r $rate -c 1 "$work/n$i.wav" synth 1.4 pluck "${notes[$i]}" fade l 0.01 1.4 1.2 vol 0.25 pad "$start" "$rest"
  inputs+=("$work/n$i.wav")
done
sox -m "${inputs[@]}" "$work/bg.wav" lowpass 2500 reverb 30 gain -n -14
lame --quiet -m m -b 96 "$work/bg.wav" "$out/sound_background.mp3"

echo "make_sounds: wrote $out/click.mp3 and $out/sound_background.mp3"
