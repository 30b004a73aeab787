#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (fuzz-build/) and runs each for the given seconds
# (default 20) on its seed corpus under fuzz/corpus/<name without fuzz_>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
cmake -S "$root" -B "$root"/fuzz-build -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
targets=$(cd "$root"/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$root"/fuzz-build -j"${JOBS:-2}" --target $targets >/dev/null
failed=0
for t in $targets; do
    corpus_seed="$root/fuzz/corpus/${t#fuzz_}"
    work=$(mktemp -d)
    [ -d "$corpus_seed" ] && cp -r "$corpus_seed"/. "$work"/
    if "$root"/fuzz-build/fuzz/"$t" -max_total_time="$seconds" -artifact_prefix="$root/fuzz-build/crash-$t-" -max_len=65536 -rss_limit_mb=2048 \
           -print_final_stats=0 "$work" >"$work.log" 2>&1; then
        echo "fuzz $t: clean for ${seconds}s"
    else
        echo "fuzz $t: FAILED"; tail -40 "$work.log"; failed=1
    fi
    rm -rf "$work" "$work.log"
done
exit $failed
