#!/usr/bin/env bash
# Times the second journey's saves and its end on the release build: the
# journey test logs "journey timing: save N <ms>" for each File > Save and
# "journey timing: exit <ms>" for the main window's end with the document's
# shutdown. Prints each run's figures, then the median of each over the runs,
# and the machine's load and unwritten data before the runs.
#   scripts/journey-timings.sh [runs]            (default 5)
#   TIMINGS_STRACE=1 scripts/journey-timings.sh  also lists the sync calls
#                                                 that took 10 ms or more
# Build the release flavour first (scripts/setup.sh release).
set -euo pipefail
runs=${1:-5}
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/release"
cmake --build "$build" --target app_second_journey_tests >/dev/null
binary=$(find "$build" -name app_second_journey_tests -type f -perm -u+x | head -1)
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); $(grep -E '^Dirty:' /proc/meminfo | tr -s ' ')"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for run in $(seq "$runs"); do
  log="$logs/run$run"
  if [ "${TIMINGS_STRACE:-}" = 1 ]; then
    QT_QPA_PLATFORM=offscreen strace -f -T -e trace=syncfs,fsync,fdatasync,sync -o "$log.strace" \
      "$binary" >"$log" 2>&1 || true
    awk '{ t = $NF; gsub(/[<>]/, "", t); if (t + 0 >= 0.010) print "  slow sync:", $0 }' "$log.strace"
  else
    QT_QPA_PLATFORM=offscreen "$binary" >"$log" 2>&1 || true
  fi
  grep -q '\[  PASSED  \] 1 test' "$log" || echo "  run $run: the journey failed (see its log)"
  echo "run $run: $(grep -o 'journey timing: .*' "$log" | sed 's/journey timing: //' | paste -sd ';' | sed 's/;/; /g')"
done
# The median of each figure over the runs.
cat "$logs"/run[0-9]* | grep -o 'journey timing: .*' | sed 's/journey timing: //; s/ ms$//' |
  awk '{ v = $NF; $NF = ""; key = $0; n[key]++; val[key, n[key]] = v; if (!(key in seen)) { seen[key] = 1; order[++k] = key } }
       END { for (i = 1; i <= k; i++) { key = order[i]; m = n[key]
               for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (val[key, b] + 0 < val[key, a] + 0) { t = val[key, a]; val[key, a] = val[key, b]; val[key, b] = t }
               med = (m % 2) ? val[key, (m + 1) / 2] : (val[key, m / 2] + val[key, m / 2 + 1]) / 2
               printf "median %s%.1f ms over %d runs\n", key, med, m } }'
