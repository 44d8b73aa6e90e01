#!/bin/bash
# Runs every model file of the installed sample packages (assimp-testmodels, inventor-data and
# any VRML/X3D under /usr/share) of a format the model registry loads through the zelmar tool:
# "scene info", "render" (offscreen, needs DISPLAY) and a round trip through X3D classic
# ("x3d convert" to .x3dv, then "scene info" on the result, which must count the same shapes
# and triangles; VRML 1.0 and Inventor go through .wrl). Writes one line per file and step
# to OUTDIR/results.tsv (logs, PNGs and converted files beside it) and prints a summary.
# Run it under Xvfb with the sanitizer build: DISPLAY=:NN tools/model_sweep.sh
#
#   tools/model_sweep.sh [ZELMAR] [OUTDIR] [JOBS]
#
# Kinds: ok; crash (signal or exit >= 128); sanitizer (AddressSanitizer / UBSan report);
# hang (timeout); empty (exit 0, no shapes); error (non-zero exit, message kept); roundtrip
# (counts differ after the round trip). Files under .../invalid are expected to give errors.
set -u

ZELMAR=${1:-build/ci/tools/zelmar/zelmar}
OUTDIR=${2:-/tmp/model_sweep}
JOBS=${3:-3}
TIMEOUT=${TIMEOUT:-60}
ZELMAR=$(realpath "$ZELMAR")
mkdir -p "$OUTDIR/logs" "$OUTDIR/png" "$OUTDIR/x3dv"

# Extensions of the registered model formats (see "zelmar info"), images left out.
EXTS='geo|3ds|obj|dae|stl|ply|md3|glb|gltf|plist|tmx|starling-xml|zelmar-sprite-sheet|ifcjson|iv|wrl|wrz|wrl\.gz|x3dv|x3dvz|x3dv\.gz|x3d|x3dz|x3d\.gz|banim|zelmar-anim-frames'

list_files() {
  {
    find /usr/share/assimp/models -type f 2>/dev/null
    find /usr/share -xdev -type f 2>/dev/null | grep -v '^/usr/share/assimp/'
  } | grep -iE "\.($EXTS)\$" | sort -u
}

# step NAME LOG -- COMMAND...: runs the command with a timeout and prints "kind<TAB>detail".
classify() {
  local rc=$1 log=$2
  if grep -q 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:' "$log"; then
    printf 'sanitizer\t%s' "$(grep -m1 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:' "$log" | cut -c1-160)"
  elif [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    printf 'hang\ttimeout %ss' "$TIMEOUT"
  elif [ "$rc" -ge 128 ]; then
    printf 'crash\texit %s' "$rc"
  elif [ "$rc" -ne 0 ]; then
    printf 'error\t%s' "$(grep -v '^\s*$' "$log" | tail -n1 | cut -c1-200)"
  else
    printf 'ok\t'
  fi
}

counts() { grep -E '^(shapes|triangles):' "$1" | tr '\n' ' '; }

one_file() {
  local f=$1 id kind detail rc base
  id=$(echo "$f" | sed 's|^/usr/share/||; s|[/ ]|_|g')
  base="$OUTDIR/logs/$id"

  timeout -k 5 "$TIMEOUT" "$ZELMAR" scene info "$f" >"$base.info" 2>&1
  rc=$?
  IFS=$'\t' read -r kind detail < <(classify $rc "$base.info")
  if [ "$kind" = ok ] && grep -q '^shapes: 0 active, 0 in all' "$base.info"; then
    kind=empty detail="no shapes"
  fi
  printf '%s\tinfo\t%s\t%s\n' "$f" "$kind" "$detail"
  [ "$kind" = ok ] || [ "$kind" = empty ] || return 0

  timeout -k 5 "$TIMEOUT" "$ZELMAR" render "$f" "$OUTDIR/png/$id.png" 256x256 >"$base.render" 2>&1
  rc=$?
  IFS=$'\t' read -r kind detail < <(classify $rc "$base.render")
  printf '%s\trender\t%s\t%s\n' "$f" "$kind" "$detail"

  # VRML 1.0 and Inventor have no X3D form: they go round through VRML 1.0.
  local conv="$OUTDIR/x3dv/$id.x3dv"
  head -c 12 "$f" | grep -q '^#Inventor\|^#VRML V1.0' && conv="$OUTDIR/x3dv/$id.wrl"
  timeout -k 5 "$TIMEOUT" "$ZELMAR" x3d convert "$f" "$conv" >"$base.convert" 2>&1
  rc=$?
  IFS=$'\t' read -r kind detail < <(classify $rc "$base.convert")
  printf '%s\tconvert\t%s\t%s\n' "$f" "$kind" "$detail"
  [ "$kind" = ok ] || return 0

  timeout -k 5 "$TIMEOUT" "$ZELMAR" scene info "$conv" >"$base.info2" 2>&1
  rc=$?
  IFS=$'\t' read -r kind detail < <(classify $rc "$base.info2")
  if [ "$kind" = ok ]; then
    local a b
    a=$(counts "$base.info")
    b=$(counts "$base.info2")
    [ "$a" = "$b" ] || { kind=roundtrip; detail="$a => $b"; }
  fi
  printf '%s\troundtrip\t%s\t%s\n' "$f" "$kind" "$detail"
}

export -f one_file classify counts
export ZELMAR OUTDIR TIMEOUT

# FILES=LIST limits the sweep to the files named in LIST, one a line.
if [ -n "${FILES:-}" ]; then cp "$FILES" "$OUTDIR/files.txt"; else list_files >"$OUTDIR/files.txt"; fi
tr '\n' '\0' <"$OUTDIR/files.txt" | xargs -0 -n1 -P"$JOBS" bash -c 'one_file "$0"' >"$OUTDIR/results.tsv"

# Summary: per extension, files tried and files with every step ok; then failures by kind.
awk -F'\t' '
  { f=$1; e=tolower(f); sub(/.*\//,"",e); n=split(e,p,"."); ext=(p[n]=="gz" ? p[n-1]"."p[n] : p[n]);
    if (f ~ /\/invalid\//) ext="invalid/" ext;
    if (!((ext SUBSEP f) in seen)) { seen[ext SUBSEP f]=1; files[ext]++ }
    if ($3!="ok") { if (!((ext SUBSEP f) in bad)) { bad[ext SUBSEP f]=1; failed[ext]++ } kinds[$2" "$3]++ } }
  END {
    printf "#%-13s %6s %6s %6s\n", "format", "files", "passed", "failed";
    for (e in files) printf "%-14s %6d %6d %6d\n", e, files[e], files[e]-failed[e], failed[e]
    print ""; for (k in kinds) printf "~ %-20s %d\n", k, kinds[k]
  }' "$OUTDIR/results.tsv" | LC_ALL=C sort
