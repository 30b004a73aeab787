#!/usr/bin/env bash
# Checks the include arrows, builds the suite and runs every test: the unit and end-to-end
# tests under CTest (headless), then each libFuzzer target for a short while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/check-includes.sh
"$root"/scripts/build.sh
# Qt warns on stderr when the session has no runtime folder (CI, ssh, cron); give it one so
# the programs' console output is exactly their own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=/tmp/runtime-$(id -u)
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
cd "$root"/build
ctest --output-on-failure -j"${JOBS:-2}" --timeout 900
"$root"/scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
