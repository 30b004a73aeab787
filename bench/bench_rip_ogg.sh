#!/usr/bin/env bash
# A whole rip to Ogg Vorbis, one track after another (`OrvaneCDRipper --rip --format ogg
# --jobs 1`: reading the image, the temporary WAV files, the Vorbis writer at quality 0.1, the
# comments, the playlist) against `oggenc -q 1` (the same quality on the tool's scale) on the
# same tracks as WAV files. The command line takes no pause between the writer's blocks, as the
# window does with "CPU Usage" 3 (cpu=3, set here too), so this measures the rip's own speed
# (target: within 1.10 of oggenc). The line after shows what the window's default pause of
# 11 ms would add.
# Usage: bench_rip_ogg.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter image)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rip_bench_common.sh"

printf '[ogg]\r\ncpu=3\r\n' >>"$work/config/settings.ini"

measure oggenc bash -c 'out=$1; shift; for f; do oggenc -Q -q 1 -o "$out/$(basename "$f" .wav).ogg" "$f" || exit 1; done' _ "$work/oggenc" "${wavs[@]}"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
measure rip "$ripper" --rip --no-cddb --format ogg --jobs 1 --out "$work/rip"

report_header
report_row "oggenc -q 1" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "OrvaneCDRipper --rip --jobs 1, cpu=3" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
blocks=$(( ${#wavs[@]} > 0 ? $(cat "${wavs[@]}" | wc -c) / 65536 : 0 ))
awk "BEGIN{printf \"%-40s %9.2f   (%d blocks x 11 ms)\n\", \"cpu=1 would add the pauses\", $blocks * 0.011, $blocks}"
