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
  libgtest-dev libgmock-dev libbenchmark-dev libisal-dev
  clang libclang-rt-14-dev lld
  fonts-dejavu-core iproute2
)
# One query for all of them: a package dpkg has never heard of is left out of
# its answer, so whatever the answer does not list as installed is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The release build is there to run the suite: it builds the program and what
# it loads (tarnel_suite), not the tests, fuzzers and benchmarks, which any
# target name given to cmake --build still builds on demand.
case "$flavour" in
  release) build="$top/build/release"; args=(-DCMAKE_BUILD_TYPE=Release -DTARNEL_SANITIZE=OFF); targets=(--target tarnel_suite) ;;
  # The sanitizer build uses clang and lld (see CMakeLists.txt), so that
  # both compilers check the code: GCC the program, clang the tests.
  test)    build="$top/build/test";    args=(-DCMAKE_BUILD_TYPE=Debug -DTARNEL_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++); targets=() ;;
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
# At least 5 GB: a sanitizer build and a release build fill less than that.
# A larger size the user set (several clones building at once) is kept.
case $(ccache -k max_size 2>/dev/null) in
  *[0-9]T | [5-9]*G | [1-9][0-9]*G) ;;
  *) ccache --max-size=5G >/dev/null 2>&1 || true ;;
esac
# A configured build folder reconfigures itself when a CMakeLists.txt changes.
# One configured with other arguments (another compiler, say) is configured
# afresh: its cache and compiler checks go, its objects stay for ninja to
# rebuild what the new commands change.
stamp="$build/setup-arguments"
if [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" != "${args[*]}" ]; then
  rm -rf "$build/CMakeCache.txt" "$build"/CMakeFiles/[0-9]*
fi
if [ ! -f "$build/build.ninja" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja "${args[@]}" >/dev/null
  printf '%s' "${args[*]}" > "$stamp"
fi
# CMAKE_BUILD_PARALLEL_LEVEL shares the machine with other builds; every core otherwise.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$build" -j "$jobs" "${targets[@]}"
