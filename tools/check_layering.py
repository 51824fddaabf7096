#!/usr/bin/env python3
"""Checks that the source folders use only what their libraries link.

Every src/<folder>/ is the CMake library dunmo_<folder>, declared in the top CMakeLists.txt as
`dunmo_library(<folder> DEPS ...)`. A file in src/<folder>/ may include "<other>/..." only when
<other> is the folder itself or a dunmo_<other> named among its DEPS, so the arrows drawn in
CMakeLists.txt are the arrows the code follows. The arrows themselves run one way: a cycle
among the declared libraries means some folder reaches up to one that builds on it. The
records, the executor and the engine's core build without a display library: nothing in them
includes SDL, and nothing they link (directly or through another library) is SDL. Screens sit
on top; nothing below them includes one.

The project's own headers are named one way only: "folder/File.h" in quotes, from src. A
relative path ("../engine/Touch.h") or angle brackets (<engine/Touch.h>) would let a file
reach a folder the check reads past. And a link is declared only where it is used: a folder
that names dunmo_<other> among its DEPS includes "<other>/..." somewhere, so a link nobody
needs cannot hide a way up.

Usage: check_layering.py SOURCE_ROOT
Prints one line per fault and exits 1 when there is any.
"""

import pathlib
import re
import sys

SDL_FREE = ("core", "storage", "objects", "executor")
TOP_FOLDER = "screens"
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}

LIBRARY = re.compile(r"^\s*dunmo_library\(\s*(\w+)(.*?)\)", re.MULTILINE | re.DOTALL)
QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"/]+)/[^"]*"', re.MULTILINE)
ANY_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]*)[>"]', re.MULTILINE)
RELATIVE_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"(\.\.?/[^"]*)"', re.MULTILINE)
ANGLE_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*<([^>/]+)/[^>]*>', re.MULTILINE)


def declared_links(cmake_text):
    """Maps each declared folder to everything its library links, as written."""
    # Comments may mention dunmo_library(...) in prose; only code lines count.
    code = "\n".join(line.split("#", 1)[0] for line in cmake_text.splitlines())
    libraries = {}
    for match in LIBRARY.finditer(code):
        name, rest = match.group(1), match.group(2)
        if name == "name":  # the function's own definition
            continue
        words = rest.split()
        libraries[name] = words[words.index("DEPS") + 1:] if "DEPS" in words else []
    return libraries


def declared_libraries(links):
    """Maps each declared folder to the folders its library links (itself included)."""
    return {name: {d[len("dunmo_"):] for d in deps if d.startswith("dunmo_")} | {name}
            for name, deps in links.items()}


def link_faults(links):
    """Cycles among the declared libraries, and SDL reached from a folder that builds without."""
    libraries = declared_libraries(links)
    faults = []
    # Depth-first search; a library met again while still on the path closes a cycle.
    state = {}

    def visit(name, path):
        state[name] = "open"
        for dep in sorted(libraries.get(name, set()) - {name}):
            if state.get(dep) == "open":
                cycle = path[path.index(dep):] + [dep]
                faults.append("CMakeLists.txt: the libraries link in a circle: " +
                              " -> ".join(f"dunmo_{n}" for n in cycle))
            elif dep in libraries and dep not in state:
                visit(dep, path + [dep])
        state[name] = "done"

    for name in sorted(libraries):
        if name not in state:
            visit(name, [name])

    for folder in SDL_FREE:
        seen, todo = set(), [folder]
        while todo:
            name = todo.pop()
            if name in seen or name not in links:
                continue
            seen.add(name)
            for dep in links[name]:
                if "SDL" in dep.upper():
                    via = "" if name == folder else f" through dunmo_{name}"
                    faults.append(f"CMakeLists.txt: dunmo_{folder} links {dep}{via}; "
                                  f"src/{folder} builds without SDL")
                elif dep.startswith("dunmo_"):
                    todo.append(dep[len("dunmo_"):])
    return faults


def is_sdl(header):
    base = header.split("/")[-1]
    return base.startswith("SDL") or header.startswith("SDL2/")


def check(root):
    root = pathlib.Path(root)
    cmake = root / "CMakeLists.txt"
    links = declared_links(cmake.read_text(encoding="utf-8"))
    libraries = declared_libraries(links)
    faults = link_faults(links)
    src = root / "src"
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    for folder in sorted(folders):
        if folder not in libraries:
            faults.append(f"src/{folder}/ has no dunmo_library({folder} ...) in CMakeLists.txt")
            continue
        allowed = libraries[folder]
        used = set()
        has_sources = False
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            has_sources = True
            text = path.read_text(encoding="utf-8", errors="replace")
            where = path.relative_to(root)
            for match in RELATIVE_INCLUDE.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{where}:{line}: includes \"{match.group(1)}\" by a relative path; "
                              f"name the header from src, as \"folder/File.h\"")
            for match in ANGLE_INCLUDE.finditer(text):
                if match.group(1) in folders:
                    line = text.count("\n", 0, match.start()) + 1
                    faults.append(f"{where}:{line}: includes <{match.group(0).split('<', 1)[1]} in angle "
                                  f"brackets; the project's own headers are included in quotes")
            for match in QUOTED_INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                if target not in folders:
                    continue
                used.add(target)
                if target == TOP_FOLDER and folder != TOP_FOLDER:
                    faults.append(f"{where}:{line}: includes a screen (\"{target}/...\"); "
                                  f"nothing below src/{TOP_FOLDER} may")
                elif target not in allowed:
                    faults.append(f"{where}:{line}: includes \"{target}/...\" but dunmo_{folder} "
                                  f"does not list dunmo_{target} among its DEPS in CMakeLists.txt")
            if folder in SDL_FREE:
                for match in ANY_INCLUDE.finditer(text):
                    if is_sdl(match.group(1)):
                        line = text.count("\n", 0, match.start()) + 1
                        faults.append(f"{where}:{line}: includes {match.group(1)}; "
                                      f"src/{folder} builds without SDL")
        for unused in sorted(allowed - used - {folder}):
            if has_sources and unused in folders:
                faults.append(f"CMakeLists.txt: dunmo_{folder} lists dunmo_{unused} among its DEPS, "
                              f"but nothing in src/{folder} includes \"{unused}/...\"")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s)")
        return 1
    print("layering: every include follows the declared libraries")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
