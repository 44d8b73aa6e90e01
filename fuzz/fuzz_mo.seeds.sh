#!/usr/bin/env bash
# Adds .mo seeds to the corpus directory $1, made by msgfmt at run time: with and
# without the hash table, both byte orders, plural forms and a context.
set -euo pipefail
out="$1"
command -v msgfmt >/dev/null || exit 0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/a.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "Hello"
msgstr "Bonjour"

msgctxt "menu"
msgid "Open"
msgstr "Ouvrir"

msgid "file"
msgid_plural "files"
msgstr[0] "fichier"
msgstr[1] "fichiers"

msgid "a"
msgstr "b"
PO
msgfmt -o "$out/little.mo" "$tmp/a.po"
msgfmt --no-hash -o "$out/nohash.mo" "$tmp/a.po"
msgfmt --endianness=big -o "$out/big.mo" "$tmp/a.po"
