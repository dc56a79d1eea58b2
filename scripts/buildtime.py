#!/usr/bin/env python3
"""Where a build's compiler time goes, read from the build folder's .ninja_log.

    scripts/buildtime.py [BUILD_DIR] [--top N] [--budget SECONDS] [--progress FILE] [--built-share F]

Prints the total time of all build steps, the share of the test programs, the
targets and files that cost most, the cost per top folder and per test
program against the lines of code they compile, and beside each measure what
the whole suite would cost once built, projected from the share of its
features built so far (docs/progress.txt: "planned" and "built" features).
When ctest has run in the build folder it gives the sum of the tests' times
too, and when the build was configured with -DTARNEL_TIME_TRACE=ON, where the
compiler's time goes and the headers that cost most outside the precompiled
headers, by top folder. With
--budget it
exits 1 when the total passes the budget, or when a single step takes longer
than --file-limit seconds, so that a regression is caught on a clean build
(run it by hand: timings on a shared machine are too noisy for CI).

Ninja appends to its log on every build and keeps the latest entry of each
output, so run this after a clean build to see the cost of a clean build.
"""

import argparse
import functools
import json
import os
import re
import sys
from collections import defaultdict

# A clean ./test must take at most 15 minutes on two cores: configuring and
# the test run (3 to 4 minutes) leave about 11 minutes to the build, 1,300 s of
# build steps on two otherwise idle cores. Past it, make the build cheaper
# before adding more.
DEFAULT_BUDGET_SECONDS = 1300
DEFAULT_FILE_LIMIT_SECONDS = 30
# How many of the suite's planned features are built; the whole suite's cost
# is projected from their ratio.
PROGRESS_FILE = os.path.join("docs", "progress.txt")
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


def read_progress(path):
    """(built, planned) features from the progress file's "built N" and "planned N" lines."""
    counts = {}
    with open(path, encoding="utf-8") as progress:
        for line in progress:
            fields = line.split("#", 1)[0].split()
            if len(fields) == 2 and fields[0] in ("built", "planned") and fields[1].isdigit():
                counts[fields[0]] = int(fields[1])
    if "built" not in counts or "planned" not in counts or not 0 < counts["built"] <= counts["planned"]:
        raise ValueError(f"{path}: needs the lines \"planned N\" and \"built M\" with 0 < M <= N")
    return counts["built"], counts["planned"]


def read_test_costs(build):
    """{test: seconds} of ctest's runs in the build folder (their average), or {} when it has not run."""
    costs = {}
    try:
        with open(os.path.join(build, "Testing", "Temporary", "CTestCostData.txt"), encoding="utf-8") as data:
            for line in data:
                if line.startswith("---"):
                    break
                fields = line.rsplit(None, 2)  # a name may hold spaces
                if len(fields) == 3:
                    costs[fields[0]] = float(fields[2])
    except (OSError, ValueError):
        return {}
    return costs


def short_header(path):
    for include in ("/qt6/", "/include/c++/", "/usr/include/"):
        if include in path:
            return "<" + path.split(include, 1)[1] + ">"
    return path


# The compiler's phases in a time trace, each with the part of it shown below it.
PHASES = (("Frontend", "parsing and instantiating"), ("Source", "  of it, parsing headers and sources"),
          ("PerformPendingInstantiations", "  of it, instantiating templates"),
          ("Backend", "optimising and generating code"), ("Optimizer", "  of it, the optimiser"),
          ("CodeGenPasses", "  of it, generating machine code"))


