#!/usr/bin/env bash
# A 100,000-entry player playlist kept in a settings file (a section per entry): our settings
# file saving it, saving it again over itself and loading it, against Python's configparser
# reading and writing the same file (a whole-file parser with dictionaries, no byte keeping).
# Usage: bench_ini_playlist.sh BUILD_DIR [ENTRIES]
set -euo pipefail
build=${1:?build dir}
entries=${2:-100000}
tool="$build/bin/bench_ini_playlist"
[ -x "$tool" ] || { echo "bench_ini_playlist: $tool not built"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_ini.XXXXXX")
trap 'rm -rf "$work"' EXIT

read -r first resave load _ < <("$tool" "$work/oggplayer.ini" "$entries")
peer=$(python3 - "$work/oggplayer.ini" "$work/peer.ini" <<'PY'
import configparser, sys, time
start = time.perf_counter()
parser = configparser.RawConfigParser(interpolation=None, strict=False)
parser.read(sys.argv[1], encoding="utf-8")
count = int(parser["listcount"]["listcount"])
total = sum(len(parser[str(i)]["filename"]) for i in range(1, count + 1))
loaded = time.perf_counter()
with open(sys.argv[2], "w", encoding="utf-8") as out:
    parser.write(out)
written = time.perf_counter()
print(int((loaded - start) * 1000), int((written - loaded) * 1000))
PY
)
read -r peer_load peer_save <<<"$peer"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf '%-34s %10s %12s %7s\n' "$entries entries" "ours ms" "configparser" "ratio"
printf '%-34s %10s %12s %7s\n' "save (new file)" "$first" "$peer_save" "$(ratio "$first" "$peer_save")"
printf '%-34s %10s %12s %7s\n' "save over the last list" "$resave" "$peer_save" "$(ratio "$resave" "$peer_save")"
printf '%-34s %10s %12s %7s\n' "load" "$load" "$peer_load" "$(ratio "$load" "$peer_load")"
