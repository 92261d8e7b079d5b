#!/usr/bin/env bash
# What CI runs, fastest stage first, each timed:
#   1. the format check of the changed lines (scripts/format-check.sh), then every test built by
#      g++ with warnings as errors (the ci preset, which also compiles each header on its own);
#   2. the same suite built by clang with warnings as errors under ASan and UBSan (the ci-clang
#      preset, less the few whole-game tests of many rounds that stage 1 has run: the preset's
#      filter names them); BITCAVE_CLANG_TESTS=0 skips it;
#   3. the browser version built and tested in headless chromium (tests/web/run.sh);
#      BITCAVE_WEB_TESTS=0 skips it.
# Compiles go through ccache (one cache for every clone: CCACHE_BASEDIR is the clone's root);
# as many tests run at once as there are cores, and two more.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Two more tests than cores: some wait on programs they start, which keeps the cores busy.
jobs="$(( $(nproc) + 2 ))"
# The presets' builds set these on their compile lines; the browser build takes them from here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
start=$SECONDS
stage() { echo "== test.sh: $1 ($((SECONDS - start)) s in)"; }

stage "format check"
scripts/format-check.sh
stage "g++ build"
cmake --preset ci >/dev/null
cmake --build --preset ci
stage "g++ tests"
ctest --preset ci -j "$jobs"
if [ "${BITCAVE_CLANG_TESTS:-1}" != 0 ]; then
    stage "clang ASan/UBSan build"
    cmake --preset ci-clang >/dev/null
    cmake --build --preset ci-clang
    stage "clang ASan/UBSan tests"
    ctest --preset ci-clang -j "$jobs"
fi
if [ "${BITCAVE_WEB_TESTS:-1}" != 0 ]; then
    stage "browser build and tests"
    CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache tests/web/run.sh
fi
stage "done"
ccache --show-stats 2>/dev/null | grep -iE "hits|misses" | head -3 || true
