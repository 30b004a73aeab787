#!/usr/bin/env bash
# The ripper's FLAC writer at level 5 (every frame verified, seek table, comments: as a rip
# writes it) against `flac -5` on a 40-minute WAV set (target: within 1.10 of flac -5). `flac
# -5 -V` (the tool with its own verify) is shown beside it. The writer verifies on a second
# thread beside the encoder: its CPU time is that of flac -5 -V, its wall time that of flac -5
# when a second core is free (on a loaded machine the wall ratios say little).
# Usage: bench_flac_encoder.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter set)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/encoder_bench_common.sh"

measure flac bash -c 'out=$1; shift; for f; do flac -s -5 -o "$out/$(basename "$f" .wav).flac" "$f" || exit 1; done' _ "$work/flac" "${wavs[@]}"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
measure flacV bash -c 'out=$1; shift; for f; do flac -s -5 -V -o "$out/$(basename "$f" .wav).flac" "$f" || exit 1; done' _ "$work/flacV" "${wavs[@]}"
v_wall=$wall v_cpu=$cpu v_bytes=$bytes
measure writer "$build/bin/bench_flac_encoder" 5 "$work/writer" "${wavs[@]}"

report_header
report_row "flac -5" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "flac -5 -V (verify)" "$v_wall" "$v_cpu" "$v_bytes" "$ref_wall" "$ref_cpu"
report_row "writer, level 5, verify" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
