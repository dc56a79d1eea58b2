"""The .h and .cpp files the program, its servers and its plug-ins are built from.

Shipped are the folders in SHIPPED, outside their tests/ and bench/ folders;
tools/ (the device simulator and the benchmarks' helpers) and data/ (the
programs the build runs to draw pictures and generate tables) are not. The
checks of the shipped code (guidrepeats.py, xmlreads.py) read these.
"""

import os

SHIPPED = ["platform", "common", "Database", "MemEngine", "Document", "Translator", "Editor", "Widget", "AutoAddr",
           "App"]
NOT_SHIPPED = {"tests", "bench"}


def shipped_sources(top):
    """Each shipped source's path relative to top, in a stable order."""
    for folder in SHIPPED:
        for root, dirs, files in os.walk(os.path.join(top, folder)):
            dirs[:] = sorted(d for d in dirs if d not in NOT_SHIPPED)
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(root, name), top)
