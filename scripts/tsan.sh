#!/usr/bin/env bash
# Builds the threaded test programs, and what they link, with
# ThreadSanitizer in build/tsan and runs them headless: the Translator's
# (socket, keep-alive and UDP threads), the address server's, and the
# main program's online dialogs, which run the whole Translator against
# simulated devices, the alert setup window's on the Translator, the
# library manager, whose worker thread builds library images while the
# window lives, and the program's two journeys, with the simulator program
# as their devices. Not part of ./test: ThreadSanitizer cannot share a
# program with AddressSanitizer.
#   scripts/tsan.sh [ctest arguments]   (default: every test of those programs)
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
# Every program gets the clone that starts Qt's child processes with a fork
# (tsan_vfork.c says why). Built without the detector, as part of it; a
# change of it takes a relink (ninja sees only the flags).
mkdir -p "$build"
spawn="$build/tsan_vfork.o"
if [ ! -f "$spawn" ] || [ "$top/scripts/tsan_vfork.c" -nt "$spawn" ]; then
  cc -O1 -g -fPIC -c "$top/scripts/tsan_vfork.c" -o "$spawn"
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DTARNEL_SANITIZE=OFF \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread $spawn" \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread >/dev/null

# The test programs; what they load at run time (servers, the simulator
# program) comes with them as their dependencies.
targets=(trans_protocol_tests trans_transport_tests trans_manager_tests
         trans_sequences_tests trans_online_tests trans_files_tests trans_firmware_tests
         trans_server_tests trans_server_doc_tests
         autoaddr_tests autoaddr_server_tests
         app_sync_tests app_firmware_tests app_wordclock_tests app_clock_e2e_tests app_power_e2e_tests
         app_logs_e2e_tests app_access_e2e_tests app_utility_tests app_utility_dlg_e2e_tests
         app_devdlgs_e2e_tests app_paste_online_tests app_library_manager_tests app_library_e2e_tests
         app_alerts_e2e_tests app_journey_tests app_second_journey_tests)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# GLib's slice allocator (under the event dispatcher of every QThread) keeps
# blocks in a depot shared by all threads, behind a lock the detector does
# not see: a block one of Qt's threads allocated and another freed would
# look like a race. With this setting each slice is its own malloc, as in
# later GLib releases, and the detector follows every one.
export G_SLICE=always-malloc
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/scripts/tsan.supp"
cd "$build"
# Each test carries its program's name as a label (tarnel_add_test): the
# programs built above, and no other.
if [ $# -eq 0 ]; then
  set -- -L "^($(IFS='|'; echo "${targets[*]}"))\$"
fi
ctest --output-on-failure -j "$jobs" "$@"
