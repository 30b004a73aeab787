#!/usr/bin/env bash
# The headless rip to MP3 at 128 kbit/s with two encoding jobs (`OrvaneCDRipper --rip --jobs 2`:
# the image read in order, finished tracks encoded two at a time) against `lame -b 128`
# encoding the same tracks one after another. Target on two cores: wall ratio <= 0.65.
# The files are checked to be the same bytes as a rip with one job.
# Usage: bench_rip_jobs.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter image)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rip_bench_common.sh"

measure_lame lame
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
measure_lame lame_nrg --noreplaygain
nrg_wall=$wall nrg_cpu=$cpu nrg_bytes=$bytes
measure rip1 "$ripper" --rip --no-cddb --format mp3 --jobs 1 --out "$work/rip1"
one_wall=$wall one_cpu=$cpu one_bytes=$bytes
measure rip2 "$ripper" --rip --no-cddb --format mp3 --jobs 2 --out "$work/rip2"

report_header
report_row "lame -b 128, one after another" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "lame -b 128 --noreplaygain" "$nrg_wall" "$nrg_cpu" "$nrg_bytes" "$ref_wall" "$ref_cpu"
report_row "OrvaneCDRipper --rip --jobs 1" "$one_wall" "$one_cpu" "$one_bytes" "$ref_wall" "$ref_cpu"
report_row "OrvaneCDRipper --rip --jobs 2" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
for f in "$work"/rip1/*.mp3; do
    cmp -s "$f" "$work/rip2/$(basename "$f")" || { echo "--jobs 2 wrote $(basename "$f") differently"; exit 1; }
done
echo "--jobs 2 files: byte-identical to --jobs 1"
