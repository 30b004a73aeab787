# Shared by bench_mp3_encoder.sh, bench_ogg_writer.sh and bench_flac_encoder.sh (sourced, with
# the build dir as $1): builds the bench programs, writes the WAV set (10 tracks, BENCH_MINUTES minutes in all,
# default 40) into a temporary folder and offers `measure` and `report_row`.
set -euo pipefail
build=${1:?build dir}
cmake --build "$build" -j2 --target bench_encoder_wavs bench_mp3_encoder bench_ogg_writer bench_flac_encoder >/dev/null 2>&1 \
    || { echo "encoder benchmarks: building the bench programs in $build failed"; exit 1; }
minutes=${BENCH_MINUTES:-40}
tracks=10
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_encoders.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/wav"
"$build/bin/bench_encoder_wavs" "$work/wav" "$tracks" $((minutes * 60 / tracks))
wavs=("$work"/wav/*.wav)
cat "${wavs[@]}" >/dev/null # in the page cache for every contestant alike

# measure NAME COMMAND...: runs it once, output into $work/NAME/; sets wall and cpu (seconds).
measure() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    /usr/bin/time -f '%e %U %S' -o "$work/$name.time" "$@"
    read -r wall user sys <"$work/$name.time"
    cpu=$(awk "BEGIN{printf \"%.2f\", $user + $sys}")
    bytes=$(cat "$work/$name"/* | wc -c)
}

# report_header REFERENCE_LABEL, then report_row LABEL WALL CPU BYTES REF_WALL REF_CPU
report_header() {
    printf '%-34s %9s %9s %9s %11s %10s\n' "$minutes min of CD audio, $tracks files" "wall s" "CPU s" "MB out" "wall ratio" "CPU ratio"
}
report_row() {
    printf '%-34s %9.2f %9.2f %9.1f %11s %10s\n' "$1" "$2" "$3" "$(awk "BEGIN{print $4 / 1048576}")" \
        "$(awk "BEGIN{printf \"%.2f\", $2 / ($5 > 0 ? $5 : 1)}")" "$(awk "BEGIN{printf \"%.2f\", $3 / ($6 > 0 ? $6 : 1)}")"
}
