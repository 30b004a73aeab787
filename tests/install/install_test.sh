#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop sees of it: the program
# folder in lib/orvane, links in bin/ that start the programs, desktop entries and metainfo
# that validate, an icon for every entry.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"

programs=(OrvaneCDRipper OrvaneCDBurner TessalyOggPlayer OrvaneAudioEditor)
for f in libbass.so libbasswma.so orvane-plugin-probe Plugins/in_flac.so Plugins/in_opus.so "${programs[@]}"; do
    [ -e "$prefix/lib/orvane/$f" ] || fail "lib/orvane/$f missing"
done
for p in "${programs[@]}"; do
    out=$("$prefix/bin/$p" --version) || fail "$p --version from bin/"
    [[ $out == *1.* ]] || fail "$p --version said: $out"
done
# The installed player loads its sound libraries from the program folder it was started from.
# ldd's whole answer is kept first: a grep that quits at the first match would leave ldd writing
# into a closed pipe, and pipefail would take its SIGPIPE for a failed check.
libraries=$(ldd "$prefix/lib/orvane/libbasswma.so")
[[ $libraries == *"$prefix/lib/orvane/libbass.so"* ]] || fail "libbasswma.so does not find libbass.so beside it"

entries=("$prefix"/share/applications/*.desktop)
[ ${#entries[@]} -eq 4 ] || fail "expected 4 desktop entries, found ${#entries[@]}"
for entry in "${entries[@]}"; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon for $entry"
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$exec" ] || fail "$entry runs $exec, which bin/ does not hold"
    id=$(basename "$entry" .desktop)
    metainfo="$prefix/share/metainfo/$id.metainfo.xml"
    [ -f "$metainfo" ] || fail "no metainfo for $id"
    appstreamcli validate --no-net "$metainfo" > /dev/null || { appstreamcli validate --no-net "$metainfo"; fail "appstreamcli validate $metainfo"; }
done
grep -q '^MimeType=x-content/audiocd;' "$prefix/share/applications/org.orvane.OrvaneCDRipper.desktop" \
    || fail "the ripper is not offered for audio CDs"
echo "install: every check passed"
