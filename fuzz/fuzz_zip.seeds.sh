#!/usr/bin/env bash
# Adds ZIP seeds to the corpus directory $1, made by Python's zipfile at run time:
# stored and deflated members, directory entries, an empty archive and a comment.
set -euo pipefail
out="$1"
command -v python3 >/dev/null || exit 0
python3 - "$out" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out + '/deflated.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a/', '')
    z.writestr('a/b.txt', 'bee bee bee bee')
    z.writestr('c.txt', 'see')
with zipfile.ZipFile(out + '/stored.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('x.bin', bytes(range(40)))
    z.writestr('\u00fcn\u00ef.txt', 'utf')
    z.comment = b'comment'
with zipfile.ZipFile(out + '/empty.zip', 'w') as z:
    pass
PY
