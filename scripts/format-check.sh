#!/usr/bin/env bash
# Checks that the C++ lines changed since a base commit follow .clang-format. Only changed
# lines are checked: older code keeps its hand layout until someone edits it.
#   scripts/format-check.sh                        # changes since HEAD~1, working tree included
#   FORMAT_BASE=main scripts/format-check.sh       # everything a branch changed since it left main
# CI runs it on a fresh clone of main, where HEAD~1 is the commit (or merge) before the newest.
# Prints the changes clang-format wants and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${FORMAT_BASE:-HEAD~1}"
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "format-check: no commit $base to compare with; nothing checked"
    exit 0
fi
# From where this branch left the base, so what the base did since is not counted.
from="$(git merge-base "$base" HEAD)"
since="$base ($(git rev-parse --short "$from"))"
# Debian's git-clang-format exits 0 either way: a diff in its output is the finding.
out="$(git clang-format --diff --extensions cpp,hpp,h "$from")"
if grep -q '^diff --git' <<<"$out"; then
    echo "$out"
    echo "format-check: the lines above, changed since $since, differ from .clang-format;" \
         "run: git clang-format --extensions cpp,hpp,h $from" >&2
    exit 1
fi
echo "format-check: lines changed since $since follow .clang-format"
