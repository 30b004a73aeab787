#!/usr/bin/env bash
# Ten minutes of FLAC and of Opus played through in_flac / in_opus, the output emulator and
# libbass.so into a sound device that never waits (SDL disk device to /dev/null), against the
# reference decoders writing raw PCM to /dev/null: wall time and processor time (user and
# system, all threads), best of RUNS interleaved runs each (5 by default), with the slowest
# run beside the best, since other work on the machine moves these figures.
# On a virtual machine the Opus rows swing most: libopus checks the processor (cpuid) four times
# per packet, and where each cpuid traps to the hypervisor (8 to 16 us here, varying from run
# to run) that is about half of either program's time, the same in both, so one run's ratio
# says little; the best of several does.
# Usage: bench_plugin_play.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
runs=${RUNS:-5}
tool="$build/bin/bench_plugin_play"
[ -x "$tool" ] || { echo "bench_plugin_play: $tool not built"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_plugins.XXXXXX")
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "aevalsrc=0.4*sin(2*PI*(200+t)*t)+0.05*(random(0)-0.5)|0.4*sin(2*PI*(330+t)*t):s=48000:d=600" \
       -c:a pcm_s16le "$work/src48.wav"
ffmpeg -v error -i "$work/src48.wav" -ar 44100 -c:a pcm_s16le "$work/src44.wav"
flac -s -o "$work/song.flac" "$work/src44.wav" 2>/dev/null
opusenc --quiet "$work/src48.wav" "$work/song.opus"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0
# "wall cpu" in milliseconds for one run of a reference tool.
ref_run() {
    local TIMEFORMAT='%3R %3U %3S' out
    out=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' <<<"$out"
}
ours_run() { "$tool" "$@" 2>/dev/null; }

declare -A wall cpu
add() {  # add KEY "wall cpu"
    local w c
    read -r w c <<<"$2"
    wall[$1]+="$w "
    cpu[$1]+="$c "
}
for _ in $(seq "$runs"); do
    add flac_ours "$(ours_run in_flac.so "$work/song.flac" 44100)"
    add flac_ref "$(ref_run flac -s -d -c "$work/song.flac")"
    add opus_ours "$(ours_run in_opus.so "$work/song.opus" 48000)"
    add opus_ref "$(ref_run opusdec --quiet --rate 48000 "$work/song.opus" /dev/null)"
done
best() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | head -1; }
worst() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | tail -1; }
ratio() { awk "BEGIN{printf \"%.2f\", $1/($2>0?$2:1)}"; }
row() {  # row LABEL OURS-PREFIX MAP-NAME REF-PREFIX
    local -n map=$3
    local o r
    o=$(best "${map[${2}_ours]}") r=$(best "${map[${4:-$2}_ref]}")
    printf '%-40s %8d %8d %6s   %6d-%-6d %6d-%-6d\n' "$1" "$o" "$r" "$(ratio "$o" "$r")" \
        "$o" "$(worst "${map[${2}_ours]}")" "$r" "$(worst "${map[${4:-$2}_ref]}")"
}
printf '%-40s %8s %8s %6s   %-13s %-13s\n' "10 min played through a plug-in" "ours ms" "ref ms" "ratio" "ours spread" "ref spread"
row "FLAC vs flac -d, wall" flac wall
row "FLAC vs flac -d, processor" flac cpu
row "Opus vs opusdec, wall" opus wall
row "Opus vs opusdec, processor" opus cpu
echo "(best of $runs; load: $(cut -d' ' -f1-3 /proc/loadavg))"
