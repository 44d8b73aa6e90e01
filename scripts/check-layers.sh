#!/usr/bin/env bash
# Fails when an #include crosses the engine's layer order (docs/ARCHITECTURE.md, "Layers"):
# - every folder of engine/ is in ZELMAR_ENGINE_FOLDERS (cmake/Zelmar.cmake);
# - each engine library declares in its DEPS (engine/<folder>/CMakeLists.txt) only
#   libraries before it, and includes only its own folder and its DEPS;
# - no engine library includes the start-up aggregate engine/engine_initialization.h;
# - tests/<area>/ of an engine library includes only that library and its DEPS (what
#   the test executable links), also through the tests/ headers it includes;
# - an exception class name is declared once in engine/, game/, app/ and tools/ (one
#   name, one header: two would not compile in a file that includes both).
# The build enforces the same through per-library include roots; this check runs
# without a build and names the rule that an include breaks.
set -euo pipefail
shopt -s globstar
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
  folder="${dir%/}"
  folder="${folder##*/}"
  if [ -z "${position[$folder]+set}" ]; then
    problem "engine/$folder is not in ZELMAR_ENGINE_FOLDERS (cmake/Zelmar.cmake), so it is never built"
    continue
  fi
  [ -f "$dir/CMakeLists.txt" ] || continue
  call="$(tr '\n' ' ' <"$dir/CMakeLists.txt" | grep -o "zelmar_add_engine_library( *$folder[^)]*)" || true)"
  [ -n "$call" ] || { problem "engine/$folder/CMakeLists.txt: no zelmar_add_engine_library($folder ...)"; continue; }
  list=""
  in_deps=0
  words="${call#zelmar_add_engine_library(}"
  for word in ${words%)}; do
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

# check_include <file> <number> <target> <kind> <folder> [<note>]: the engine include
# <target> on line <number> of <file> is <folder> or one of its DEPS. <kind> is "library"
# (engine/<folder>) or "test" (tests/<folder>).
# The per-line work uses shell built-ins only: a process per include line made this
# script take minutes on a busy machine.
check_include() {
  local file="$1" number="$2" target="$3" kind="$4" folder="$5" note="${6:-}"
  local allowed=" $folder ${deps[$folder]} "
  if [ "$target" = "engine/engine_initialization.h" ]; then
    [ "$kind" = test ] ||
      problem "$file:$number: includes $target: engine libraries never call the engine start-up"
    return 0
  fi
  local area="${target#*/}"
  area="${area%%/*}"
  [[ "$allowed" == *" $area "* ]] && return 0
  if [ -z "${position[$area]+set}" ]; then
    problem "$file:$number:$note includes $target, and engine/$area is no engine library"
  elif [ "$kind" = library ]; then
    problem "$file:$number: includes $target, but zelmar_$folder uses only$(printf ' %s' ${deps[$folder]:-(nothing)}) (its DEPS in engine/$folder/CMakeLists.txt)"
  else
    problem "$file:$number:$note includes $target, but test_$folder links only zelmar_$folder and its DEPS:$(printf ' %s' ${deps[$folder]:-(none)})"
  fi
}

engine_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]engine/'
include_target='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'
quoted_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+\.h)"'

# split_lines <text>: the non-empty lines of <text>, in lines[]. (The read and mapfile
# built-ins take a pipe one byte at a time.)
split_lines() {
  local IFS=$'\n'
  set -f
  # shellcheck disable=SC2206
  lines=($1)
  set +f
}

# check_includes <kind> <folder> <note> <file>...: check_include for every engine include
# of the files (one grep for all of them).
check_includes() {
  local kind="$1" folder="$2" note="$3"
  shift 3
  [ "$#" -gt 0 ] || return 0
  local line file number text target lines
  split_lines "$(grep -HnE "$engine_include" "$@" || true)"
  for line in "${lines[@]}"; do
    [ -n "$line" ] || continue
    file="${line%%:*}"
    line="${line#*:}"
    number="${line%%:*}"
    text="${line#*:}"
    target="$text"
    [[ "$text" =~ $include_target ]] && target="${BASH_REMATCH[1]}"
    check_include "$file" "$number" "$target" "$kind" "$folder" "$note"
  done
}

