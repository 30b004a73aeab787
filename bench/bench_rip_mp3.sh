#!/usr/bin/env bash
# A whole rip to MP3 at 128 kbit/s (`OrvaneCDRipper --rip --format mp3`: reading the image,
# the temporary WAV files, LAME, the info frames, the tags, the playlist) against `lame -b 128`
# encoding the same tracks from WAV files. Target: the rip within 1.10 of lame.
# Usage: bench_rip_mp3.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter image)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rip_bench_common.sh"

measure_lame lame
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
# The lame tool also measures ReplayGain unless told not to; the ripper does not.
measure_lame lame_nrg --noreplaygain
nrg_wall=$wall nrg_cpu=$cpu nrg_bytes=$bytes
measure rip "$ripper" --rip --no-cddb --format mp3 --jobs 1 --out "$work/rip"

report_header
report_row "lame -b 128" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "lame -b 128 --noreplaygain" "$nrg_wall" "$nrg_cpu" "$nrg_bytes" "$ref_wall" "$ref_cpu"
report_row "OrvaneCDRipper --rip --jobs 1 (mp3)" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
