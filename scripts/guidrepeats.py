#!/usr/bin/env python3
"""Lists GUID values written more than once in the shipped sources.

A GUID is defined once (common/SharedGuids.h when servers share it, a
server's own header otherwise) and named everywhere else. This reads every
tracked C++ source outside tests/, in the two forms GUIDs are written in
(registry text and the brace initialiser), and prints each value that appears
in more than one place. Exit status 1 when there is one.

Tests may repeat a value on purpose, to pin what goes on the wire or into a
file, so they are not read.
"""

import collections
import re
import subprocess
import sys

HEX = r"0[xX]([0-9A-Fa-f]{%d})"
BRACE = re.compile(
    HEX % 8 + r"[uUlL]*\s*,\s*" + HEX % 4 + r"\s*,\s*" + HEX % 4 + r"\s*,\s*\{?\s*"
    + r"\s*,\s*".join([HEX % 2] * 8))
TEXT = re.compile(r"([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})")


def main():
    files = subprocess.check_output(["git", "ls-files", "*.h", "*.cpp"], text=True).split()
    seen = collections.defaultdict(list)
    for name in files:
        if "/tests/" in name:
            continue
        with open(name, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in BRACE.finditer(text):
            g = m.groups()
            value = "-".join([g[0], g[1], g[2], g[3] + g[4], "".join(g[5:])]).upper()
            seen[value].append("%s:%d" % (name, text.count("\n", 0, m.start()) + 1))
        for m in TEXT.finditer(text):
            seen["-".join(m.groups()).upper()].append("%s:%d" % (name, text.count("\n", 0, m.start()) + 1))
    repeated = {v: places for v, places in seen.items() if len(places) > 1}
    for value, places in sorted(repeated.items()):
        print(value)
        for place in places:
            print("   ", place)
    return 1 if repeated else 0


if __name__ == "__main__":
    sys.exit(main())
