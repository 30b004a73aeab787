#!/usr/bin/env bash
# How long BASS_Free takes while a stream plays (the player's quit), beside a bare SDL device
# closed with the old 8,192-frame period and with the 2,048 it uses now; the target is well
# under 300 ms. SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
# Usage: bench_sound_quit.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
cmake --build "$build" -j2 --target bench_sound_quit >/dev/null 2>&1 \
    || { echo "bench_sound_quit: building in $build failed"; exit 1; }
"$build/bin/bench_sound_quit"
