#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need.
# Skips apt entirely when everything is already there.
# --list prints the package list, one a line, and installs nothing
# (scripts/check-deps.sh compares the headers the code includes with it).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git lld
  clang clang-format libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libeigen3-dev libmuparser-dev libbullet-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libxpm-dev libstb-dev
  libcurl4-openssl-dev libzip-dev libpugixml-dev nlohmann-json3-dev nettle-dev
  libx11-dev libxxf86vm-dev libxmu-dev libxtst-dev libsdl2-dev openbox xdotool libgl-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libopenal-dev libopenal1 libvorbis-dev libfreetype-dev fonts-dejavu-core xfonts-base
  xvfb xauth x11-utils x11-apps locales libxml2-utils imagemagick netpbm gzip gettext python3 openssl ffmpeg
  khronos-api libtinygltf-dev
  sox libsox-fmt-base vorbis-tools fonttools
  assimp-testmodels assimp-utils f3d
  libassimp-dev
  libembree-dev
  libcoin-dev
  libopenscenegraph-dev
  valgrind
  inventor-data
  glslang-tools
  tiled
)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
