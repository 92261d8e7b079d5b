#!/usr/bin/env bash
# Builds everything in the debug configuration and runs every test, then builds the browser
# version and runs its tests in headless chromium (tests/web/run.sh; BITCAVE_WEB_TESTS=0 skips
# that part).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
if [ "${BITCAVE_WEB_TESTS:-1}" != 0 ]; then
    tests/web/run.sh
fi