# existing_files <glob>...: the names that exist, in files[].
existing_files() {
  files=()
  local f
  for f in "$@"; do
    [ -f "$f" ] && files+=("$f")
  done
  return 0
}

# Engine libraries.
for folder in "${!deps[@]}"; do
  existing_files engine/"$folder"/**/*.h engine/"$folder"/**/*.cpp
  check_includes library "$folder" "" "${files[@]}"
done

# Test areas of engine libraries, with the headers of other tests/ folders they
# include (tests/support/...), each checked once per area.

# check_pending_headers: the tests/ headers in pending[] that $current includes.
check_pending_headers() {
  local header candidate
  for header in "${pending[@]}"; do
    candidate="tests/$header"
    if [ -f "$candidate" ] && [ "${candidate%/*}/" != "$dir" ] && [ -z "${seen[$candidate]+set}" ]; then
      seen[$candidate]=1
      check_includes test "$area" " (included by $current)" "$candidate"
    fi
  done
  pending=()
}

for dir in tests/*/; do
  area="${dir%/}"
  area="${area##*/}"
  [ -n "${deps[$area]+set}" ] || continue
  existing_files "$dir"*.h "$dir"*.cpp
  [ "${#files[@]}" -gt 0 ] || continue
  declare -A seen=()
  current=""
  pending=()
  split_lines "$(grep -HnE '^[[:space:]]*#[[:space:]]*include' "${files[@]}" || true)"
  for line in "${lines[@]}"; do
    [ -n "$line" ] || continue
    file="${line%%:*}"
    line="${line#*:}"
    number="${line%%:*}"
    text="${line#*:}"
    if [ "$file" != "$current" ]; then
      check_pending_headers
      current="$file"
    fi
    if [[ "$text" =~ $engine_include ]]; then
      target="$text"
      [[ "$text" =~ $include_target ]] && target="${BASH_REMATCH[1]}"
      check_include "$file" "$number" "$target" test "$area"
    elif [[ "$text" =~ $quoted_header ]]; then
      pending+=("${BASH_REMATCH[1]}")
    fi
  done
  check_pending_headers
  unset seen
done

# Exception classes: ZELMAR_DECLARE_EXCEPTION(Name, ...), ZELMAR_DECLARE_DATA_ERROR(Name, ...)
# and "class EName : ..." (or "class NameException : ..."), each name once.
macro_declaration='ZELMAR_DECLARE_(EXCEPTION|DATA_ERROR)\([[:space:]]*([A-Za-z_][A-Za-z0-9_]*)'
class_declaration='^[[:space:]]*class[[:space:]]+(E[A-Z][A-Za-z0-9_]*|[A-Za-z0-9_]*Exception)[[:space:]]*(final[[:space:]]*)?:'
declare -A declared_at=()
split_lines "$(grep -rnE --include='*.h' --include='*.cpp' "ZELMAR_DECLARE_(EXCEPTION|DATA_ERROR)\\(|$class_declaration" \
  engine game app tools 2>/dev/null || true)"
for line in "${lines[@]}"; do
  [ -n "$line" ] || continue
  file="${line%%:*}"
  line="${line#*:}"
  number="${line%%:*}"
  text="${line#*:}"
  if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*define ]]; then
    continue
  elif [[ "$text" =~ $macro_declaration ]]; then
    name="${BASH_REMATCH[2]}"
  elif [[ "$text" =~ $class_declaration ]]; then
    name="${BASH_REMATCH[1]}"
  else
    continue
  fi
  if [ -n "${declared_at[$name]+set}" ]; then
    problem "$file:$number: declares the exception class $name, declared already at ${declared_at[$name]}: one name lives in one header (a shared one in engine/base/exceptions.h)"
  else
    declared_at[$name]="$file:$number"
  fi
done

if [ "$fail" != 0 ]; then
  echo "check-layers: the layer order is in cmake/Zelmar.cmake and docs/ARCHITECTURE.md (\"Layers\")" >&2
  exit 1
fi
