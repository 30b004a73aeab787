#!/usr/bin/env bash
# The player's window with a playlist of 100,000 entries in oggplayer.ini (offscreen, SDL's
# dummy device): start (list read, view filled, engine and plug-ins up) and close (list saved),
# next to the settings file alone reading and saving the same list; the ratio is what the
# window adds. Both must stay under 2 s.
# Usage: bench_player_playlist.sh BUILD_DIR [ENTRIES]
set -euo pipefail
build=${1:?build dir}
entries=${2:-100000}
tool="$build/bin/bench_player_playlist"
[ -x "$tool" ] || { echo "bench_player_playlist: $tool not built"; exit 1; }

read -r start close load save < <(SDL_AUDIODRIVER=dummy "$tool" "$build/bin" "$entries" 2>/dev/null)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf '%-34s %10s %12s %7s\n' "$entries entries" "window ms" "list file ms" "ratio"
printf '%-34s %10s %12s %7s\n' "start (read)" "$start" "$load" "$(ratio "$start" "$load")"
printf '%-34s %10s %12s %7s\n' "close (save over the same list)" "$close" "$save" "$(ratio "$close" "$save")"
