#!/usr/bin/env bash
# The browser tests: builds the browser version (scripts/web.sh), installs Debian's chromium
# and puppeteer-core (npm, into build/web-node, once per lock file) and runs tests/web/*.test.mjs.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/web.sh"
if ! dpkg -s chromium >/dev/null 2>&1 || ! command -v npm >/dev/null; then
    pkgs=(chromium)
    command -v npm >/dev/null || pkgs+=(npm)
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    [ -n "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -1440 -print -quit)" ] ||
        $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${pkgs[@]}"
fi
node_dir="$root/build/web-node"
lock="$root/tests/web/package-lock.json"
if ! cmp -s "$lock" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    rm -rf "$node_dir"
    mkdir -p "$node_dir"
    cp "$root/tests/web/package.json" "$lock" "$node_dir/"
    # puppeteer-core fetches no browser; --ignore-scripts keeps any install step from trying.
    (cd "$node_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
cd "$root"
# One file at a time (each starts its own chromium); older nodes run them so anyway.
concurrency=()
node --help | grep -q -- '--test-concurrency' && concurrency=(--test-concurrency=1)
node --test "${concurrency[@]}" tests/web/*.test.mjs
