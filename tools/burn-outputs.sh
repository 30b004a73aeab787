#!/usr/bin/env bash
# Fingerprints what `OrvaneCDBurner --burn` produces for a fixed set of generated files: the
# audio CD image (.cue and .bin, cached and streamed), the MP3 CD image, a playlist burn, a test
# run and a refusal, each with its printed lines and exit code. Run it on two builds and diff
# the two outputs: equal lines mean the burner writes the same bytes and says the same things.
#
# An ISO image carries the time it was made, so it is fingerprinted by what does not depend on
# the clock: its size in bytes, its file list (names and sizes) and the bytes of every file.
#
#   tools/burn-outputs.sh build/bin/OrvaneCDBurner > before.txt
#   ... change, rebuild ...
#   tools/burn-outputs.sh build/bin/OrvaneCDBurner > after.txt && diff before.txt after.txt
#
# Needs sox, lame and isoinfo (genisoimage); nothing outside a temporary folder is touched.
set -euo pipefail

burner=$(realpath "${1:?usage: burn-outputs.sh PATH/TO/OrvaneCDBurner}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/images" "$work/config"

export QT_QPA_PLATFORM=offscreen ORVANE_CONFIG_DIR="$work/config" ORVANE_IMAGE_RECORDER_DIR="$work/images"
unset ORVANE_IMAGE_RECORDER_PACE

# Inputs: the layouts the recording control converts (rates, widths, channels, float), plus
# MP3 files, one with an upper-case extension and a blank in its name. sox without dither and
# with its repeatable seed, so every run makes the same inputs.
cd "$work/in"
sox -R -D -n -r 44100 -c 2 -b 16 a.wav synth 1.5 sine 440 sine 660 vol 0.5
sox -R -D -n -r 48000 -c 1 -b 24 b.wav synth 0.9 sine 1000 vol 0.7
sox -R -D -n -r 44100 -c 2 -e floating-point -b 32 c.wav synth 0.6 sine 300 sine 500 vol 0.8
sox -R -D -n -r 22050 -c 2 -b 16 d.wav synth 0.4 square 200 vol 0.3
sox -R -D -n -r 44100 -c 2 -b 16 m1.wav synth 1.2 sine 550 vol 0.6
sox -R -D -n -r 44100 -c 1 -b 16 m2.wav synth 0.8 sine 880 vol 0.6
lame --quiet -b 128 m1.wav one.mp3
lame --quiet -b 96 -m m m2.wav "song two.MP3"
printf 'a.wav\r\none.mp3\r\nb.wav\r\n' > list.m3u
for f in a.wav b.wav c.wav d.wav one.mp3 "song two.MP3"; do
    echo "input $f $(sha256sum < "$f" | cut -c1-64)"
done

# One burn: its exit code, its printed lines (fingerprinted) and what it left in the folder.
burn() {
    local label=$1
    shift
    local code=0
    "$burner" --burn "$@" > "$work/out" 2> "$work/err" || code=$?
    echo "$label exit $code"
    echo "$label stdout $(sha256sum < "$work/out" | cut -c1-64) lines $(wc -l < "$work/out")"
    echo "$label stderr $(sed -e "s#$work#WORK#g" "$work/err" | sha256sum | cut -c1-64) $(head -c 200 "$work/err" | tr '\n' '|' | sed -e "s#$work#WORK#g")"
    local image
    for image in "$work/images"/*; do
        [ -e "$image" ] || continue
        local name=${image##*/}
        case $name in
        *.iso)
            echo "$label $name bytes $(stat -c %s "$image")"
            isoinfo -R -f -i "$image" | sort | while read -r path; do
                local bytes
                bytes=$(isoinfo -R -i "$image" -x "$path" | wc -c)
                echo "$label $name file $path $bytes $(isoinfo -R -i "$image" -x "$path" | sha256sum | cut -c1-64)"
            done
            ;;
        *)
            echo "$label $name $(stat -c %s "$image") $(sha256sum < "$image" | cut -c1-64)"
            ;;
        esac
        rm -f "$image"
    done
}

burn audio-cached --image-name audio a.wav b.wav c.wav d.wav one.mp3 "song two.MP3"
burn audio-streamed --no-cache --image-name audio a.wav b.wav c.wav d.wav one.mp3 "song two.MP3"
burn mp3cd --mp3cd --image-name data one.mp3 "song two.MP3"
burn mp3cd-with-wav --mp3cd a.wav one.mp3
burn playlist --playlist list.m3u --image-name list --speed 16
burn test-run --test a.wav one.mp3
burn mp3cd-without-mp3 --mp3cd a.wav
burn refused-file a.wav list.m3u
