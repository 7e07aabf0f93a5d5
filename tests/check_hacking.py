#!/usr/bin/env python3
"""Every name HACKING.md cites in backticks is in the source tree: each file
or folder (a path of the tree's folders, "folder/name.*" or "*_posix.cpp"
patterns too, or a bare file name found anywhere) and each name of code (a
function, type, field or constant, also the one called in a snippet). Says
each one that is not, with its line.

    check_hacking.py SOURCE_DIR
"""
import fnmatch
import glob
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from tree_check import report, tree_files  # noqa: E402

CITED = re.compile(r"`([^`\n]+)`")
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$")
CALLED = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
FILE_NAME = re.compile(r"^[\w.*-]+\.(cpp|h|h\.in|sh|py|cmake|md|js|css|html|svg|nsi|in|\*)$")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch"}
# Where names of code live: every text the build reads or runs.
SOURCE_NAME = re.compile(r".*\.(cpp|h|in|py|sh|cmake|js|html|css|nsi)$|^CMakeLists\.txt$")


# Comments left out: a name that only a comment still mentions is gone.
C_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
HASH_COMMENT = re.compile(r"(?m)^\s*#(?!\s*(include|define|if|endif|else|pragma))[^\n]*")


def code_of(name, text):
    if re.match(r".*\.(cpp|h|js|css)$", name):
        return C_COMMENT.sub(" ", text)
    return HASH_COMMENT.sub(" ", text)


def words_of(root, files):
    words = set()
    for relative in files:
        name = os.path.basename(relative)
        if SOURCE_NAME.match(name):
            with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
                words.update(WORD.findall(code_of(name, source.read())))
    return words


def path_exists(root, files, cited):
    if "/" not in cited:  # a bare file name: anywhere in the tree
        return any(fnmatch.fnmatch(os.path.basename(f), cited) for f in files)
    if cited.endswith("/"):
        return os.path.isdir(os.path.join(root, cited))
    return bool(glob.glob(os.path.join(root, cited)))


def problems_of(root, text):
    files = list(tree_files(root))
    top = {relative.split(os.sep)[0] for relative in files}
    words = words_of(root, files)
    for number, line in enumerate(text.splitlines(), 1):
        for cited in CITED.findall(line):
            first = cited.split("/")[0]
            if ("/" in cited and first in top) or FILE_NAME.match(cited):
                if not path_exists(root, files, cited):
                    yield f"HACKING.md:{number}: no file or folder `{cited}` in the tree"
            elif IDENTIFIER.match(cited):
                for part in cited.rstrip("()").split("::"):
                    if part not in words:
                        yield f"HACKING.md:{number}: no name `{part}` in the sources"
            else:
                for called in CALLED.findall(cited):
                    if called not in KEYWORDS and called not in words:
                        yield f"HACKING.md:{number}: no function `{called}` in the sources (in `{cited}`)"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_hacking.py SOURCE_DIR")
    root = sys.argv[1]
    with open(os.path.join(root, "HACKING.md"), encoding="utf-8") as guide:
        found = list(problems_of(root, guide.read()))
    return report(found, "hacking: {count} name(s) HACKING.md cites are not in the tree")


if __name__ == "__main__":
    sys.exit(main())
