#!/usr/bin/env bash
# What the rip checks cost: the headless WAV rip of a CD image as it always was, against the
# same rip computing every track's CRC32 and AccurateRip v1/v2 sums and writing the rip log and
# cue sheet (`[general] rip_log=1`, no network). Target: at most 3 % more wall time. Test and
# copy (reading every track twice) is shown beside them, and `cksum -a crc32b` over the ripped
# WAVs as the tool a user would otherwise run for the CRCs. The rips take turns, best of five
# each (BENCH_ROUNDS). Every rip writes its files on a thread beside the reading, and the CRC32
# and AccurateRip sums run on the reading thread, on each chunk just read, while the writing
# (the larger part of ripping an image) goes on: the wall time gains from the second core while
# the CPU time still counts them.
# Usage: bench_rip_checksums.sh BUILD_DIR   (BENCH_MINUTES=n for a shorter image)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rip_bench_common.sh"

settings() {
    printf '[general]\r\ncddb_automatically=0\r\ncreate_playlist=0\r\n%s[folder]\r\nrip_open=0\r\n%s' "$1" "${2:-}" \
        >"$work/config/settings.ini"
}
# configure NAME: the settings of each contestant.
configure() {
    case $1 in
    plain) settings '' ;;
    # The sums alone: a lookup that a closed port refuses at once, and no log.
    sums) settings $'rip_log=0\r\n' $'[accuraterip]\r\nverify=1\r\nserver=http://127.0.0.1:1\r\n' ;;
    checked) settings $'rip_log=1\r\n' ;;
    twice) settings $'rip_log=1\r\ntest_and_copy=1\r\n' ;;
    esac
}
# The contestants take turns, BENCH_ROUNDS rounds (default 5), and each keeps its fastest run:
# this machine is shared, and turns spread what other work does to it over all of them alike.
declare -A best_wall best_cpu out_bytes
contestants=(plain sums checked twice)
for round in $(seq "${BENCH_ROUNDS:-5}"); do
    for name in "${contestants[@]}"; do
        configure "$name"
        rm -rf "${work:?}/$name"
        measure "$name" "$ripper" --rip --no-cddb --format wav --out "$work/$name"
        if [ -z "${best_wall[$name]:-}" ] || awk "BEGIN{exit !($wall < ${best_wall[$name]})}"; then
            best_wall[$name]=$wall best_cpu[$name]=$cpu
        fi
        out_bytes[$name]=$bytes
    done
done
ref_wall=${best_wall[plain]} ref_cpu=${best_cpu[plain]} ref_bytes=${out_bytes[plain]}
sums_wall=${best_wall[sums]} sums_cpu=${best_cpu[sums]} sums_bytes=${out_bytes[sums]}
checked_wall=${best_wall[checked]} checked_cpu=${best_cpu[checked]} checked_bytes=${out_bytes[checked]}
twice_wall=${best_wall[twice]} twice_cpu=${best_cpu[twice]} twice_bytes=${out_bytes[twice]}
# best NAME COMMAND...: the fastest of three runs.
best() {
    local name=$1 best_wall= best_cpu= run
    shift
    for run in 1 2 3; do
        rm -rf "${work:?}/$name"
        measure "$name" "$@"
        if [ -z "$best_wall" ] || awk "BEGIN{exit !($wall < $best_wall)}"; then
            best_wall=$wall best_cpu=$cpu
        fi
    done
    wall=$best_wall cpu=$best_cpu
}
if cksum -a crc32b /dev/null >/dev/null 2>&1; then
    best cksum cksum -a crc32b "${wavs[@]}"
    cksum_row=("cksum -a crc32b over the WAVs" "$wall" "$cpu" 0)
fi

report_header
report_row "WAV rip, as always" "$ref_wall" "$ref_cpu" "$ref_bytes" "$ref_wall" "$ref_cpu"
report_row "WAV rip + CRC32, AccurateRip sums" "$sums_wall" "$sums_cpu" "$sums_bytes" "$ref_wall" "$ref_cpu"
report_row "WAV rip + sums, log, cue" "$checked_wall" "$checked_cpu" "$checked_bytes" "$ref_wall" "$ref_cpu"
report_row "WAV rip + test and copy" "$twice_wall" "$twice_cpu" "$twice_bytes" "$ref_wall" "$ref_cpu"
[ -n "${cksum_row+x}" ] && report_row "${cksum_row[@]}" "$ref_wall" "$ref_cpu"
for f in "$work"/plain/*.wav; do
    cmp -s "$f" "$work/checked/$(basename "$f")" || { echo "the checked rip wrote $(basename "$f") differently"; exit 1; }
done
echo "checked rip: WAV files byte-identical to the plain rip; target wall ratio of the sums <= 1.03"
echo "(figures from a machine shared with other builds: read them as ratios, not absolutes)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
