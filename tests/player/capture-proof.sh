#!/bin/sh
# Plays a WAV, MP3, Ogg, WMA and FLAC file through the player's window onto the SDL disk device
# and prints the checksums of the sources and of what was heard. Run it on two builds (before
# and after a change to the player) and compare the two listings: equal sums, equal sound.
#
#   tests/player/capture-proof.sh [BUILD_DIR] [OUTPUT_DIR]
set -eu
build=${1:-build}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
ORVANE_CAPTURE_DIR=$(cd "$out" && pwd) QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$build/tests/bin/player_tests" --gtest_filter='Capture.*' >"$out/run.log" 2>&1 || {
    cat "$out/run.log"
    exit 1
}
cd "$out" && sha256sum tone.*
