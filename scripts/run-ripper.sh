#!/usr/bin/env bash
# Builds the suite and starts the CD ripper. When the machine has no CD drive, the ripper gets
# a demo CD image (generated once into build/demo/) as its drive.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/build.sh
bin="$root"/build/bin
if [ -z "${ORVANE_CD_IMAGES:-}" ] && ! ls /dev/sr* /dev/cdrom* >/dev/null 2>&1 \
   && [ -x "$bin"/orvane-make-cd-image ]; then
    demo="$root"/build/demo/demo.cue
    [ -f "$demo" ] || "$bin"/orvane-make-cd-image --demo "$demo"
    export ORVANE_CD_IMAGES="$demo"
    echo "No CD drive found: using the demo CD image $demo"
fi
exec "$bin"/OrvaneCDRipper "$@"
