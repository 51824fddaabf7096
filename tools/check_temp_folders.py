#!/usr/bin/env python3
"""Checks that the tests, tools, benchmarks and scripts name no fixed temporary folder.

A test run keeps every temporary file in its own folder (scripts/test points DUNMO_TEST_WORKDIR
and TMPDIR there and removes it at the end), so that a run killed half-way leaves nothing in the
system's temporary folder and two runs on one machine never share a file. That holds as long as
nothing names the system's folder itself: a path that starts with /tmp in a string or a command,
or a C library call that ignores TMPDIR (tmpfile, tmpnam, tempnam, P_tmpdir). A default that
gives way to TMPDIR (${TMPDIR:-/tmp}) is fine, as are comments.

The one place that knows the system's folder is the test support's fallback for a test run by
hand (tests/support/ScratchFolder.cpp).

Usage: check_temp_folders.py SOURCE_ROOT
Prints one line per fault and exits 1 when there is any.
"""

import pathlib
import re
import sys

FOLDERS = ("tests", "tools", "bench", "scripts")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".sh", ".py", ".txt"}
ALLOWED = {"tests/support/ScratchFolder.cpp", "tools/check_temp_folders.py"}

# /tmp as the start of a path: not a part of a longer name ($work/tmp, --tmpdir) and not the
# default of a variable (${TMPDIR:-/tmp}).
FIXED_FOLDER = re.compile(r"(?<![\w.$}/-])/tmp(?![\w.-])")
DEFAULT = re.compile(r":-/tmp\b")
IGNORES_TMPDIR = re.compile(r"\b(tmpfile|tmpnam|tempnam)\s*\(|\bP_tmpdir\b")
COMMENT = re.compile(r"^\s*(//|#(?!include)|\*|/\*)")


def is_source(path):
    if path.suffix in SUFFIXES:
        return True
    # Scripts without a suffix (scripts/test, scripts/db-server) start with a #! line.
    if path.suffix == "":
        try:
            with path.open("rb") as stream:
                return stream.read(2) == b"#!"
        except OSError:
            return False
    return False


def faults_in(text):
    """(line number, line) of each line that names a fixed temporary folder."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        if COMMENT.match(line):
            continue
        code = DEFAULT.sub("", line)
        if FIXED_FOLDER.search(code) or IGNORES_TMPDIR.search(code):
            found.append((number, line.strip()))
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            relative = path.relative_to(root).as_posix()
            if not path.is_file() or relative in ALLOWED or not is_source(path):
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            for number, line in faults_in(text):
                faults.append(f"{relative}:{number}: a fixed temporary folder: {line}")
    for fault in faults:
        print(fault)
    if faults:
        print("use testsupport::scratchFolder (C++) or ${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}} (scripts)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
