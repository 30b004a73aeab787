#!/usr/bin/env bash
# Checks the include arrows of shared/DESIGN.md on every source folder: an #include never runs
# upward (a layer includes no program, common/ includes no layer) nor across programs.
#   base:            common/ (includes only itself), desktop/ (may include common/)
#   shared blocks:   audiofile/ playlists/ decoders/ (decoders/ includes only itself: it is
#                    Qt-free and goes inside libbass.so)
#   layers:          cdaudio/ mp3enc/ oggenc/ flacenc/ cdwriter/ sound/ media/ audioeditor/ winamp/
#                    (may use one another, as media/ uses sound/ and cdaudio/)
#   tags/            above the layers
#   tagform/         the tag form the ripper's and the burner's tag editors embed (above tags/)
#   programs:        ripper/ burner/ player/ editor/, and tools/ and plugins/: each includes
#                    anything below, never another of them
# Prints each offending line as file:line: include, and fails when there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

rank() {
    case $1 in
    common | desktop) echo 0 ;;
    audiofile | playlists | decoders) echo 1 ;;
    cdaudio | mp3enc | oggenc | flacenc | cdwriter | sound | media | audioeditor | winamp) echo 2 ;;
    tags) echo 3 ;;
    tagform) echo 4 ;;
    ripper | burner | player | editor | tools | plugins) echo 5 ;;
    *) echo "" ;;
    esac
}

allowed() {
    local from=$1 to=$2
    [ "$from" = "$to" ] && return 0
    local rf rt
    rf=$(rank "$from")
    rt=$(rank "$to")
    [ -z "$rt" ] && return 0 # not one of the suite's folders (a system or library header)
    [ "$from" = common ] && return 1
    [ "$from" = decoders ] && return 1
    [ "$from" = desktop ] && { [ "$to" = common ]; return; }
    [ "$rf" = 2 ] && [ "$rt" = 2 ] && return 0
    [ "$rt" -lt "$rf" ]
}

bad=0
for folder in common desktop audiofile playlists decoders cdaudio mp3enc oggenc flacenc cdwriter sound media audioeditor winamp \
    tags tagform ripper burner player editor tools plugins; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/^[^"]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"${rest#*:}")
        [ "$target" = "${rest#*:}" ] && continue # a quoted include without a folder
        if ! allowed "$folder" "$target"; then
            echo "${file#$root/}:$line: ${rest#*:}"
            bad=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$folder" \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' || true)
done
if [ $bad -ne 0 ]; then
    echo "check-includes: the includes above run upward or across programs (see shared/DESIGN.md)"
    exit 1
fi
echo "check-includes: every include runs downward"
