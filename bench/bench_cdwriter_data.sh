#!/usr/bin/env bash
# An MP3 data CD of BENCH_MB megabytes (default 600) in 60 files written to the image recorder
# (libisofs image through libburn's stdio: drive) against `xorriso -as mkisofs -R -J` on the
# same files. Target: the write within 1.10 of xorriso.
# Usage: bench_cdwriter_data.sh BUILD_DIR
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cdwriter_bench_common.sh"

megabytes=${BENCH_MB:-600}
files=60
mkdir -p "$work/mp3"
for i in $(seq -w 1 $files); do
    head -c $((megabytes * 1048576 / files)) /dev/urandom >"$work/mp3/Song $i – ½.mp3"
done
mp3s=("$work"/mp3/*.mp3)
cat "${mp3s[@]}" >/dev/null # in the page cache for both contestants alike

measure xorriso xorriso -as mkisofs -quiet -R -J -o "$work/xorriso/disc.iso" "$work/mp3"
ref_wall=$wall ref_cpu=$cpu ref_bytes=$bytes
# xorriso forces its output to the disk every 16 MB unless told not to; the image recorder
# leaves image files to the kernel's write-back like any other file.
measure xorriso_nosync xorriso -stdio_sync off -as mkisofs -quiet -R -J -o "$work/xorriso_nosync/disc.iso" "$work/mp3"
ns_wall=$wall ns_cpu=$cpu ns_bytes=$bytes
measure image env ORVANE_IMAGE_RECORDER_DIR="$work/image" "$writer" data "${mp3s[@]}"

report_header "$megabytes MB of MP3 in $files files"
report_row "xorriso -as mkisofs -R -J" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "xorriso -stdio_sync off -as mkisofs -R -J" "$ns_wall" "$ns_cpu" "$ns_bytes" "$ref_wall" "$ref_cpu"
report_row "image recorder, MP3 CD (.iso via stdio:)" "$wall" "$cpu" "$bytes" "$ref_wall" "$ref_cpu"
