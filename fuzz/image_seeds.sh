#!/usr/bin/env bash
# Makes a few tiny seed images of one format in directory $2:
#   fuzz/image_seeds.sh FORMAT DIR
# FORMAT is bmp, gif, jpeg, pcx, png, pnm, psd, rgbe, tga, xpm, dds, ktx or astc.
# Uses ImageMagick 6 by its full name (a "convert" earlier on PATH may be something
# else) and netpbm; without them only the hand-written seeds are made.
set -euo pipefail
format="$1"
out="$2"
im=/usr/bin/convert-im6.q16

have_im() { [ -x "$im" ]; }
# Source pictures: colour, colour with alpha, grey.
rgb() { "$im" -size 6x4 gradient:red-blue "$@"; }
rgba() { "$im" -size 5x3 'gradient:rgba(255,0,0,0.2)-rgba(0,0,255,1)' "$@"; }
grey() { "$im" -size 7x2 gradient:white-black -colorspace Gray "$@"; }

# Little-endian 32-bit words as printf escapes.
le32() { for v in "$@"; do printf "\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x" $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)); done; }
bytes() { printf "$(printf '%s' "$@")"; }

case "$format" in
  bmp)
    have_im || exit 0
    rgb BMP3:"$out/rgb.bmp"
    rgba -define bmp:format=bmp4 BMP:"$out/rgba.bmp"
    rgb -type Palette -colors 5 BMP3:"$out/palette.bmp"
    rgb -monochrome BMP3:"$out/mono.bmp"
    rgb -type Palette -colors 5 -compress RLE BMP3:"$out/rle8.bmp"
    ;;
  gif)
    have_im || exit 0
    rgb -colors 6 "$out/palette.gif"
    rgba -colors 4 "$out/transparent.gif"
    grey -interlace GIF "$out/interlaced.gif"
    "$im" -size 3x3 xc:red xc:lime -delay 10 "$out/animated.gif"
    ;;
  jpeg)
    have_im || exit 0
    rgb -quality 80 "$out/rgb.jpg"
    grey "$out/grey.jpg"
    "$im" -size 17x9 gradient:yellow-navy -interlace JPEG "$out/progressive.jpg"
    "$im" -size 9x9 gradient:red-green -sampling-factor 1x1 -define jpeg:restart-interval=1 "$out/restart.jpg"
    ;;
  pcx)
    have_im || exit 0
    rgb "$out/rgb.pcx"
    rgb -type Palette -colors 5 "$out/palette.pcx"
    rgb -monochrome "$out/mono.pcx"
    ;;
  png)
    have_im || exit 0
    rgb PNG24:"$out/rgb.png"
    rgba PNG32:"$out/rgba.png"
    grey PNG8:"$out/grey.png"
    rgb -type Palette -colors 5 PNG8:"$out/palette.png"
    rgb -depth 16 PNG48:"$out/rgb16.png"
    rgba -interlace PNG PNG32:"$out/interlaced.png"
    grey -alpha set -channel A -evaluate set 50% "$out/grey_alpha.png"
    ;;
  pnm)
    printf 'P1\n3 2\n1 0 1\n0 1 0\n' >"$out/plain.pbm"
    printf 'P2\n# comment\n2 2\n255\n0 64\n128 255\n' >"$out/plain.pgm"
    printf 'P3\n2 1\n65535\n65535 0 0 0 0 65535\n' >"$out/plain16.ppm"
    printf 'P4\n9 2\n\xff\x80\x55\x00' >"$out/raw.pbm"
    printf 'P5\n3 1\n255\n\x00\x80\xff' >"$out/raw.pgm"
    printf 'P6\n2 1\n255\n\xff\x00\x00\x00\xff\x00' >"$out/raw.ppm"
    printf 'P5\n2 1\n1000\n\x03\xe8\x01\xf4' >"$out/raw16.pgm"
    ;;
  psd)
    have_im || exit 0
    rgb "$out/rgb.psd"
    rgba "$out/rgba.psd"
    grey "$out/grey.psd"
    rgb -depth 8 -compress None "$out/raw8.psd"
    ;;
  rgbe)
    have_im || exit 0
    rgb "HDR:$out/small.hdr"
    # Rows of 8 or more pixels use run-length encoding.
    "$im" -size 12x3 gradient:white-blue "HDR:$out/rle.hdr"
    ;;
  tga)
    have_im || exit 0
    rgb "$out/rgb.tga"
    rgba "$out/rgba.tga"
    grey "$out/grey.tga"
    rgb -type Palette -colors 5 "$out/palette.tga"
    rgb -compress RLE "$out/rle.tga"
    ;;
  xpm)
    printf '/* XPM */\nstatic char *x[] = {\n"3 2 2 1",\n"a c #FF0000",\n". c None",\n"a.a",\n".a."};\n' >"$out/hand.xpm"
    have_im || exit 0
    rgb -colors 5 "$out/palette.xpm"
    rgba -colors 3 "$out/transparent.xpm"
    ;;
  dds)
    have_im || exit 0
    "$im" -size 8x8 gradient:red-blue -define dds:compression=dxt1 -define dds:mipmaps=0 "$out/dxt1.dds"
    "$im" -size 4x4 'gradient:rgba(255,0,0,0.2)-rgba(0,0,255,1)' -define dds:compression=dxt5 "$out/dxt5.dds"
    rgba -define dds:compression=none -define dds:mipmaps=0 "$out/rgba.dds"
    "$im" -size 4x4 gradient:red-blue -define dds:compression=none -define dds:mipmaps=2 "$out/mipmaps.dds"
    ;;
  ktx)
    # KTX 1.1: identifier, endianness, glType, glTypeSize, glFormat, glInternalFormat,
    # glBaseInternalFormat, width, height, depth, array elements, faces, levels, key/value bytes.
    id='\xab\x4b\x54\x58\x20\x31\x31\xbb\x0d\x0a\x1a\x0a'
    # RGB 2x2, rows padded to 4 bytes, with an orientation entry.
    kv='KTXorientation\x00S=r,T=d\x00'
    bytes "$id" "$(le32 0x04030201 0x1401 1 0x1907 0x8051 0x1907 2 2 0 0 1 1 28)" \
      "$(le32 23)" "$kv" '\x00' "$(le32 16)" \
      '\xff\x00\x00\x00\xff\x00\x00\x00' '\x00\x00\xff\xff\xff\xff\x00\x00' >"$out/rgb.ktx"
    # RGBA 1x1 with two mipmap levels.
    bytes "$id" "$(le32 0x04030201 0x1401 1 0x1908 0x8058 0x1908 2 1 0 0 1 2 0)" \
      "$(le32 8)" '\x01\x02\x03\x04\x05\x06\x07\x08' "$(le32 4)" '\x09\x0a\x0b\x0c' >"$out/mipmaps.ktx"
    # A DXT1 (S3TC) compressed 4x4 image.
    bytes "$id" "$(le32 0x04030201 0 1 0 0x83F0 0x1907 4 4 0 0 1 1 0)" \
      "$(le32 8)" '\x00\xf8\xe0\x07\x55\x55\x55\x55' >"$out/dxt1.ktx"
    # A cube map of 1x1 RGBA faces.
    bytes "$id" "$(le32 0x04030201 0x1401 1 0x1908 0x8058 0x1908 1 1 0 0 6 1 0)" \
      "$(le32 4)" '\x10\x11\x12\xff\x20\x21\x22\xff\x30\x31\x32\xff\x40\x41\x42\xff\x50\x51\x52\xff\x60\x61\x62\xff' \
      >"$out/cube.ktx"
    ;;
  astc)
    # Magic, block size (x, y, z), then 24-bit width, height, depth; 16 bytes a block.
    bytes '\x13\xab\xa1\x5c\x04\x04\x01' '\x04\x00\x00\x04\x00\x00\x01\x00\x00' \
      '\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f' >"$out/4x4.astc"
    bytes '\x13\xab\xa1\x5c\x06\x05\x01' '\x07\x00\x00\x06\x00\x00\x01\x00\x00' "$(printf '\\xaa%.0s' $(seq 64))" \
      >"$out/6x5.astc"
    ;;
  *)
    echo "image_seeds.sh: unknown format $format" >&2
    exit 2
    ;;
esac
