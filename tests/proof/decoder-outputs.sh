#!/usr/bin/env bash
# Prints checksums of what the player and the burner make of a fixed set of audio files: the
# samples the player sends to the (file-backed) speaker, and the images `--burn` writes for an
# audio CD and an MP3 CD. Run it on two builds with the same fixture folder and compare the
# lists: a change in any decoder path shows up as a changed line.
#
#   tests/proof/decoder-outputs.sh BUILD_DIR FIXTURE_DIR > sums.txt
#
# The fixtures are made by ffmpeg on the first run and reused afterwards, so both runs read the
# very same bytes. A capture is trimmed to the stretch from its first to its last non-zero
# sample (the device plays silence before and after the file).
set -euo pipefail
build=$(cd "$1" && pwd)
fixtures=$2
mkdir -p "$fixtures"
fixtures=$(cd "$fixtures" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tone() { # name sample-rate channels seconds codec-arguments...
    local name=$1 rate=$2 channels=$3 seconds=$4
    shift 4
    [ -s "$fixtures/$name" ] && return
    local expr="0.5*sin(2*PI*440*t)"
    [ "$channels" = 2 ] && expr="$expr|0.4*sin(2*PI*660*t)"
    ffmpeg -v error -y -f lavfi -i "aevalsrc=$expr:s=$rate:d=$seconds" "$@" "$fixtures/$name"
}

tone pcm16.wav 44100 2 1.5 -c:a pcm_s16le
tone pcm16-48k.wav 48000 2 1.2 -c:a pcm_s16le
tone pcm16-mono.wav 22050 1 1.0 -c:a pcm_s16le
tone pcm24.wav 44100 2 1.0 -c:a pcm_s24le
tone float32.wav 44100 2 1.0 -c:a pcm_f32le
tone tone.mp3 44100 2 1.5 -c:a libmp3lame -b:a 192k
tone tone-48k-mono.mp3 48000 1 1.2 -c:a libmp3lame -b:a 96k
tone tone.ogg 44100 2 1.5 -c:a libvorbis -q:a 6
tone tone.wma 44100 2 1.5 -c:a wmav2 -b:a 192k
tone tone.flac 44100 2 1.5 -c:a flac
tone tone16.flac 44100 2 1.5 -c:a flac -sample_fmt s16
tone tone24.flac 44100 2 1.0 -c:a flac -sample_fmt s32
if [ ! -s "$fixtures/chained.ogg" ]; then # a stereo 44.1 kHz link, then a mono 22.05 kHz one
    tone link1.ogg 44100 2 1.0 -c:a libvorbis -q:a 4
    tone link2.ogg 22050 1 1.0 -c:a libvorbis -q:a 4
    cat "$fixtures/link1.ogg" "$fixtures/link2.ogg" > "$fixtures/chained.ogg"
fi

# The player, started on one file with its settings in a fresh folder, plays it to the disk
# device in real time; it is stopped once the file has surely ended.
capture() { # file seconds
    local file=$1 seconds=$2 raw="$work/capture.raw" config="$work/config"
    rm -rf "$raw" "$config"
    mkdir -p "$config"
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" ORVANE_CONFIG_DIR="$config" \
        timeout -s TERM "$seconds" "$build/bin/TessalyOggPlayer" "$file" >/dev/null 2>&1 || true
    python3 - "$raw" <<'PY'
import hashlib, sys
data = open(sys.argv[1], 'rb').read() if __import__('os').path.exists(sys.argv[1]) else b''
frames = [data[i:i + 4] for i in range(0, len(data) - len(data) % 4, 4)]
nonzero = [i for i, f in enumerate(frames) if f != b'\0\0\0\0']
body = b''.join(frames[nonzero[0]:nonzero[-1] + 1]) if nonzero else b''
print(hashlib.sha256(body).hexdigest(), len(body) // 4, 'frames')
PY
}

for f in pcm16.wav pcm16-48k.wav pcm16-mono.wav pcm24.wav float32.wav tone.mp3 tone-48k-mono.mp3 \
    tone.ogg chained.ogg tone.wma tone.flac tone16.flac tone24.flac; do
    printf 'player %-18s %s\n' "$f" "$(capture "$fixtures/$f" 5)"
done

# The burner's image recorder: one audio CD of every kind of input it takes, one MP3 CD.
burn() { # name arguments...
    local name=$1 out="$work/images" config="$work/config"
    shift
    rm -rf "$out" "$config"
    mkdir -p "$out" "$config"
    ORVANE_IMAGE_RECORDER_DIR="$out" ORVANE_CONFIG_DIR="$config" QT_QPA_PLATFORM=offscreen \
        "$build/bin/OrvaneCDBurner" --burn "$@" --image-name "$name" >"$work/burn.log" 2>&1 \
        || { echo "burn $name failed: $(cat "$work/burn.log")"; return; }
    for image in "$out"/*; do
        case $image in
        *.iso) # the ISO carries the time of writing; its files are what counts
            local listing
            listing=$(isoinfo -R -f -i "$image" | sort)
            for path in $listing; do
                printf 'burn   %-18s %s %s\n' "$name" "$(isoinfo -R -x "$path" -i "$image" | sha256sum | cut -c1-64)" "$path"
            done
            ;;
        *.cue) printf 'burn   %-18s %s\n' "$name.cue" "$(sed "s|$out|OUT|g" "$image" | sha256sum | cut -c1-64)" ;;
        *) printf 'burn   %-18s %s\n' "$(basename "$image")" "$(sha256sum <"$image" | cut -c1-64)" ;;
        esac
    done
}
burn audiocd "$fixtures/pcm16.wav" "$fixtures/pcm16-48k.wav" "$fixtures/pcm16-mono.wav" "$fixtures/pcm24.wav" \
    "$fixtures/float32.wav" "$fixtures/tone.mp3" "$fixtures/tone-48k-mono.mp3" "$fixtures/tone.flac"
burn mp3cd --mp3cd "$fixtures/tone.mp3" "$fixtures/tone-48k-mono.mp3"
