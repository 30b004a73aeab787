#!/usr/bin/env bash
# The editor's files next to the tools a user compares them with (bench/editor_formats.cpp):
# open and save of an hour-long WAV vs cp, MP3/Ogg/WMA encoding vs lame/oggenc/ffmpeg, MP3
# opening vs mpg123. Files and the scratch file go to a temporary folder on the build's disk.
# Usage: bench_editor_formats.sh BUILD_DIR [HOUR_MINUTES] [ENCODE_MINUTES]
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
cmake --build "$build" -j2 --target bench_editor_formats >/dev/null 2>&1 \
    || { echo "bench_editor_formats: building it in $build failed"; exit 1; }
work=$(mktemp -d "$build/bench_editor_formats.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_editor_formats" "$work" "${2:-60}" "${3:-5}"
