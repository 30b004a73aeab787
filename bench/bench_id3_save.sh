#!/usr/bin/env bash
# Saving an ID3v2 tag in front of a 200 MB MP3 rebuilds the file, so it is measured against
# copying the same file with cp. Best of five interleaved runs each, file in the page cache.
# Usage: bench_id3_save.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
tool="$build/bin/bench_id3_save"
[ -x "$tool" ] || { echo "bench_id3_save: $tool not built"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_id3.XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((200 * 1024 * 1024)) /dev/urandom > "$work/song.mp3"
cat "$work/song.mp3" > /dev/null

ms_of() {  # wall time of one run of the command, in ms
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
cp_only() { cp "$work/song.mp3" "$work/copy.mp3" && rm -f "$work/copy.mp3"; }
cp_sync() { cp "$work/song.mp3" "$work/copy.mp3" && sync "$work/copy.mp3" && rm -f "$work/copy.mp3"; }
min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

# Interleaved, so a busy machine weighs on all three alike; the best of five counts.
ours='' cp_ms='' cp_sync_ms=''
for _ in 1 2 3 4 5; do
    ours=$(min "$ours" "$(ms_of "$tool" "$work/song.mp3")")
    cp_ms=$(min "$cp_ms" "$(ms_of cp_only)")
    cp_sync_ms=$(min "$cp_sync_ms" "$(ms_of cp_sync)")
done
# The save syncs the rebuilt file before renaming it over the original; cp + sync is the like
# for like figure, plain cp the one a user feels.
printf '%-28s %8s %8s %8s\n' "200 MB MP3, ID3v2 save" "ours ms" "cp ms" "ratio"
printf '%-28s %8d %8d %8s\n' "vs cp" "$ours" "$cp_ms" "$(awk "BEGIN{printf \"%.2f\", $ours/($cp_ms>0?$cp_ms:1)}")"
printf '%-28s %8d %8d %8s\n' "vs cp + sync" "$ours" "$cp_sync_ms" "$(awk "BEGIN{printf \"%.2f\", $ours/($cp_sync_ms>0?$cp_sync_ms:1)}")"
