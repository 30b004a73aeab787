#!/usr/bin/env bash
# The ripper's Ogg Vorbis writer (quality 0.1) against `oggenc -q 1` (the same quality on the
# tool's scale) on a 40-minute WAV set: the writer with no pause between blocks (its own speed;
# target: within 1.10 of oggenc) and with the ripper's 11 ms pause (what a rip costs).
# Usage: bench_ogg_writer.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter set)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/encoder_bench_common.sh"

measure oggenc bash -c 'out=$1; shift; for f; do oggenc -Q -q 1 -o "$out/$(basename "$f" .wav).ogg" "$f" || exit 1; done' _ "$work/oggenc" "${wavs[@]}"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
measure pause0 "$build/bin/bench_ogg_writer" 0 "$work/pause0" "${wavs[@]}"
p0_wall=$wall p0_cpu=$cpu p0_bytes=$bytes
measure pause11 "$build/bin/bench_ogg_writer" 11 "$work/pause11" "${wavs[@]}"

report_header
report_row "oggenc -q 1" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "writer, pause 0" "$p0_wall" "$p0_cpu" "$p0_bytes" "$ref_wall" "$ref_cpu"
report_row "writer, pause 11 ms (as ripping)" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
