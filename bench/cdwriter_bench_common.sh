# Shared by bench_cdwriter_audio.sh and bench_cdwriter_data.sh (sourced, with the build dir as
# $1): builds the bench driver, makes a work folder, and offers `measure`, `report_header` and
# `report_row`.
set -euo pipefail
build=${1:?build dir}
cmake --build "$build" -j2 --target bench_cdwriter_write >/dev/null 2>&1 \
    || { echo "cdwriter benchmarks: building bench_cdwriter_write in $build failed"; exit 1; }
writer=$build/bin/bench_cdwriter_write
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_cdwriter.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
export ORVANE_CONFIG_DIR=$work/config

# measure NAME COMMAND...: runs it BENCH_RUNS times (default 3) with its output folder
# $work/NAME, each time after the previous output is on the disk; sets wall and cpu (seconds,
# the best run of each, which is the least disturbed by the other work on the machine) and
# bytes (what it wrote).
measure() {
    local name=$1 run w u s c
    shift
    wall='' cpu=''
    for run in $(seq "${BENCH_RUNS:-3}"); do
        rm -rf "$work/$name"
        mkdir -p "$work/$name"
        sync
        /usr/bin/time -f '%e %U %S' -o "$work/$name.time" "$@" >/dev/null
        read -r w u s <"$work/$name.time"
        c=$(awk "BEGIN{printf \"%.2f\", $u + $s}")
        if [ -z "$wall" ] || awk "BEGIN{exit !($w < $wall)}"; then wall=$w; fi
        if [ -z "$cpu" ] || awk "BEGIN{exit !($c < $cpu)}"; then cpu=$c; fi
        bytes=$(find "$work/$name" -type f -exec cat {} + | wc -c)
    done
    rm -rf "$work/$name"
}

report_header() {
    printf '%-44s %9s %9s %9s %11s %10s\n' "$1" "wall s" "CPU s" "MB out" "wall ratio" "CPU ratio"
}
# report_row LABEL WALL CPU BYTES REF_WALL REF_CPU
report_row() {
    printf '%-44s %9.2f %9.2f %9.1f %11s %10s\n' "$1" "$2" "$3" "$(awk "BEGIN{print $4 / 1048576}")" \
        "$(awk "BEGIN{printf \"%.2f\", $2 / ($5 > 0 ? $5 : 1)}")" "$(awk "BEGIN{printf \"%.2f\", $3 / ($6 > 0 ? $6 : 1)}")"
}
