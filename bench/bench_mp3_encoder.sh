#!/usr/bin/env bash
# The rip engine's WAV-to-MP3 routine (LAME through the encoder calls, 128 kbit/s CBR, info
# frame) against `lame -b 128` on the same 40-minute WAV set. Ratios are to `lame -b 128`.
# Usage: bench_mp3_encoder.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter set)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/encoder_bench_common.sh"

measure lame bash -c 'out=$1; shift; for f; do lame --quiet -b 128 "$f" "$out/$(basename "$f" .wav).mp3" || exit 1; done' _ "$work/lame" "${wavs[@]}"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
# The lame tool also measures ReplayGain unless told not to; the routine does not, so this row
# is the like-for-like one.
measure lame_nrg bash -c 'out=$1; shift; for f; do lame --quiet --noreplaygain -b 128 "$f" "$out/$(basename "$f" .wav).mp3" || exit 1; done' _ "$work/lame_nrg" "${wavs[@]}"
nrg_wall=$wall nrg_cpu=$cpu nrg_bytes=$bytes
measure ours "$build/bin/bench_mp3_encoder" "$work/ours" "${wavs[@]}"

report_header
report_row "lame -b 128" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "lame -b 128 --noreplaygain" "$nrg_wall" "$nrg_cpu" "$nrg_bytes" "$ref_wall" "$ref_cpu"
report_row "WAV-to-MP3 routine" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
