#!/usr/bin/env python3
"""Where a build's compiler time goes, read from the build folder's .ninja_log.

    scripts/buildtime.py [BUILD_DIR] [--top N] [--budget SECONDS] [--built-share F]

Prints the total time of all build steps, the share of the test programs, the
targets and files that cost most, the cost per top folder and per test
program against the lines of code they compile, and what the whole suite
would cost once built, projected from the share of it built so far. With
--budget it
exits 1 when the total passes the budget, or when a single step takes longer
than --file-limit seconds, so that a regression is caught on a clean build
(run it by hand: timings on a shared machine are too noisy for CI).

Ninja appends to its log on every build and keeps the latest entry of each
output, so run this after a clean build to see the cost of a clean build.
"""

import argparse
import functools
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
# The share of the suite's planned features built so far, by count: the build
# time of the whole suite is projected from it. Raise it as features land.
BUILT_SHARE = 0.37
# The machine CI may give a fresh clone.
PROJECTION_CORES = 2
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".py", ".ui")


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


LINK = re.compile(r"^(?:bin|lib|archive|designer)/(?:lib)?(?P<target>[^/]+?)(?:\.so|\.a)?$")


def link_target(output):
    """Target a link step builds, from its output path; None for other steps."""
    match = LINK.match(output)
    return match.group("target") if match else None


# Several test programs share a folder: each folder is read once.
@functools.lru_cache(maxsize=None)
def count_lines(folder):
    """Lines of source under folder (tests included), build folders left out."""
    lines = 0
    for root, dirs, names in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                try:
                    with open(os.path.join(root, name), "rb") as source:
                        lines += source.read().count(b"\n")
                except OSError:
                    pass
    return lines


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
    parser.add_argument("--built-share", type=float, default=BUILT_SHARE,
                        help=f"share of the suite built so far, for the projection (default {BUILT_SHARE})")
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="top of the source tree, for the lines of code (default: this script's tree)")
    args = parser.parse_args()
    if not 0 < args.built_share <= 1:
        parser.error("--built-share must lie in (0, 1]")

    log_path = os.path.join(args.build, ".ninja_log")
    try:
        steps = read_log(log_path)
    except (OSError, ValueError) as error:
        print(f"buildtime: {error}", file=sys.stderr)
        return 2
    if not steps:
        print(f"buildtime: {log_path} records no build step", file=sys.stderr)
        return 2

    # Custom steps may name their outputs by absolute path.
    build_abs = os.path.abspath(args.build) + os.sep
    steps = {(output[len(build_abs):] if output.startswith(build_abs) else output): ms
             for output, ms in steps.items()}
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

    # Where each target's code lives: the folder of its objects; a link step
    # belongs to the folder of the target it links.
    target_dir = {}
    for output in steps:
        match = OBJECT.match(output)
        if match:
            target_dir.setdefault(match.group("target"), match.group("dir"))
    by_folder = defaultdict(float)
    test_programs = defaultdict(float)
    link_total = 0.0
    for output, ms in steps.items():
        seconds = ms / 1000.0
        target, source = classify(output)
        if source is None:
            linked = link_target(output)
            if linked is not None:
                link_total += seconds
                target = linked
        folder = target_dir.get(target)
        if folder is None:
            # A custom step (a generator, a fuzzer's own compile) names its
            # folder in its output.
            folder = output.split("/")[0] if "/" in output else ""
        top = folder.split("/")[0] if folder not in ("", ".") else "(other)"
        if top != "(other)" and not os.path.isdir(os.path.join(args.source, top)):
            top = "(other)"
        by_folder[top] += seconds
        if target in target_dir and is_test_target(target) and "fuzz" not in target and "Double" not in target \
                and not target.endswith("TestSupport") and not target.startswith("KXTest"):
            test_programs[(target, folder)] += seconds

    print(f"{len(steps)} steps, {total:.0f} s of build time ({total / 60:.1f} min), "
          f"{compile_total:.0f} s compiling, {link_total:.0f} s linking")
    print(f"test programs and test support: {test_total:.0f} s ({100 * test_total / total:.0f} %)")
    projected = total / args.built_share
    print(f"projected for the whole suite ({100 * args.built_share:.0f} % built): {projected:.0f} s of build time, "
          f"about {projected / PROJECTION_CORES / 60:.0f} min of wall time on {PROJECTION_CORES} cores")
    print()
    print("Per top folder (compile and link), against its lines of source:")
    for top, seconds in sorted(by_folder.items(), key=lambda item: -item[1]):
        lines = count_lines(os.path.join(args.source, top)) if top != "(other)" else 0
        per = f"{1000 * seconds / lines:6.1f} s per 1,000 lines of {lines}" if lines else ""
        print(f"  {seconds:7.1f} s  {top:<28} {per}")
    print()
    print(f"Top {args.top} test programs (compile and link), against the lines of their folder:")
    for (target, folder), seconds in sorted(test_programs.items(), key=lambda item: -item[1])[:args.top]:
        lines = count_lines(os.path.join(args.source, folder))
        per = f"{1000 * seconds / lines:6.1f} s per 1,000 lines of {lines}" if lines else ""
        print(f"  {seconds:7.1f} s  {target:<28} {per}")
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
