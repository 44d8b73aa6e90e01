#!/bin/bash
# Real VRML 97 files that nobody here wrote (the examples of Debian's whitedune
# package, fetched at test time, never kept in the repository): each reads,
# converts classic -> XML -> classic, the classic file written again equals the
# one before, xmllint accepts every XML file, and DEF/USE/ROUTE/PROTO
# counts are kept. Skipped (exit 77) when the package cannot be fetched.
# Usage: real_vrml_files_test.sh ZELMAR_TOOL
set -u
Tool="$1"
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT
cd "$Work" || exit 1
if ! apt-get download whitedune >/dev/null 2>&1; then
  echo "whitedune package not available: skipped"
  exit 77
fi
dpkg -x whitedune_*.deb pkg
mapfile -t Files < <(find pkg -name '*.wrl' -o -name '*.wrl.gz' | sort)
Passed=0
Failed=0
counts() { "$Tool" x3d read "$1" 2>/dev/null | grep -E '^(DEF|USE|ROUTE|PROTO|EXTERNPROTO|nodes) '; }
for F in "${Files[@]}"; do
  B="$(basename "$F")"
  Ok=1
  "$Tool" x3d convert "$F" "$B.1.wrl" 2>/dev/null || Ok=0
  [ $Ok = 1 ] && { "$Tool" x3d convert "$B.1.wrl" "$B.x3d" 2>/dev/null || Ok=0; }
  [ $Ok = 1 ] && { xmllint --noout "$B.x3d" || Ok=0; }
  [ $Ok = 1 ] && { "$Tool" x3d convert "$B.x3d" "$B.2.wrl" 2>/dev/null || Ok=0; }
  [ $Ok = 1 ] && { "$Tool" x3d convert "$B.2.wrl" "$B.3.wrl" 2>/dev/null || Ok=0; }
  # The META lines name the file each was made from.
  [ $Ok = 1 ] && { diff <(grep -v '^META' "$B.2.wrl") <(grep -v '^META' "$B.3.wrl") >/dev/null || Ok=0; }
  [ $Ok = 1 ] && { [ "$(counts "$B.1.wrl")" = "$(counts "$B.2.wrl")" ] || Ok=0; }
  if [ $Ok = 1 ]; then
    Passed=$((Passed + 1))
    echo "ok $B: $(counts "$B.1.wrl" | tr '\n' ' ')"
  else
    Failed=$((Failed + 1))
    echo "FAILED $B"
  fi
done
echo "$Passed passed, $Failed failed"
[ "$Failed" = 0 ] && [ "$Passed" -gt 0 ]
