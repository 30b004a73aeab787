#!/usr/bin/env bash
# Edits, undo and redo on an hour-long editor document, its build time next to writing the
# same bytes to a plain file, scratch bytes per edit and peak memory (bench/editor_edits.cpp).
# The scratch file goes to a temporary folder on the build's disk.
# Usage: bench_editor_edits.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
cmake --build "$build" -j2 --target bench_editor_edits >/dev/null 2>&1 \
    || { echo "bench_editor_edits: building it in $build failed"; exit 1; }
work=$(mktemp -d "$build/bench_editor_edits.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_editor_edits" "$work"
