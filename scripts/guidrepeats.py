#!/usr/bin/env python3
"""Lists GUID values written more than once in the shipped sources.

A GUID is defined once (common/SharedGuids.h when libraries share it, a
library's own header otherwise) and named everywhere else; a header may give a
shared GUID the name its library knows it by, as long as it names it and does
not spell it again. This reads the shipped C++ sources, in the two forms GUIDs
are written in (registry text and the brace initialiser), and prints each
value that appears in more than one place. Exit status 1 when there is one.

Shipped are the .h and .cpp files of the folders the program, its servers and
its plug-ins are built from (SHIPPED in shippedsources.py), outside their tests/ and bench/
folders. Not read:
- tests, which may repeat a value on purpose, to pin what goes on the wire or
  into a file;
- tools/, the device simulator and the benchmarks' helpers: the simulator
  plays the devices and speaks the wire on its own, so that a value the
  program gets wrong is not copied into its stand-in;
- data/, the programs the build runs to draw pictures and generate tables.
"""

import collections
import os
import re
import sys

from shippedsources import shipped_sources

HEX = r"0[xX]([0-9A-Fa-f]{%d})"
BRACE = re.compile(
    HEX % 8 + r"[uUlL]*\s*,\s*" + HEX % 4 + r"\s*,\s*" + HEX % 4 + r"\s*,\s*\{?\s*"
    + r"\s*,\s*".join([HEX % 2] * 8))
TEXT = re.compile(r"([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})")


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    seen = collections.defaultdict(list)
    for name in shipped_sources(top):
        with open(os.path.join(top, name), encoding="utf-8", errors="replace") as f:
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
    if repeated:
        print("%d GUID values are written in more than one place; define each once and name it." % len(repeated))
    return 1 if repeated else 0


if __name__ == "__main__":
    sys.exit(main())
