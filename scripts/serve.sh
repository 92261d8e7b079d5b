#!/usr/bin/env bash
# Serves the browser build's deploy folder (scripts/web.sh makes it) on 127.0.0.1:PORT
# (8080 unless given), with the precompressed files and cache headers. Ctrl-C stops it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec python3 "$root/web/serve.py" "$root/build/web/dist" "${1:-8080}"
