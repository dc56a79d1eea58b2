#!/usr/bin/env python3
"""Lists the places in the shipped sources that build a DOM from text by hand.

Every XML text the program reads may come from anyone (a file a user was
sent, the clipboard, a device), so it is read through common/SafeXml, whose
streaming pass refuses a text that nests too deep or holds too much before
QDomDocument builds its tree: the DOM parser's time grows with the square of
the depth, its copies recurse once per level, and it takes gigabytes for a
few megabytes of small elements. This prints every call of setContent( in the
shipped .h and .cpp files outside common/SafeXml.cpp, and exits with status 1
when there is one.

Shipped are the folders the program, its servers and its plug-ins are built
from (SHIPPED in shippedsources.py), outside their tests/ and bench/ folders; tools/ (the
device simulator) and data/ (build-time generators) are not shipped.
"""

import os
import re
import sys

from shippedsources import shipped_sources
ALLOWED = {os.path.join("common", "SafeXml.cpp")}
CALL = re.compile(r"\bsetContent\s*\(")
# A line comment or the inside of a block comment: a call named in a comment
# reads nothing.
COMMENT = re.compile(r"//.*?$|/\*.*?\*/", re.DOTALL | re.MULTILINE)


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = []
    for name in shipped_sources(top):
        if name in ALLOWED:
            continue
        with open(os.path.join(top, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        # Comments blanked with their line breaks kept, so that line numbers hold.
        code = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
        for m in CALL.finditer(code):
            found.append("%s:%d" % (name, code.count("\n", 0, m.start()) + 1))
    for place in found:
        print(place)
    if found:
        print("%d places call setContent directly; read the text through setXmlContent or readXmlFile "
              "(common/SafeXml.h) with the limits of its kind." % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
