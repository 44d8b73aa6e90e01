#!/usr/bin/env bash
# Reports C++ files changed since the previous commit that clang-format would change.
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || exit 0
files=$(git diff --name-only HEAD~1 2>/dev/null | grep -E '\.(h|cpp)$' || true)
status=0
for f in $files; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "format: $f differs from .clang-format" >&2
    status=1
  fi
done
exit $status
