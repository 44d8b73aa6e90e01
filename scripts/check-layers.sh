#!/usr/bin/env bash
# Fails when an #include crosses the engine's layer order (docs/ARCHITECTURE.md, "Layers"):
# - every folder of engine/ is in ZELMAR_ENGINE_FOLDERS (cmake/Zelmar.cmake);
# - each engine library declares in its DEPS (engine/<folder>/CMakeLists.txt) only
#   libraries before it, and includes only its own folder and its DEPS;
# - no engine library includes the start-up aggregate engine/engine_initialization.h;
# - tests/<area>/ of an engine library includes only that library and its DEPS (what
#   the test executable links), also through the tests/ headers it includes.
# The build enforces the same through per-library include roots; this check runs
# without a build and names the rule that an include breaks.
set -euo pipefail
cd "$(dirname "$0")/.."

fail=0
problem() {
  echo "check-layers: $*" >&2
  fail=1
}

# The layer order: the words of set(ZELMAR_ENGINE_FOLDERS ...).
read -r -a order <<<"$(sed -n '/^set(ZELMAR_ENGINE_FOLDERS/,/)/p' cmake/Zelmar.cmake |
  sed -e 's/^set(ZELMAR_ENGINE_FOLDERS//' -e 's/).*//' | tr '\n' ' ')"
[ "${#order[@]}" -gt 0 ] || { echo "check-layers: no ZELMAR_ENGINE_FOLDERS in cmake/Zelmar.cmake" >&2; exit 1; }
declare -A position
for i in "${!order[@]}"; do
  position[${order[$i]}]=$i
done

# DEPS of each engine library: the words after DEPS in zelmar_add_engine_library(<folder> ...).
declare -A deps
for dir in engine/*/; do
  folder="$(basename "$dir")"
  if [ -z "${position[$folder]+set}" ]; then
    problem "engine/$folder is not in ZELMAR_ENGINE_FOLDERS (cmake/Zelmar.cmake), so it is never built"
    continue
  fi
  [ -f "$dir/CMakeLists.txt" ] || continue
  call="$(tr '\n' ' ' <"$dir/CMakeLists.txt" | grep -o "zelmar_add_engine_library( *$folder[^)]*)" || true)"
  [ -n "$call" ] || { problem "engine/$folder/CMakeLists.txt: no zelmar_add_engine_library($folder ...)"; continue; }
  list=""
  in_deps=0
  for word in $(echo "$call" | sed -e 's/^zelmar_add_engine_library(//' -e 's/)$//'); do
    case "$word" in
      DEPS) in_deps=1 ;;
      PUBLIC | PRIVATE) in_deps=0 ;;
      *) [ "$in_deps" = 1 ] && list="$list $word" ;;
    esac
  done
  deps[$folder]="${list# }"
  for dep in ${deps[$folder]}; do
    if [ -z "${position[$dep]+set}" ]; then
      problem "engine/$folder/CMakeLists.txt: DEPS $dep is no engine library"
    elif [ "${position[$dep]}" -ge "${position[$folder]}" ]; then
      problem "engine/$folder/CMakeLists.txt: DEPS $dep, but $dep comes after $folder in the layer order"
    fi
  done
done

# check_includes <file> <kind> <folder> [<note>]: every engine include of <file> is
# <folder> or one of its DEPS. <kind> is "library" (engine/<folder>) or "test" (tests/<folder>).
check_includes() {
  local file="$1" kind="$2" folder="$3" note="${4:-}"
  local allowed=" $folder ${deps[$folder]} "
  local line number target area
  while IFS= read -r line; do
    number="${line%%:*}"
    target="$(echo "$line" | sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/')"
    if [ "$target" = "engine/engine_initialization.h" ]; then
      [ "$kind" = test ] ||
        problem "$file:$number: includes $target: engine libraries never call the engine start-up"
      continue
    fi
    area="$(echo "$target" | cut -d/ -f2)"
    [[ "$allowed" == *" $area "* ]] && continue
    if [ -z "${position[$area]+set}" ]; then
      problem "$file:$number:$note includes $target, and engine/$area is no engine library"
    elif [ "$kind" = library ]; then
      problem "$file:$number: includes $target, but zelmar_$folder uses only$(printf ' %s' ${deps[$folder]:-(nothing)}) (its DEPS in engine/$folder/CMakeLists.txt)"
    else
      problem "$file:$number:$note includes $target, but test_$folder links only zelmar_$folder and its DEPS:$(printf ' %s' ${deps[$folder]:-(none)})"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]engine/' "$file" || true)
}

# Engine libraries.
for folder in "${!deps[@]}"; do
  for file in engine/"$folder"/*.h engine/"$folder"/*.cpp; do
    [ -f "$file" ] || continue
    check_includes "$file" library "$folder"
  done
done

# Test areas of engine libraries, with the headers of other tests/ folders they
# include (tests/support/...), each checked once per area.
for dir in tests/*/; do
  area="$(basename "$dir")"
  [ -n "${deps[$area]+set}" ] || continue
  declare -A seen=()
  for file in "$dir"*.h "$dir"*.cpp; do
    [ -f "$file" ] || continue
    check_includes "$file" test "$area"
    while IFS= read -r header; do
      candidate="tests/$header"
      if [ -f "$candidate" ] && [ "$(dirname "$candidate")/" != "$dir" ] && [ -z "${seen[$candidate]+set}" ]; then
        seen[$candidate]=1
        check_includes "$candidate" test "$area" " (included by $file)"
      fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+\.h)".*/\1/p' "$file" | grep -v '^engine/' || true)
  done
  unset seen
done

if [ "$fail" != 0 ]; then
  echo "check-layers: the layer order is in cmake/Zelmar.cmake and docs/ARCHITECTURE.md (\"Layers\")" >&2
  exit 1
fi
