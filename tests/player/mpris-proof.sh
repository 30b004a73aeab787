#!/bin/sh
# The player on the desktop's session bus: under a private bus (dbus-run-session), the player
# plays a two-entry playlist onto the SDL disk device while gdbus drives it as a media panel
# would. It must read "Playing" and the title, pause with PlayPause (the sound in the capture
# stops: a paused channel leaves the device writing silence), resume with it (sound again), and
# go to the second entry with Next.
#
#   dbus-run-session -- tests/player/mpris-proof.sh BUILD_DIR
set -eu
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
player_pid=
monitor_pid=
cleanup() {
    if [ -n "$monitor_pid" ]; then kill "$monitor_pid" 2>/dev/null || true; fi
    if [ -n "$player_pid" ]; then kill "$player_pid" 2>/dev/null || true; wait "$player_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

name=org.mpris.MediaPlayer2.TessalyOggPlayer
path=/org/mpris/MediaPlayer2
fail() { echo "FAIL: $*" >&2; [ -f "$work/player.log" ] && cat "$work/player.log" >&2; exit 1; }
get() { gdbus call --session --dest $name --object-path $path --method org.freedesktop.DBus.Properties.Get "$1" "$2"; }
call() { gdbus call --session --dest $name --object-path $path --method "org.mpris.MediaPlayer2.Player.$1" >/dev/null; }
# Non-zero bytes among COUNT bytes of the capture from OFFSET on.
sounding_bytes() { tail -c +$(($1 + 1)) "$work/heard.raw" | head -c "$2" | tr -d '\000' | wc -c; }
size() { stat -c %s "$work/heard.raw" 2>/dev/null || echo 0; }
# Waits up to 20 s for a shell condition.
until_true() {
    tries=0
    while ! eval "$1"; do
        tries=$((tries + 1))
        [ $tries -lt 400 ] || fail "timed out waiting for: $1"
        sleep 0.05
    done
}

# Two 60 s tones, long enough never to end during the run.
sox -n -r 44100 -c 2 -b 16 "$work/first.wav" synth 60 sine 440 vol 0.3
sox -n -r 44100 -c 2 -b 16 "$work/second.wav" synth 60 sine 660 vol 0.3
cat >"$work/oggplayer.ini" <<INI
[listcount]
listcount=2
[1]
filename=$work/first.wav
songname=First Tone
time=01:00
[2]
filename=$work/second.wav
songname=Second Tone
time=01:00
INI

ORVANE_CONFIG_DIR=$work QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw \
    "$build/bin/TessalyOggPlayer" >"$work/player.log" 2>&1 &
player_pid=$!

until_true 'gdbus introspect --session --dest $name --object-path $path >/dev/null 2>&1'
gdbus monitor --session --dest $name --object-path $path >"$work/signals.log" 2>&1 &
monitor_pid=$!
until_true 'grep -q "Monitoring signals" "$work/signals.log"'
get org.mpris.MediaPlayer2 DesktopEntry | grep -q "'org.orvane.TessalyOggPlayer'" || fail "DesktopEntry"
get org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q "'Stopped'" || fail "not stopped at start"

call Play
until_true 'get org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q "Playing"'
get org.mpris.MediaPlayer2.Player Metadata | grep -q "'xesam:title': <'First Tone'>" || fail "title of the first entry"
first=$(size)
until_true '[ $(size) -gt $first ]'

call PlayPause
until_true 'get org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q "Paused"'
# Paused, the channel stops while the device goes on: once the device's queued buffers have
# played (a quarter second), everything it writes is silence.
settled=$(( $(size) + 44100 ))
until_true '[ $(size) -gt $((settled + 88200)) ]'
[ "$(sounding_bytes $settled 88200)" -eq 0 ] || fail "sound went on while paused"

call PlayPause
until_true 'get org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q "Playing"'
resumed=$(( $(size) + 44100 ))
until_true '[ $(size) -gt $((resumed + 88200)) ]'
[ "$(sounding_bytes $resumed 88200)" -gt 0 ] || fail "no sound after resuming"

call Next
until_true 'get org.mpris.MediaPlayer2.Player Metadata | grep -q "Second Tone"'
get org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q "'Playing'" || fail "not playing after Next"
# Every change reached the panel as PropertiesChanged, without it asking.
until_true 'grep -q "PropertiesChanged.*Metadata.*Second Tone" "$work/signals.log"'
for status in Playing Paused; do
    grep -q "PropertiesChanged.*'PlaybackStatus': <'$status'>" "$work/signals.log" || fail "no PropertiesChanged to $status"
done
echo "MPRIS: Playing, title, PlayPause pauses and resumes, Next moves on"
