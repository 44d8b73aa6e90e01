#!/usr/bin/env bash
# Seeds of fuzz_image_classes: PNG files that take libpng's real paths (gray at
# 1, 2, 4 and 16 bits, 16-bit colour with alpha, Adam7 interlacing, a palette
# with transparency, iCCP and zTXt chunks, image data split over many IDAT
# chunks), written by Python's zlib, plus the other formats' tiny seeds; each
# prefixed with the format byte and an accepted-classes byte.
set -euo pipefail
out="$1"
here="$(cd "$(dirname "$0")" && pwd)"
python3 - "$out" <<'PY'
import os, struct, sys, zlib

out = sys.argv[1]

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

def rows(width, height, bits, channels, seed):
    line = (width * bits * channels + 7) // 8
    return [bytes((seed + x * 7 + y * 13) & 255 for x in range(line)) for y in range(height)]

def scanlines(width, height, bits, channels, interlace, seed):
    if not interlace:
        return b''.join(bytes([y % 5]) + r for y, r in enumerate(rows(width, height, bits, channels, seed)))
    data = b''
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
        w = (width - x0 + dx - 1) // dx if width > x0 else 0
        h = (height - y0 + dy - 1) // dy if height > y0 else 0
        if w and h:
            data += b''.join(bytes([0]) + r for r in rows(w, h, bits, channels, seed + x0 + y0))
    return data

def png(name, width, height, bits, colour, interlace=0, extra=b'', split=0, prefix=b'\x00\x00'):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    data = zlib.compress(scanlines(width, height, bits, channels, interlace, len(name)))
    idat = b''
    if split:
        for i in range(0, len(data), split):
            idat += chunk(b'IDAT', data[i:i + split])
    else:
        idat = chunk(b'IDAT', data)
    body = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, bits, colour, 0, 0, interlace))
            + extra + idat + chunk(b'IEND', b''))
    open(os.path.join(out, name), 'wb').write(prefix + body)

palette = chunk(b'PLTE', bytes(range(48))) + chunk(b'tRNS', bytes([0, 128, 255, 64]))
png('gray1.png', 13, 5, 1, 0)
png('gray2.png', 9, 4, 2, 0)
png('gray4.png', 7, 3, 4, 0, prefix=b'\x00\x01')           # gray only
png('gray16.png', 5, 4, 16, 0, prefix=b'\x00\x10')         # gray float only
png('gray-alpha16.png', 4, 4, 16, 4)
png('rgba16.png', 6, 5, 16, 6, prefix=b'\x00\x20')         # RGBA float only
png('rgb16-adam7.png', 11, 9, 16, 2, interlace=1)
png('rgba8-adam7.png', 17, 13, 8, 6, interlace=1, prefix=b'\x00\x08')
png('palette-trns.png', 8, 6, 4, 3, extra=palette)
png('palette1-adam7-trns.png', 10, 10, 1, 3, interlace=1, extra=chunk(b'PLTE', bytes(6)) + chunk(b'tRNS', b'\x00'))
profile = bytearray(132)  # an ICC header and an empty tag table
profile[0:4] = struct.pack('>I', len(profile))
profile[12:24] = b'mntrRGB XYZ '
profile[36:40] = b'acsp'
profile = bytes(profile)
png('iccp-ztxt.png', 4, 3, 8, 2,
    extra=chunk(b'iCCP', b'icc\x00\x00' + zlib.compress(profile)) + chunk(b'zTXt', b'Comment\x00\x00' + zlib.compress(b'x' * 200))
          + chunk(b'tEXt', b'Title\x00seed') + chunk(b'gAMA', struct.pack('>I', 45455)))
png('split-idat.png', 20, 20, 8, 2, split=7)
png('split-idat-adam7.png', 15, 12, 8, 0, interlace=1, split=3, prefix=b'\x00\x04')
PY
# The other formats' tiny seeds, each behind its format byte.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
index=0
for format in png bmp jpeg gif tga xpm psd pcx pnm dds ktx astc rgbe; do
  mkdir -p "$work/$format"
  bash "$here/image_seeds.sh" "$format" "$work/$format" >/dev/null 2>&1 || true
  for f in "$work/$format"/*; do
    [ -f "$f" ] || continue
    { printf "\\x$(printf '%02x' "$index")\\x00"; cat "$f"; } >"$out/$format-$(basename "$f")"
  done
  index=$((index + 1))
done
