#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program in ./workdir.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}
work=${DAQ_WORKDIR:-$top/workdir}
mkdir -p "$work"
cp -f "$build"/app/*.qm "$work"/ 2>/dev/null || true
cd "$work"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$build/app/daq" "$@"
fi
exec "$build/app/daq" "$@"
