#!/usr/bin/env bash
# ctest's command for a group of GoogleTest cases that share one process:
#   run-gtest.sh <program> <positive filter> [<negative filter>]
# Runs the program's cases that the filter selects, with GoogleTest's own
# output. Each case that fails is then run again alone, so that the log tells
# a fault of the case itself from one that shows only after the cases before
# it in the same process. A case that ends the process (a crash, a sanitizer's
# report) is run again alone too, and the cases after it still run, each as
# every case ran before: in a process of its group.
#
# TARNEL_TEST_FILTER (a GoogleTest filter such as 'JourneyTest.TheJourney' or
# '*Fader*') narrows every group that ctest runs to its cases that match.
set -uo pipefail
program=$1
positive=$2
negative=${3:-}

log=$(mktemp "${TMPDIR:-/tmp}/run-gtest.XXXXXX")
trap 'rm -f "$log" "$log".*' EXIT

# Full names of the program's cases that a filter selects.
list() {
  "$program" --gtest_list_tests --gtest_filter="$1" 2>/dev/null |
    awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }'
}

filter() {
  if [ -n "$negative" ]; then echo "$1-$negative"; else echo "$1"; fi
}

if [ -n "${TARNEL_TEST_FILTER:-}" ]; then
  list "$(filter "$positive")" | sort >"$log.group"
  list "$TARNEL_TEST_FILTER" | sort >"$log.wanted"
  positive=$(comm -12 "$log.group" "$log.wanted" | paste -sd: -)
  negative=
  if [ -z "$positive" ]; then
    echo "No case of this group matches TARNEL_TEST_FILTER=$TARNEL_TEST_FILTER"
    exit 0
  fi
fi

failed=()
finished=()
skipped=()
status=0
while :; do
  skip=$(printf '%s\n' "${finished[@]}" | paste -sd: -)
  selected=$positive
  if [ -n "$negative" ] && [ -n "$skip" ]; then
    selected="$positive-$negative:$skip"
  elif [ -n "$skip" ]; then
    selected="$positive-$skip"
  else
    selected=$(filter "$positive")
  fi
  "$program" --gtest_filter="$selected" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  # The outcome of each case: GoogleTest opens it with RUN and closes it
  # with OK, FAILED or SKIPPED; one left open ended the process.
  mapfile -t ran < <(sed -n 's/^\[ RUN      \] \([^ ]*\).*/\1/p' "$log")
  mapfile -t failures < <(sed -n 's/^\[  FAILED  \] \([^ ,]*\)\(, where .*\)\{0,1\} ([0-9]* ms)$/\1/p' "$log")
  mapfile -t closed < <(sed -n 's/^\[ *\(OK\|FAILED\|SKIPPED\) *\] \([^ ,]*\)\(, where .*\)\{0,1\} ([0-9]* ms)$/\2/p' "$log")
  mapfile -t skips < <(sed -n 's/^\[  SKIPPED \] \([^ ,]*\)\(, where .*\)\{0,1\} ([0-9]* ms)$/\1/p' "$log")
  failed+=("${failures[@]}")
  finished+=("${ran[@]}")
  skipped+=("${skips[@]}")
  [ "$rc" -eq 0 ] || status=1
  open=$(comm -23 <(printf '%s\n' "${ran[@]}" | sort) <(printf '%s\n' "${closed[@]}" | sort) | sed '/^$/d')
  if [ "$rc" -eq 0 ] || [ -z "$open" ]; then
    break
  fi
  echo
  echo "run-gtest: the process ended (exit status $rc) in $open; the cases after it run in a new process"
  failed+=("$open")
done

if [ "$status" -ne 0 ] && [ ${#finished[@]} -eq 0 ]; then
  echo
  echo "run-gtest: the program failed (exit status $rc) before it ran a case"
elif [ "$status" -ne 0 ] && [ ${#failed[@]} -eq 0 ]; then
  # Every case passed, but the process failed as it ended (the leak check
  # runs then): find the case by running each alone.
  echo
  echo "run-gtest: every case passed but the process failed at its end (exit status $rc); each case runs alone to find the one"
  for case in "${finished[@]}"; do
    if ! "$program" --gtest_filter="$case" >"$log.alone" 2>&1; then
      failed+=("$case")
    fi
  done
  if [ ${#failed[@]} -eq 0 ]; then
    echo "run-gtest: every case passes alone: the failure needs several cases in one process"
  fi
fi

for case in "${failed[@]}"; do
  echo
  echo "run-gtest: $case again, alone:"
  if "$program" --gtest_filter="$case" 2>&1; then
    echo "run-gtest: $case PASSES ALONE: it fails only after the cases before it in the same process"
  else
    echo "run-gtest: $case fails alone too"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "run-gtest: failed: ${failed[*]}"
fi
# A group whose every case skipped itself (a facility this machine lacks)
# shows as skipped in ctest's summary, as each of its cases did.
if [ "$status" -eq 0 ] && [ ${#finished[@]} -gt 0 ] && [ ${#skipped[@]} -eq ${#finished[@]} ]; then
  exit 77
fi
exit "$status"
