#!/usr/bin/env bash
# An audio CD of 10 MP3 files (BENCH_MINUTES minutes in all, default 79.8, just under the
# 80-minute disc) written to the image recorder (decoding, .bin and .cue) against `mpg123 -w`
# decoding the same files to WAV. Target: the write within 1.10 of mpg123.
# Usage: bench_cdwriter_audio.sh BUILD_DIR
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cdwriter_bench_common.sh"

minutes=${BENCH_MINUTES:-79.8}
tracks=10
seconds=$(awk "BEGIN{printf \"%.2f\", $minutes * 60 / $tracks}")
mkdir -p "$work/mp3"
# One track (a chord with some noise: music-like enough for the encoder) encoded once and
# copied: decoding costs the same for every copy, and the set is made in a tenth of the time.
sox -n -r 44100 -c 2 -b 16 -t wav - synth "$seconds" sine 230 sine 350 pinknoise vol 0.3 2>/dev/null \
    | lame --quiet -b 192 - "$work/track.mp3"
for i in $(seq -w 1 $tracks); do
    cp "$work/track.mp3" "$work/mp3/track$i.mp3"
done
mp3s=("$work"/mp3/*.mp3)
cat "${mp3s[@]}" >/dev/null # in the page cache for both contestants alike

measure mpg123 bash -c 'out=$1; shift; for f; do mpg123 -q -w "$out/$(basename "$f" .mp3).wav" "$f" || exit 1; done' _ "$work/mpg123" "${mp3s[@]}"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
measure image env ORVANE_IMAGE_RECORDER_DIR="$work/image" "$writer" audio "${mp3s[@]}"

report_header "$minutes min of MP3 in $tracks files"
report_row "mpg123 -w" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "image recorder, audio CD (.bin/.cue)" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
