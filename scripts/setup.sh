#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then configures and builds one flavour.
#   scripts/setup.sh release   optimised build in build/release
#   scripts/setup.sh test      sanitizer build in build/test
set -euo pipefail
flavour=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ ccache pkg-config python3
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core iproute2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

case "$flavour" in
  release) build="$top/build/release"; args=(-DCMAKE_BUILD_TYPE=Release -DTARNEL_SANITIZE=OFF) ;;
  test)    build="$top/build/test";    args=(-DCMAKE_BUILD_TYPE=Debug -DTARNEL_SANITIZE=ON) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

# The compiler cache also serves a fresh clone in another folder (CI builds one
# beside the working tree): paths below the top of the tree are hashed relative
# to it, and the working folder is left out of the hash. Debug information then
# names the folder of whichever clone filled the cache, which only a debugger
# notices.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$top
export CCACHE_NOHASHDIR=true
# Precompiled headers are hashed by content; their timestamps and the macros
# they were built with must not make every user of them miss.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
ccache --max-size=5G >/dev/null 2>&1 || true
cmake -S "$top" -B "$build" -G Ninja "${args[@]}" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" -j "$jobs"
