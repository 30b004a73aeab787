#!/usr/bin/env bash
# Runs every benchmark script (bench/bench_*.sh) against the build in build/. Each prints its
# figures side by side with the tool a user would otherwise pick, and the ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/build.sh >/dev/null
for b in "$root"/bench/bench_*.sh; do
    [ -e "$b" ] || continue
    echo "== $(basename "$b" .sh)"
    bash "$b" "$root/build"
done
