#!/usr/bin/env bash
# A whole rip to FLAC, one track after another (`OrvaneCDRipper --rip --format flac --jobs 1`:
# reading the image, the temporary WAV files, libFLAC at level 5 with verify mode, the seek
# table, the comments, the playlist) against `flac -5` on the same tracks as WAV files
# (target: within 1.10 of flac -5).
# Usage: bench_rip_flac.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter image)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rip_bench_common.sh"

measure flac bash -c 'out=$1; shift; for f; do flac -s -5 -o "$out/$(basename "$f" .wav).flac" "$f" || exit 1; done' _ "$work/flac" "${wavs[@]}"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
measure rip "$ripper" --rip --no-cddb --format flac --jobs 1 --out "$work/rip"

report_header
report_row "flac -5" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "OrvaneCDRipper --rip --jobs 1" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
