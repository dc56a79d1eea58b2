#!/usr/bin/env python3
"""Where a build's compiler time goes, read from the build folder's .ninja_log.

    scripts/buildtime.py [BUILD_DIR] [--top N] [--budget SECONDS]

Prints the total time of all build steps, the share of the test programs, the
targets and files that cost most, and the slowest steps. With --budget it
exits 1 when the total passes the budget, or when a single step takes longer
than --file-limit seconds, so that a regression is caught on a clean build
(run it by hand: timings on a shared machine are too noisy for CI).

Ninja appends to its log on every build and keeps the latest entry of each
output, so run this after a clean build to see the cost of a clean build.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# A clean sanitizer build costs about 900 s of build time today, about 460 s of
# wall time on two cores. At 2000 s the build alone takes about 17 minutes on
# two cores, which with configuring and the tests keeps a clean ./test under
# 25 minutes there: past it, make the build cheaper before adding more.
DEFAULT_BUDGET_SECONDS = 2000
DEFAULT_FILE_LIMIT_SECONDS = 30


def read_log(path):
    """Latest run of each step: {output: milliseconds}.

    Ninja writes one line per output, so a step with several outputs (a
    generator writing two files, a custom command naming its output by two
    paths) appears several times with the same times and command hash; it is
    counted once, under its first output.
    """
    latest = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log"):
            raise ValueError(f"{path}: not a ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            try:
                start, end = int(fields[0]), int(fields[1])
            except ValueError:
                continue
            latest[fields[3]] = (start, end, fields[4])
    steps = {}
    seen = set()
    for output, (start, end, command) in latest.items():
        run = (start, end, command)
        if run in seen:
            continue
        seen.add(run)
        steps[output] = max(0, end - start)
    return steps


OBJECT = re.compile(r"^(?P<dir>.*?)/CMakeFiles/(?P<target>[^/]+)\.dir/(?P<source>.+)\.o$")


def classify(output):
    """(target, source file) of a step; source is None for links and custom steps."""
    match = OBJECT.match(output)
    if match:
        source = match.group("source")
        if match.group("dir") not in ("", "."):
            source = f"{match.group('dir')}/{source}"
        return match.group("target"), source
    return os.path.basename(output), None


def is_test_target(target):
    return "_tests" in target or target.endswith("_test") or "_soak" in target or "fuzz" in target \
        or target.startswith("KXTest") or "Double" in target or target.endswith("TestSupport")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build/test", help="build folder (default build/test)")
    parser.add_argument("--top", type=int, default=15, help="rows in each table (default 15)")
    parser.add_argument("--budget", type=float, nargs="?", const=DEFAULT_BUDGET_SECONDS, default=None,
                        help=f"fail above this many seconds of compiler time (default {DEFAULT_BUDGET_SECONDS})")
    parser.add_argument("--file-limit", type=float, default=DEFAULT_FILE_LIMIT_SECONDS,
                        help=f"with --budget, fail when one step takes longer (default {DEFAULT_FILE_LIMIT_SECONDS} s)")
    args = parser.parse_args()

    log_path = os.path.join(args.build, ".ninja_log")
    try:
        steps = read_log(log_path)
    except (OSError, ValueError) as error:
        print(f"buildtime: {error}", file=sys.stderr)
        return 2
    if not steps:
        print(f"buildtime: {log_path} records no build step", file=sys.stderr)
        return 2

    total = sum(steps.values()) / 1000.0
    by_target = defaultdict(float)
    compile_total = 0.0
    test_total = 0.0
    files = []
    for output, ms in steps.items():
        seconds = ms / 1000.0
        target, source = classify(output)
        by_target[target] += seconds
        if source is not None:
            compile_total += seconds
            files.append((seconds, source, target))
        if is_test_target(target):
            test_total += seconds

    print(f"{len(steps)} steps, {total:.0f} s of build time ({total / 60:.1f} min), "
          f"{compile_total:.0f} s compiling")
    print(f"test programs and test support: {test_total:.0f} s ({100 * test_total / total:.0f} %)")
    print()
    print(f"Top {args.top} targets:")
    for target, seconds in sorted(by_target.items(), key=lambda item: -item[1])[:args.top]:
        print(f"  {seconds:7.1f} s  {target}")
    print()
    print(f"Top {args.top} files:")
    files.sort(key=lambda item: -item[0])
    for seconds, source, target in files[:args.top]:
        print(f"  {seconds:7.1f} s  {source}  ({target})")

    if args.budget is None:
        return 0
    failed = False
    if total > args.budget:
        print(f"\nOver budget: {total:.0f} s of build time, budget {args.budget:.0f} s")
        failed = True
    slow = [(seconds, output) for output, seconds in ((o, ms / 1000.0) for o, ms in steps.items())
            if seconds > args.file_limit]
    for seconds, output in sorted(slow, reverse=True):
        print(f"Over the {args.file_limit:.0f} s step limit: {seconds:.1f} s  {output}")
        failed = True
    if not failed:
        print(f"\nWithin budget: {total:.0f} s of {args.budget:.0f} s, no step over {args.file_limit:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
