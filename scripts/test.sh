#!/usr/bin/env bash
# Builds the suite and runs every test: the unit and end-to-end tests under CTest (headless),
# then each libFuzzer target for a short while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/build.sh
cd "$root"/build
ctest --output-on-failure -j"${JOBS:-2}" --timeout 900
"$root"/scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
