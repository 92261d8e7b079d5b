#!/usr/bin/env bash
# What CI runs: the format check of the changed lines (scripts/format-check.sh), every test built
# by g++ with warnings as errors (the ci preset, which also compiles each header on its own),
# the same suite built by clang with warnings as errors under ASan and UBSan (the ci-clang
# preset; BITCAVE_CLANG_TESTS=0 skips it), then the browser version built and tested in headless
# chromium (tests/web/run.sh; BITCAVE_WEB_TESTS=0 skips that part).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/format-check.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
if [ "${BITCAVE_CLANG_TESTS:-1}" != 0 ]; then
    cmake --preset ci-clang >/dev/null
    cmake --build --preset ci-clang
    ctest --preset ci-clang
fi
if [ "${BITCAVE_WEB_TESTS:-1}" != 0 ]; then
    tests/web/run.sh
fi
