#!/usr/bin/env bash
# Ten minutes of 44.1 kHz stereo through the player's flanger, against sox's flanger on the
# same sound (both reading and writing raw PCM files); best of three interleaved runs. Then the
# time of one spectrum frame, against the 33 ms between two frames.
# Usage: bench_player_effects.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
tool="$build/bin/bench_player_effects"
[ -x "$tool" ] || { echo "bench_player_effects: $tool not built"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_player.XXXXXX")
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "aevalsrc=0.4*sin(2*PI*(200+t)*t)+0.05*(random(0)-0.5)|0.4*sin(2*PI*(330+t)*t):s=44100:d=600" \
       -f s16le -c:a pcm_s16le "$work/song.raw"

ms_of() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

ours='' ref='' frame=''
for _ in 1 2 3; do
    result=$("$tool" "$work/song.raw")
    ours=$(min "$ours" "$(echo "$result" | awk '/flanger_ms/ {print $2}')")
    frame=$(echo "$result" | awk '/spectrum_frame_us/ {print $2}')
    ref=$(min "$ref" "$(ms_of sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/song.raw" \
                              -t raw "$work/sox.raw" flanger)")
done
printf '%-34s %8s %8s %8s\n' "10 min through a flanger" "ours ms" "sox ms" "ratio"
printf '%-34s %8d %8d %8s\n' "player flanger, vs sox flanger" "$ours" "$ref" "$(awk "BEGIN{printf \"%.2f\", $ours/($ref>0?$ref:1)}")"
printf '%-34s %8s %8s %8s\n' "one spectrum frame" "ours us" "budget" "share"
printf '%-34s %8s %8d %8s\n' "bands and bars, vs 33 ms per frame" "$frame" 33000 "$(awk "BEGIN{printf \"%.4f\", $frame/33000}")"
