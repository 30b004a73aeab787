#!/usr/bin/env bash
# Decoding and mixing a 10-minute MP3 through libbass.so to the SDL disk device with no delay
# (the sound goes to /dev/null), without and with the player's ten equalizer bands (flat, as
# the player starts, and every band at +3 dB), against `mpg123 -w` writing the same file as
# WAV. CPU ratios are to mpg123; the target is at most 1.5 with the equalizer on. A last row
# plays the same music fading out within its first minute and silent after it, with the bands at
# +3 dB: filter states fading towards zero must cost no more than music does, so its ratio is
# to the +3 dB row and should stay at or below 1. Best of three interleaved runs each.
# Usage: bench_sound_play.sh BUILD_DIR   (BENCH_MINUTES=n for another length)
set -euo pipefail
build=${1:?build dir}
cmake --build "$build" -j2 --target bench_sound_play basswma >/dev/null 2>&1 \
    || { echo "bench_sound_play: building in $build failed"; exit 1; }
minutes=${BENCH_MINUTES:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_sound.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Music-like material: a chord with a moving tone over a little noise, 192 kbit/s joint stereo.
ffmpeg -v error -f lavfi -i "sine=f=220:d=$((minutes * 60))" -f lavfi -i "sine=f=330:d=$((minutes * 60))" \
       -f lavfi -i "anoisesrc=d=$((minutes * 60)):a=0.05:c=pink" \
       -filter_complex "[0][1][2]amix=inputs=3,aformat=channel_layouts=stereo" -ar 44100 \
       -c:a libmp3lame -b:a 192k "$work/song.mp3"
ffmpeg -v error -i "$work/song.mp3" -af "afade=t=out:st=20:d=40" -c:a libmp3lame -b:a 192k "$work/fade.mp3"
cat "$work/song.mp3" "$work/fade.mp3" >/dev/null

# cpu_of COMMAND...: CPU seconds (user + system) of one run
cpu_of() {
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
    awk '{printf "%.2f", $1 + $2}' "$work/time"
}
min() { awk -v a="$1" -v b="$2" 'BEGIN{print (a == "" || b < a) ? b : a}'; }

ref='' plain='' flat='' eq='' fade=''
for _ in 1 2 3; do
    ref=$(min "$ref" "$(cpu_of mpg123 -q -w "$work/ref.wav" "$work/song.mp3")")
    plain=$(min "$plain" "$(cpu_of "$build/bin/bench_sound_play" "$work/song.mp3")")
    flat=$(min "$flat" "$(cpu_of "$build/bin/bench_sound_play" "$work/song.mp3" --eq 0)")
    eq=$(min "$eq" "$(cpu_of "$build/bin/bench_sound_play" "$work/song.mp3" --eq 3)")
    fade=$(min "$fade" "$(cpu_of "$build/bin/bench_sound_play" "$work/fade.mp3" --eq 3)")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / (b > 0 ? b : 1)}'; }
printf '%-44s %8s %10s\n' "$minutes min MP3, 192 kbit/s" "CPU s" "CPU ratio"
printf '%-44s %8s %10s\n' "mpg123 -w" "$ref" "1.00"
printf '%-44s %8s %10s\n' "libbass.so to SDL disk device" "$plain" "$(ratio "$plain" "$ref")"
printf '%-44s %8s %10s\n' "libbass.so, ten equalizer bands at 0 dB" "$flat" "$(ratio "$flat" "$ref")"
printf '%-44s %8s %10s\n' "libbass.so, ten equalizer bands at +3 dB" "$eq" "$(ratio "$eq" "$ref")"
printf '%-44s %8s %10s\n' "the same, music fading to silence (to +3 dB)" "$fade" "$(ratio "$fade" "$eq")"
