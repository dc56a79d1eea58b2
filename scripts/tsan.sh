#!/usr/bin/env bash
# Builds the Translator's test programs, and what they link, with
# ThreadSanitizer in build/tsan and runs them headless. Not part of ./test:
# ThreadSanitizer cannot share a program with AddressSanitizer, and the
# Translator is where the threads are.
#   scripts/tsan.sh [ctest arguments]   (default: every trans. test)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/tsan"
# CMAKE_BUILD_PARALLEL_LEVEL shares the machine, as in scripts/setup.sh.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-${TSAN_JOBS:-4}}

# The same compiler cache settings as scripts/setup.sh.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$top
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

flags="-fsanitize=thread -fno-omit-frame-pointer -O1 -g"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DTARNEL_SANITIZE=OFF \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread >/dev/null

# The test programs; what they load at run time (servers, the simulator
# program) comes with them as their dependencies.
targets=(trans_protocol_tests trans_transport_tests trans_manager_tests
         trans_sequences_tests trans_online_tests trans_files_tests trans_firmware_tests
         trans_server_tests trans_server_doc_tests)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/scripts/tsan.supp"
cd "$build"
if [ $# -eq 0 ]; then
  set -- -R '^trans\.' -E 'fuzz'
fi
ctest --output-on-failure -j "$jobs" "$@"
