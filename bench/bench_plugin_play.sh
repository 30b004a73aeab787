#!/usr/bin/env bash
# Ten minutes of FLAC and of Opus played through in_flac / in_opus, the output emulator and
# libbass.so into a sound device that never waits (SDL disk device to /dev/null), against the
# reference decoders writing raw PCM to /dev/null. Best of three interleaved runs each.
# Usage: bench_plugin_play.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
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
ms_of() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

flac_ours='' flac_ref='' opus_ours='' opus_ref=''
for _ in 1 2 3; do
    flac_ours=$(min "$flac_ours" "$("$tool" in_flac.so "$work/song.flac" 44100 2>/dev/null)")
    flac_ref=$(min "$flac_ref" "$(ms_of flac -s -d -c "$work/song.flac")")
    opus_ours=$(min "$opus_ours" "$("$tool" in_opus.so "$work/song.opus" 48000 2>/dev/null)")
    opus_ref=$(min "$opus_ref" "$(ms_of opusdec --quiet --rate 48000 "$work/song.opus" /dev/null)")
done
printf '%-34s %8s %8s %8s\n' "10 min played through a plug-in" "ours ms" "ref ms" "ratio"
printf '%-34s %8d %8d %8s\n' "FLAC, vs flac -d" "$flac_ours" "$flac_ref" "$(awk "BEGIN{printf \"%.2f\", $flac_ours/($flac_ref>0?$flac_ref:1)}")"
printf '%-34s %8d %8d %8s\n' "Opus, vs opusdec" "$opus_ours" "$opus_ref" "$(awk "BEGIN{printf \"%.2f\", $opus_ours/($opus_ref>0?$opus_ref:1)}")"
