#!/usr/bin/env bash
# Reading the information (rate, channels, length, bit rate, tags) of 1000 files of mixed
# formats, as the player does before playing: our readers against TagLib in one process (the
# like-for-like peer) and against ffprobe on the same files. Our readers also run as one
# process per file, like for like with ffprobe, which starts per file. Files are in the page cache; best of
# three interleaved runs each.
# Usage: bench_audioinfo.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
cmake --build "$build" -j2 --target bench_audioinfo bench_audioinfo_taglib >/dev/null 2>&1 \
    || { echo "bench_audioinfo: building it in $build failed (TagLib: libtag1-dev)"; exit 1; }
tool="$build/bin/bench_audioinfo"
taglib="$build/bin/bench_audioinfo_taglib"
for t in ffmpeg ffprobe lame oggenc; do
    command -v "$t" >/dev/null || { echo "bench_audioinfo: $t is missing"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_audioinfo.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Five 30-second songs in each format (CBR and VBR MP3, Ogg at two qualities, WMA, 16-bit and
# 24-bit WAV), tagged; each is copied until there are 250 files of each format.
q=(-hide_banner -loglevel error -y)
for s in 1 2 3 4 5; do
    ffmpeg "${q[@]}" -f lavfi -i "sine=frequency=$((220 * s)):duration=30" -ac 2 -c:a pcm_s16le "src$s.wav"
    lame --quiet -b $((64 + 32 * s)) --tt "Song $s" --ta "Band" "src$s.wav" "a$s.mp3"
    lame --quiet -V "$s" --tt "Song $s" --add-id3v2 "src$s.wav" "b$s.mp3"
    oggenc --quiet -q "$s" -t "Song $s" -o "a$s.ogg" "src$s.wav" 2>/dev/null
    ffmpeg "${q[@]}" -i "src$s.wav" -c:a wmav2 -b:a $((64 + 32 * s))k -metadata title="Song $s" "a$s.wma"
    ffmpeg "${q[@]}" -i "src$s.wav" -ac 1 -ar 22050 -metadata title="Song $s" -c:a pcm_s24le "a$s.wav"
done
mkdir files
n=0
while [ "$n" -lt 1000 ]; do
    for f in a?.mp3 b?.mp3 a?.ogg a?.wma a?.wav; do
        [ "$n" -lt 1000 ] || break
        cp "$f" "files/$(printf '%04d' "$n")-$f"
        n=$((n + 1))
    done
done
files=(files/*)
cat "${files[@]}" >/dev/null

ms_of() {  # wall time of one run of the command, in ms
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
ours_one() { "$tool" "${files[@]}"; }
taglib_one() { "$taglib" "${files[@]}"; }
ours_each() { for f in "${files[@]}"; do "$tool" "$f" || return 1; done; }
probe_each() {
    for f in "${files[@]}"; do
        ffprobe -v error -show_entries format=duration,bit_rate:stream=sample_rate,channels:format_tags \
            -of compact "$f" || return 1
    done
}
min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

"$tool" "${files[@]}"  # every file must read as valid
"$taglib" "${files[@]}"
one='' each='' probe='' peer=''
for _ in 1 2 3 4 5; do
    one=$(min "$one" "$(ms_of ours_one)")
    peer=$(min "$peer" "$(ms_of taglib_one)")
done
for _ in 1 2 3; do
    each=$(min "$each" "$(ms_of ours_each)")
    probe=$(min "$probe" "$(ms_of probe_each)")
done
ratio() { awk "BEGIN{printf \"%.1f\", $2 / ($1 > 0 ? $1 : 1)}"; }
printf '%-40s %9s %11s %14s\n' "1000 files (MP3, Ogg, WMA, WAV)" "ours ms" "TagLib ms" "ours/TagLib"
printf '%-40s %9d %11d %14s\n' "both in one process (as the player)" "$one" "$peer" "$(ratio "$peer" "$one")"
printf '%-40s %9s %11s %14s\n' "" "ours ms" "ffprobe ms" "ffprobe/ours"
printf '%-40s %9d %11d %14s\n' "ours in one process (as the player)" "$one" "$probe" "$(ratio "$one" "$probe")"
printf '%-40s %9d %11d %14s\n' "ours, one process per file" "$each" "$probe" "$(ratio "$each" "$probe")"