def read_time_traces(build, source_top):
    """What clang's time traces (-ftime-trace, written beside each object) tell:
    ({phase: seconds}, {header: seconds}, {header: {top folder: translation units}},
    {top folder: translation units}). A header's time includes the headers it includes."""
    phases = defaultdict(float)
    seconds = defaultdict(float)
    users = defaultdict(lambda: defaultdict(int))
    units = defaultdict(int)
    wanted = {"Total " + name for name, _ in PHASES}
    for root, dirs, names in os.walk(build):
        for name in names:
            if not name.endswith(".json") or ".dir" not in root:
                continue
            path = os.path.join(root, name)
            try:
                with open(path, encoding="utf-8") as trace:
                    events = json.load(trace).get("traceEvents", [])
            except (OSError, ValueError, AttributeError):
                continue
            relative = os.path.relpath(root, build)
            top = relative.split(os.sep)[0]
            if top == "CMakeFiles" or not os.path.isdir(os.path.join(source_top, top)):
                top = "(other)"
            units[top] += 1
            seen = set()
            for event in events:
                if event.get("name") in wanted:
                    phases[event["name"][len("Total "):]] += event.get("dur", 0) / 1e6
                if event.get("name") != "Source":
                    continue
                header = event.get("args", {}).get("detail", "")
                seconds[header] += event.get("dur", 0) / 1e6
                if header not in seen:
                    seen.add(header)
                    users[header][top] += 1
    return phases, seconds, users, units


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
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="top of the source tree, for the lines of code (default: this script's tree)")
    parser.add_argument("--progress", default=None,
                        help=f"file of the features planned and built, for the projection (default {PROGRESS_FILE} "
                             "in the source tree)")
    parser.add_argument("--built-share", type=float, default=None,
                        help="share of the suite built so far, in place of the progress file's")
    args = parser.parse_args()
    if args.built_share is None:
        progress = args.progress or os.path.join(args.source, PROGRESS_FILE)
        try:
            built, planned = read_progress(progress)
        except (OSError, ValueError) as error:
            print(f"buildtime: {error}", file=sys.stderr)
            return 2
        args.built_share = built / planned
        share_source = f"{built} of {planned} features, {os.path.relpath(progress)}"
    elif not 0 < args.built_share <= 1:
        parser.error("--built-share must lie in (0, 1]")
    else:
        share_source = "--built-share"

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

    share = args.built_share
    cores = PROJECTION_CORES

    def on_cores(seconds):
        return f"{seconds / cores / 60:.1f} min on {cores} cores"

    print(f"{len(steps)} steps; the whole suite projected from {100 * share:.0f} % built ({share_source}):")
    print(f"  {'':<24} {'measured':>26}   {'whole suite':>26}")
    rows = [("build time", total), ("  compiling", compile_total), ("  linking", link_total),
            ("  test programs", test_total)]
    for label, seconds in rows:
        print(f"  {label:<24} {seconds:>7.0f} s ({on_cores(seconds):>16})   "
              f"{seconds / share:>7.0f} s ({on_cores(seconds / share):>16})")
    # ./test runs two tests a core, each then taking longer than alone: their
    # sum is no wall time, which ctest's "Total Test time" gives.
    tests = read_test_costs(args.build)
    if tests:
        test_time = sum(tests.values())
        print(f"  {f'{len(tests)} tests, their sum':<24} {test_time:>7.0f} s {'':>18}   {test_time / share:>7.0f} s")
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

    phases, header_seconds, header_users, units = read_time_traces(args.build, args.source)
    if phases:
        print()
        print(f"Where the compiler's time goes (time traces of {sum(units.values())} translation units):")
        for name, label in PHASES:
            print(f"  {phases.get(name, 0):7.1f} s  {label}")
    if header_seconds:
        folders = sorted(units, key=lambda top: -units[top])
        print()
        print(f"Top {args.top} headers parsed outside the precompiled headers, with how many translation units "
              "of each top folder include them:")
        print(f"  {'':>9}  {'':<44} " + " ".join(f"{top[:9]:>9}" for top in folders))
        print(f"  {'':>9}  {'(translation units)':<44} " + " ".join(f"{units[top]:>9}" for top in folders))
        for header, seconds in sorted(header_seconds.items(), key=lambda item: -item[1])[:args.top]:
            print(f"  {seconds:7.1f} s  {short_header(header)[-44:]:<44} "
                  + " ".join(f"{header_users[header].get(top, 0):>9}" for top in folders))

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
