#!/usr/bin/env bash
# Seeds of fuzz_design_translation: a catalogue compiled by msgfmt (when it is
# installed) before the design test classes' small sample design.
set -euo pipefail
out="$1"
here="$(cd "$(dirname "$0")" && pwd)"
command -v msgfmt >/dev/null || exit 0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/de.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "zelmar-components"
msgid "main.Root.Caption"
msgstr "Überschrift"

msgctxt "zelmar-components"
msgid "main.Child.Caption"
msgstr "Kind ✓"
PO
msgfmt -o "$work/de.mo" "$work/de.po"
python3 - "$work/de.mo" "$here/corpus/fuzz_design_json/small.json" "$out/with-catalogue" <<'PY'
import struct, sys
mo = open(sys.argv[1], 'rb').read()
design = open(sys.argv[2], 'rb').read()
open(sys.argv[3], 'wb').write(struct.pack('<H', len(mo)) + mo + design)
PY
