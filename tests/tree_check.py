"""What the checks of the source tree share (check_layering.py,
check_hacking.py): the tree's files without build folders, and the findings
said with their count."""
import os


def is_build_tree(path):
    return os.path.exists(os.path.join(path, "CMakeCache.txt"))


def tree_files(root):
    """Every file below root, relative to it, but in hidden and build folders."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith(".") and not is_build_tree(os.path.join(folder, d)))
        for name in sorted(files):
            yield os.path.relpath(os.path.join(folder, name), root)


def report(found, summary):
    """Prints each finding, then the summary with their count: the exit status."""
    for problem in found:
        print(problem)
    if found:
        print(summary.format(count=len(found)))
        return 1
    return 0
