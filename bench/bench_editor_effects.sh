#!/usr/bin/env bash
# One call of each editor effect on a 10-minute stereo 16-bit selection, next to the nearest
# SoX effect on the same audio (and Stretch next to soundstretch), timed in one run and printed
# as effect / ours / peer / ratio (bench/editor_effects.cpp). Ours is the effect on a document
# already open (blocks in the scratch file, results written back as float blocks); the peer
# reads and writes WAV files, as it must. Work files go to a temporary folder in the build.
# Usage: bench_editor_effects.sh BUILD_DIR [SECONDS [EFFECT...]]   (EFFECT as in the table: Amplify:150)
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
seconds=${2:-600}
for tool in sox soundstretch; do
    command -v $tool >/dev/null || { echo "bench_editor_effects: $tool is missing (scripts/deps)"; exit 1; }
done
cmake --build "$build" -j2 --target bench_editor_effects >/dev/null 2>&1 \
    || { echo "bench_editor_effects: building it in $build failed"; exit 1; }
work=$(mktemp -d "$build/bench_editor_effects.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Music-like material: pink noise under two tones and a slow tremolo, at -6 dB.
sox -n -r 44100 -c 2 -b 16 "$work/in.wav" synth "$seconds" pinknoise synth "$seconds" sine mix 220 \
    synth "$seconds" sine mix 1375 tremolo 0.7 40 gain -n -6 2>/dev/null
sox "$work/in.wav" -t raw "$work/in.raw"
"$build/bin/bench_editor_effects" "$work" "${@:3}"
