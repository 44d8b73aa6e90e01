#!/usr/bin/env bash
# Checks that every system header the code includes comes from a Debian package
# that scripts/install-deps.sh installs, directly or as a dependency, so a fresh
# machine set up by that script builds. Takes seconds and builds nothing.
#
# Each `#include <...>` of engine/ game/ app/ tools/ tests/ bench/ fuzz/ is
# resolved in the compiler's include directories (and one directory below
# /usr/include, where pkg-config points: freetype2, SDL2, bullet). The headers of
# the C++ library and of the compiler itself are skipped; the owner of every
# other header (dpkg -S) must be in the dependency closure of the install list
# (apt-cache depends --recurse, without recommends and suggests).
#
# ZELMAR_DEPS_PACKAGES, when set, replaces the install list (a space-separated
# list; used to check that the check catches a missing package).
set -euo pipefail
cd "$(dirname "$0")/.."

CXX="${CXX:-g++}"
SOURCE_DIRS=(engine game app tools tests bench fuzz)

if [ -n "${ZELMAR_DEPS_PACKAGES:-}" ]; then
  read -r -a packages <<<"$ZELMAR_DEPS_PACKAGES"
else
  mapfile -t packages < <(bash scripts/install-deps.sh --list)
fi

# The compilers' search paths for <...>: g++ builds, clang++ builds the fuzz
# targets with libFuzzer (scripts/fuzz.sh), so its own headers count too.
include_dirs=()
for c in "$CXX" clang++; do
  command -v "$c" >/dev/null || continue
  mapfile -t -O "${#include_dirs[@]}" include_dirs < <("$c" -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | sed '1d;$d' | sed 's/^ *//')
done

# Headers of the C++ library and of the compiler (intrinsics, sanitizer interfaces).
is_compiler_header() {
  case "$1" in
    /usr/include/c++/* | /usr/include/*/c++/* | /usr/lib/gcc/* | /usr/lib/llvm-*) return 0 ;;
  esac
  return 1
}

mapfile -t headers < <(grep -rhoE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]+>' "${SOURCE_DIRS[@]}" |
  sed -E 's/.*<([^>]+)>.*/\1/' | sort -u)

failed=0
declare -A header_of_path=()
paths=()
for h in "${headers[@]}"; do
  found=""
  for d in "${include_dirs[@]}"; do
    if [ -e "$d/$h" ]; then
      found="$d/$h"
      break
    fi
  done
  if [ -z "$found" ]; then
    for f in /usr/include/*/"$h" /usr/include/x86_64-linux-gnu/*/"$h"; do
      if [ -e "$f" ]; then
        found="$f"
        break
      fi
    done
  fi
  if [ -z "$found" ]; then
    # Who includes it, so the message can point at the code.
    where="$(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
      "^[[:space:]]*#[[:space:]]*include[[:space:]]*<$h>" "${SOURCE_DIRS[@]}" | head -n 1)"
    echo "check-deps: <$h> (included by $where) is not installed: add the package that ships it to scripts/install-deps.sh" >&2
    failed=1
    continue
  fi
  is_compiler_header "$found" && continue
  found="$(realpath -s "$found")"
  header_of_path["$found"]="$h"
  paths+=("$found")
done

# Owners of the headers, in one dpkg call: "pkg[:arch][, pkg2...]: /path".
declare -A owner_of_path=()
if [ "${#paths[@]}" -gt 0 ]; then
  while IFS= read -r line; do
    case "$line" in diversion\ *) continue ;; esac
    owners="${line%%: /*}"
    path="/${line#*: /}"
    owner_of_path["$path"]="$owners"
  done < <(dpkg -S "${paths[@]}" 2>/dev/null || true)
fi

# Everything the install list brings in.
declare -A closure=()
while IFS= read -r p; do
  p="${p%%:*}"
  closure["$p"]=1
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${packages[@]}" 2>/dev/null | grep -v '^ ' | tr -d '<>')

for path in "${paths[@]}"; do
  h="${header_of_path[$path]}"
  owners="${owner_of_path[$path]:-}"
  if [ -z "$owners" ]; then
    echo "check-deps: <$h> resolves to $path, which no Debian package ships" >&2
    failed=1
    continue
  fi
  ok=0
  IFS=', ' read -r -a owner_list <<<"$owners"
  for o in "${owner_list[@]}"; do
    [ -n "${closure[${o%%:*}]:-}" ] && ok=1
  done
  if [ "$ok" = 0 ]; then
    echo "check-deps: <$h> ($path) comes from package ${owners//:amd64/}, which scripts/install-deps.sh does not install (add it to PACKAGES)" >&2
    failed=1
  fi
done

if [ "$failed" = 0 ]; then
  echo "check-deps: ${#headers[@]} system headers, all from installed packages"
fi
exit "$failed"
