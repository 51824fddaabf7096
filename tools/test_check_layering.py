#!/usr/bin/env python3
"""Cases for check_layering.py, each on a small source tree of its own."""

import pathlib
import tempfile
import unittest

import check_layering

CMAKE = """
# dunmo_library(ignored DEPS dunmo_screens) in a comment declares nothing
function(dunmo_library name)
endfunction()
dunmo_library(core DEPS Threads::Threads)
dunmo_library(objects DEPS dunmo_core)
dunmo_library(engine DEPS dunmo_core PkgConfig::SDL2)
dunmo_library(ui DEPS dunmo_engine
              dunmo_core)
dunmo_library(screens DEPS dunmo_ui)
"""


class CheckLayeringTest(unittest.TestCase):
    def tree(self, files):
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        (root / "CMakeLists.txt").write_text(CMAKE)
        for folder in ("core", "objects", "engine", "ui", "screens"):
            (root / "src" / folder).mkdir(parents=True)
        for name, text in files.items():
            (root / name).write_text(text)
        return root

    def test_cases(self):
        cases = [
            ("a tree that follows its declared links", {
                "src/ui/Button.h": '#include "engine/Node.h"\n#include "core/Ref.h"\n#include <SDL.h>\n',
                "src/screens/Home.cpp": '#include "ui/Button.h"\n#include "screens/Home.h"\n',
                "src/objects/Table.h": '#include "core/Ref.h"\n#include "rapidjson/document.h"\n',
            }, []),
            ("a folder its library does not link", {
                "src/objects/Table.h": '#include "core/Ref.h"\n\n#include "engine/Node.h"\n',
            }, ["src/objects/Table.h:3: includes \"engine/...\" but dunmo_objects does not list dunmo_engine"]),
            ("a link that is only transitive", {
                "src/screens/Home.cpp": '#include "objects/Table.h"\n#include "ui/Button.h"\n',
            }, ["src/screens/Home.cpp:1: includes \"objects/...\""]),
            ("SDL in the core, the records or the executor", {
                "src/core/Geometry.h": '#pragma once\n#include <SDL_rect.h>\n',
                "src/objects/Money.cpp": '#include "SDL2/SDL.h"\n#include "core/Ref.h"\n',
            }, ["src/core/Geometry.h:2: includes SDL_rect.h", "src/objects/Money.cpp:1: includes SDL2/SDL.h"]),
            ("a screen included below the screens", {
                "src/ui/Popup.cpp": '#include "screens/Home.h"\n#include "engine/Node.h"\n#include "core/Ref.h"\n',
            }, ["src/ui/Popup.cpp:1: includes a screen"]),
            ("the project's headers by a relative path or in angle brackets", {
                "src/ui/Button.h": '#include "../engine/Node.h"\n#include <engine/Node.h>\n#include "./Label.h"\n'
                                   '#include "engine/Node.h"\n#include "core/Ref.h"\n#include <rapidjson/document.h>\n',
            }, ["src/ui/Button.h:1: includes \"../engine/Node.h\" by a relative path",
                "src/ui/Button.h:3: includes \"./Label.h\" by a relative path",
                "src/ui/Button.h:2: includes <engine/Node.h> in angle brackets"]),
            ("a link declared but not used", {
                "src/ui/Button.h": '#include "engine/Node.h"\n',
                "src/screens/Home.cpp": '#include "ui/Button.h"\n',
            }, ["CMakeLists.txt: dunmo_ui lists dunmo_core among its DEPS, but nothing in src/ui includes"]),
        ]
        for description, files, expected in cases:
            with self.subTest(description):
                faults = check_layering.check(self.tree(files))
                self.assertEqual(len(faults), len(expected), faults)
                for fault, start in zip(faults, expected):
                    self.assertTrue(fault.startswith(start), f"{fault!r} should start with {start!r}")

    def test_the_declared_links(self):
        cases = [
            ("a link back up to a library that builds on this one",
             CMAKE.replace("dunmo_library(engine DEPS dunmo_core", "dunmo_library(engine DEPS dunmo_core dunmo_ui"),
             ["CMakeLists.txt: the libraries link in a circle: dunmo_engine -> dunmo_ui -> dunmo_engine"]),
            ("SDL reached through another library",
             CMAKE.replace("dunmo_library(objects DEPS dunmo_core)", "dunmo_library(objects DEPS dunmo_core dunmo_engine)"),
             ["CMakeLists.txt: dunmo_objects links PkgConfig::SDL2 through dunmo_engine"]),
        ]
        for description, cmake, expected in cases:
            with self.subTest(description):
                root = self.tree({})
                (root / "CMakeLists.txt").write_text(cmake)
                faults = check_layering.check(root)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, start in zip(faults, expected):
                    self.assertTrue(fault.startswith(start), f"{fault!r} should start with {start!r}")

    def test_a_folder_without_a_library_is_a_fault(self):
        root = self.tree({})
        (root / "src" / "extra").mkdir()
        self.assertEqual(check_layering.check(root), ["src/extra/ has no dunmo_library(extra ...) in CMakeLists.txt"])


if __name__ == "__main__":
    unittest.main()
