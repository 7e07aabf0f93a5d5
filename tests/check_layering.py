#!/usr/bin/env python3
"""Folders that only look down: every "folder/header.h" include of the source
tree against the table of which folder may include which (HACKING.md shows the
same table). Says each include the table does not allow, with file and line.

    check_layering.py SOURCE_DIR
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from tree_check import report, tree_files  # noqa: E402

# folder: the folders its files may include besides their own.
TOOL_FOLDER_MAY_INCLUDE = {"tool", "link", "screen", "rules", "codec", "common"}
MAY_INCLUDE = {
    "common": set(),
    "codec": {"common"},
    "rules": {"codec", "common"},
    "screen": {"common"},
    "link": {"codec", "common"},
    "tool": {"link", "screen", "rules", "codec", "common"},
    "radioprog": TOOL_FOLDER_MAY_INCLUDE,
    "radioread": TOOL_FOLDER_MAY_INCLUDE,
    "persprint": TOOL_FOLDER_MAY_INCLUDE,
    "persedit": TOOL_FOLDER_MAY_INCLUDE,
    "sim": TOOL_FOLDER_MAY_INCLUDE,
    "desk": TOOL_FOLDER_MAY_INCLUDE,
    "examples": {"codec", "common"},
    "bench": {"examples", "codec", "common"},
}
# From the top down, the order in which a message lists what a folder may include.
ORDER = ["examples", "tool", "link", "screen", "rules", "codec", "common"]
# Tests and fuzzers may include anything of ours, the fixtures of tests/ too.
TEST_FILE = re.compile(r".*_(test|fuzz)\.cpp$")
SOURCE_FILE = re.compile(r".*\.(cpp|h|h\.in)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]*)"')


def source_files(root):
    return (relative for relative in tree_files(root) if SOURCE_FILE.match(os.path.basename(relative)))


def problems_of(root, relative):
    parts = relative.split(os.sep)
    folder = parts[0]
    if folder == "tests" or TEST_FILE.match(parts[-1]):
        return
    if len(parts) == 1 or folder not in MAY_INCLUDE:
        yield f"{relative}: {folder + '/' if len(parts) > 1 else 'the top folder'} is not in the layering table"
        return
    allowed = MAY_INCLUDE[folder] | {folder}
    with open(os.path.join(root, relative), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            included = header.split("/")[0]
            if "/" not in header or ".." in header.split("/"):
                yield f'{relative}:{number}: "{header}" is not of the form "folder/header.h"'
            elif included not in allowed:
                others = ", ".join(f"{f}/" for f in sorted(MAY_INCLUDE[folder], key=ORDER.index)) or "nothing of ours"
                yield f'{relative}:{number}: {folder}/ may not include "{header}"; it may include {others}'


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_layering.py SOURCE_DIR")
    root = sys.argv[1]
    found = [p for relative in source_files(root) for p in problems_of(root, relative)]
    return report(found, "layering: {count} finding(s); the table is in tests/check_layering.py and HACKING.md")


if __name__ == "__main__":
    sys.exit(main())
