#!/usr/bin/env bash
# Fails when clang-format is missing or when any tracked C++ file differs from .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is not installed" >&2
  exit 1
fi
if ! git ls-files -z '*.h' '*.cpp' | xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror >/dev/null 2>/tmp/zelmar-format.$$; then
  grep -o '^[^:]*\.\(h\|cpp\)' /tmp/zelmar-format.$$ | sort -u | sed 's/^/format: differs from .clang-format (run clang-format -i): /' >&2
  rm -f /tmp/zelmar-format.$$
  exit 1
fi
rm -f /tmp/zelmar-format.$$
