#!/usr/bin/env bash
# Fails when engine code holds a global object in a std::unique_ptr or std::shared_ptr
# (at namespace scope, as a static member or as a function's static): such a global
# is destroyed at static destruction, in an order across files that nobody chose,
# possibly running Xlib, GL or the log after they are gone. Globals are held by a
# TGlobalOwner (engine/base/global_owner.h) and freed by their library's finalisation
# (docs/ARCHITECTURE.md, "Start-up and shutdown").
set -euo pipefail
cd "$(dirname "$0")/.."

# No file is exempt.
allowed=()

# A declaration (no parentheses) whose type holds a smart pointer: at column 0 (the
# namespace scope), or static inside a function or class.
smart='[^;(]*(unique_ptr|shared_ptr)<[^;(]*;'
pattern="^((static|inline|extern|thread_local)[[:space:]]+)*(std::|T[A-Z])$smart|^[[:space:]]+static[[:space:]]+$smart"

fail=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file="${line%%:*}"
  skip=0
  for a in "${allowed[@]}"; do
    [ "$file" = "$a" ] && skip=1
  done
  [ "$skip" = 1 ] && continue
  echo "check-globals: $line" >&2
  echo "check-globals:   a global in a smart pointer is destroyed at static destruction; hold it in a TGlobalOwner and free it in the library's finalisation" >&2
  fail=1
done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" engine || true)
exit "$fail"
