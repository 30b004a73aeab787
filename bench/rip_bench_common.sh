# Shared by the rip benchmarks (sourced, with the build dir as $1): builds
# the ripper and the image generator, writes a 10-track CD image (BENCH_MINUTES minutes in
# all, default 40), extracts its tracks as WAV files with the ripper itself (the input of the
# tools compared with), and offers `measure`, `measure_lame`, `report_header` and `report_row`.
set -euo pipefail
build=${1:?build dir}
cmake --build "$build" -j2 --target OrvaneCDRipper orvane-make-cd-image >/dev/null 2>&1 \
    || { echo "rip benchmarks: building the ripper in $build failed"; exit 1; }
minutes=${BENCH_MINUTES:-40}
tracks=10
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_rip.XXXXXX")
trap 'rm -rf "$work"' EXIT
frames=$((minutes * 60 * 75 / tracks))
"$build/bin/orvane-make-cd-image" --frames "$(printf "$frames%.0s," $(seq $tracks) | sed 's/,$//')" "$work/disc.cue" >/dev/null
mkdir -p "$work/config"
printf '[general]\r\ncddb_automatically=0\r\ncreate_playlist=1\r\n[folder]\r\nrip_open=0\r\n' >"$work/config/settings.ini"
export ORVANE_CONFIG_DIR=$work/config ORVANE_CD_IMAGES=$work/disc.cue
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
fi
ripper=$build/bin/OrvaneCDRipper
"$ripper" --rip --no-cddb --format wav --out "$work/wav" >/dev/null
rm -f "$work/wav/Playlist.pls"
wavs=("$work"/wav/*.wav)
cat "$work/disc.bin" "${wavs[@]}" >/dev/null # in the page cache for every contestant alike

# measure NAME COMMAND...: runs it once, output into $work/NAME/; sets wall and cpu (seconds)
# and bytes (the audio files written).
measure() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    local started=$EPOCHREALTIME
    /usr/bin/time -f '%e %U %S' -o "$work/$name.time" "$@" >/dev/null
    local ended=$EPOCHREALTIME
    read -r wall user sys <"$work/$name.time"
    # The wall time to the microsecond (time's own has hundredths: 5 % of a short rip).
    wall=$(awk "BEGIN{printf \"%.3f\", $ended - $started}")
    cpu=$(awk "BEGIN{printf \"%.2f\", $user + $sys}")
    bytes=$(find "$work/$name" -type f ! -name Playlist.pls -exec cat {} + | wc -c)
}

# measure_lame NAME [LAME OPTIONS...]: `lame -b 128` on every WAV, one after another.
measure_lame() {
    local name=$1
    shift
    measure "$name" bash -c 'out=$1; shift; opts=(); while [ "$1" != -- ]; do opts+=("$1"); shift; done; shift
        for f; do lame --quiet "${opts[@]}" -b 128 "$f" "$out/$(basename "$f" .wav).mp3" || exit 1; done' \
        _ "$work/$name" "$@" -- "${wavs[@]}"
}

report_header() {
    printf '%-40s %9s %9s %9s %11s %10s\n' "$minutes min image, $tracks tracks" "wall s" "CPU s" "MB out" "wall ratio" "CPU ratio"
}
# report_row LABEL WALL CPU BYTES REF_WALL REF_CPU
report_row() {
    printf '%-40s %9.3f %9.2f %9.1f %11s %10s\n' "$1" "$2" "$3" "$(awk "BEGIN{print $4 / 1048576}")" \
        "$(awk "BEGIN{printf \"%.2f\", $2 / ($5 > 0 ? $5 : 1)}")" "$(awk "BEGIN{printf \"%.2f\", $3 / ($6 > 0 ? $6 : 1)}")"
}
