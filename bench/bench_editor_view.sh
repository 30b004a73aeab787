#!/usr/bin/env bash
# Repaint times of the editor's wave pane on an hour-long stereo document at ten zoom levels
# (worst against the 16 ms of one frame at 60 Hz), the spectral view's tiles, and a whole-hour
# picture side by side with ffmpeg's showwavespic on the same audio (bench/editor_view.cpp).
# Scratch file and WAV go to a temporary folder on the build's disk.
# Usage: bench_editor_view.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
cmake --build "$build" -j2 --target bench_editor_view >/dev/null 2>&1 \
    || { echo "bench_editor_view: building it in $build failed"; exit 1; }
work=$(mktemp -d "$build/bench_editor_view.XXXXXX")
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/bench_editor_view" "$work" "$work/hour.wav"
