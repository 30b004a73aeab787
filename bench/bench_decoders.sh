#!/usr/bin/env bash
# Reading whole files through the readers of decoders/ (16-bit and float samples) against the
# tool a user would decode each format with, writing raw PCM to /dev/null: mpg123 for MP3,
# oggdec for Ogg Vorbis, flac for FLAC, ffmpeg for WMA. CPU ratios are to the tool; the
# readers use the same libraries, so about 1 is the target. Best of three interleaved runs.
# Usage: bench_decoders.sh BUILD_DIR   (BENCH_MINUTES=n for another length)
set -euo pipefail
build=${1:?build dir}
cmake --build "$build" -j2 --target bench_decoders_read >/dev/null 2>&1 \
    || { echo "bench_decoders: building in $build failed"; exit 1; }
minutes=${BENCH_MINUTES:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_decoders.XXXXXX")
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "sine=f=220:d=$((minutes * 60))" -f lavfi -i "anoisesrc=d=$((minutes * 60)):a=0.05:c=pink" \
       -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -ar 44100 -c:a pcm_s16le "$work/src.wav"
ffmpeg -v error -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/a.mp3"
ffmpeg -v error -i "$work/src.wav" -c:a libvorbis -q:a 5 "$work/a.ogg"
ffmpeg -v error -i "$work/src.wav" -c:a flac "$work/a.flac"
ffmpeg -v error -i "$work/src.wav" -c:a wmav2 -b:a 192k "$work/a.wma"

cpu_of() {
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
    awk '{printf "%.2f", $1 + $2}' "$work/time"
}
min() { awk -v a="$1" -v b="$2" 'BEGIN{print (a == "" || b < a) ? b : a}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / (b > 0 ? b : 1)}'; }

printf '%-8s %-34s %8s %8s %8s %8s %8s\n' "$minutes min" "tool" "tool s" "int16 s" "ratio" "float s" "ratio"
row() { # name file tool...
    local name=$1 file=$2
    shift 2
    local ref='' shorts='' floats=''
    for _ in 1 2 3; do
        ref=$(min "$ref" "$(cpu_of "$@")")
        shorts=$(min "$shorts" "$(cpu_of "$build/bin/bench_decoders_read" "$file")")
        floats=$(min "$floats" "$(cpu_of "$build/bin/bench_decoders_read" "$file" --float)")
    done
    printf '%-8s %-34s %8s %8s %8s %8s %8s\n' "$name" "$1 $2" "$ref" "$shorts" "$(ratio "$shorts" "$ref")" \
        "$floats" "$(ratio "$floats" "$ref")"
}
row MP3 "$work/a.mp3" mpg123 -q -s "$work/a.mp3"
row Ogg "$work/a.ogg" oggdec -Q -R -o /dev/null "$work/a.ogg"
row FLAC "$work/a.flac" flac -s -d -f --force-raw-format --endian=little --sign=signed -o /dev/null "$work/a.flac"
row WMA "$work/a.wma" ffmpeg -v error -i "$work/a.wma" -f s16le -y /dev/null
