#!/usr/bin/env python3
"""Fails when a folder reaches up: an #include or a CMake link that runs
against the layer order written in docs/layout.md.

    check_layers.py SOURCE_DIR     check the tree
    check_layers.py --self-test    check the checker on small trees of its own
"""
import os
import re
import sys
import tempfile

# Lower layers first; each folder may use itself and every folder before it,
# unless it is restricted below.
PRODUCT = ["base", "names", "log", "payload", "ui", "bitmap", "flashhost", "movie", "webserve", "app"]
# Layers that may use only some of the folders before them: the generic
# control host knows nothing of books (files come to it through base); the
# book's web server stays free of the player's window layers, so that the
# building tool can link it as well as the player.
RESTRICTED = {
    "flashhost": {"base", "log", "ui", "bitmap"},
    "webserve": {"base", "names", "log", "payload"},
}
# Folders beside the product, with what they may use.
SIDE = {
    "tools/pack": {"base", "names", "payload", "ui", "webserve"},
    "tools/sample": set(),
    "tools/swf": set(),
    "standin": {"base"},
    "sample": set(),
    "testing": set(),
}
# Subfolders of a layer that a restricted layer or a folder beside the
# product may use as well (none at present: the rules for a book's names,
# which the server and the building tool share with the player, are a layer
# of their own).
SUBFOLDERS = {}


def uses_subfolder(here, path):
    """True when `path` (a file or a folder) lies in a subfolder `here` may use."""
    return any(path == sub or path.startswith(sub + "/") for sub in SUBFOLDERS.get(here, ()))


def allowed_uses(folder):
    if folder in RESTRICTED:
        return RESTRICTED[folder] | {folder}
    if folder in PRODUCT:
        return set(PRODUCT[: PRODUCT.index(folder) + 1])
    return SIDE[folder] | {folder}


def folder_of(path):
    """The layer a path belongs to: its first folder, or tools/<name>."""
    parts = path.replace("\\", "/").split("/")
    if parts[0] == "tools" and len(parts) > 1:
        return "tools/" + parts[1]
    return parts[0]


def is_test_source(path):
    name = os.path.basename(path)
    parts = path.split("/")
    return (name.endswith("_test.cpp") or "testing" in parts[:-1] or "fuzz" in parts[:-1]
            or "bench" in parts[:-1])


def is_test_helper(path):
    return "testing" in path.split("/")[:-1]


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def check_includes(root, known):
    faults = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
        for name in filenames:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            here = folder_of(path)
            if here not in known:
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                there = folder_of(target)
                if there not in known:
                    continue
                test = is_test_source(path)
                if is_test_helper(target) and not test:
                    faults.append(f"{path}: product code includes the test helper {target}")
                elif there in allowed_uses(here) or uses_subfolder(here, target):
                    continue
                elif test and there == "standin" and (is_test_helper(target) or target.startswith("standin/swf/")):
                    continue  # tests drive the stand-in through its helpers and know its movie rules
                else:
                    faults.append(f"{path}: {here} includes {target} of {there}, a layer above or beside it")
    return faults


ADD_LIBRARY = re.compile(r"add_library\(\s*([\w-]+)")
LINK = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)", re.S)
TEST_FN = re.compile(r"foliant_(?:test|fuzzer|benchmark)\(\s*NAME\s+([\w-]+)([^)]*)\)", re.S)


def cmake_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
        if "CMakeLists.txt" in filenames:
            path = os.path.relpath(os.path.join(dirpath, "CMakeLists.txt"), root).replace(os.sep, "/")
            yield path, open(os.path.join(root, path), encoding="utf-8").read()


def check_links(root, known):
    owner = {}
    owner_dir = {}
    files = list(cmake_files(root))
    for path, text in files:
        for lib in ADD_LIBRARY.findall(text):
            owner[lib] = folder_of(path)
            owner_dir[lib] = os.path.dirname(path)
    faults = []
    for path, text in files:
        here = folder_of(path)
        if here not in known:
            continue
        links = [(t, body, False) for t, body in LINK.findall(text)]
        for t, body in TEST_FN.findall(text):
            m = re.search(r"\bLIBS\b(.*)", body, re.S)
            links.append((t, m.group(1) if m else "", True))
        for target, body, test in links:
            # Helpers, benchmarks and fuzzers are test code too.
            test = test or target.endswith(("_testing", "_bench", "_fuzzer"))
            for lib in re.findall(r"[\w-]+", body):
                there = owner.get(lib)
                if there is None or there not in known:
                    continue
                helper = lib.endswith("_testing")
                if helper and not test:
                    faults.append(f"{path}: {target} links the test helper {lib}")
                elif there in allowed_uses(here) or uses_subfolder(here, owner_dir[lib]):
                    continue
                elif test and helper and there == "standin":
                    continue
                else:
                    faults.append(f"{path}: {target} of {here} links {lib} of {there}, a layer above or beside it")
    return faults


def check(root):
    known = set(PRODUCT) | set(SIDE)
    return check_includes(root, known) + check_links(root, known)


def self_test():
    """Each case is a small tree; the checker must find exactly its faults."""
    cases = [
        ("clean tree", {"payload/A.cpp": '#include "base/B.h"\n', "movie/M.cpp": '#include "flashhost/H.h"\n'}, 0),
        ("include upwards", {"ui/A.cpp": '#include "payload/P.h"\n#include "movie/M.h"\n'}, 1),
        ("host reaching into the movie", {"flashhost/H.cpp": '#include "movie/binding/B.h"\n'}, 1),
        ("host reaching into the book format", {"flashhost/H.cpp": '#include "payload/ExeItems.h"\n'}, 1),
        ("stand-in using the product", {"standin/S.cpp": '#include "flashhost/H.h"\n'}, 1),
        ("product using a test helper", {"movie/M.cpp": '#include "payload/testing/BookBuilder.h"\n'}, 1),
        ("test using lower helpers and the stand-in's",
         {"movie/M_win_test.cpp": '#include "payload/testing/B.h"\n#include "standin/testing/S.h"\n'}, 0),
        ("test using a helper above it", {"payload/P_test.cpp": '#include "ui/testing/Probe.h"\n'}, 1),
        ("test using the stand-in's movie rules", {"app/A_win_test.cpp": '#include "standin/swf/StageLayout.h"\n'}, 0),
        ("test using the stand-in itself", {"app/A_win_test.cpp": '#include "standin/StandinControl.h"\n'}, 1),
        ("product using the stand-in's movie rules", {"app/A.cpp": '#include "standin/swf/StageLayout.h"\n'}, 1),
        ("tool using the host", {"tools/pack/T.cpp": '#include "flashhost/H.h"\n'}, 1),
        ("tool's window on the form layer", {"tools/pack/builder/B_win.cpp": '#include "ui/Form.h"\n'}, 0),
        ("tool and server using the name rules, not the player's binding",
         {"tools/pack/web/R.cpp": '#include "names/NameRules.h"\n#include "movie/binding/BindNames.h"\n',
          "webserve/S.cpp": '#include "names/WebRequest.h"\n#include "payload/ExeItems.h"\n'
                            '#include "movie/FlashPlayer.h"\n#include "ui/Form.h"\n',
          "webserve/CMakeLists.txt": "add_library(foliant_webserve STATIC S.cpp)\n"
                                     "target_link_libraries(foliant_webserve PUBLIC foliant_names foliant_flashhost)\n",
          "names/CMakeLists.txt": "add_library(foliant_names STATIC N.cpp)\n",
          "flashhost/CMakeLists.txt": "add_library(foliant_flashhost STATIC H.cpp)\n"}, 4),
        ("server reaching into the tool", {"webserve/S.cpp": '#include "tools/pack/BookPacker.h"\n'}, 1),
        ("tool and player using the server",
         {"tools/pack/serve/C.cpp": '#include "webserve/BookServer.h"\n',
          "app/A.cpp": '#include "webserve/BookServer.h"\n'}, 0),
        ("player's layers using the server", {"movie/M.cpp": '#include "webserve/BookServer.h"\n'}, 1),
        ("link upwards",
         {"ui/CMakeLists.txt": "add_library(foliant_ui STATIC A.cpp)\ntarget_link_libraries(foliant_ui PUBLIC foliant_log foliant_movie)\n",
          "movie/CMakeLists.txt": "add_library(foliant_movie STATIC M.cpp)\n",
          "log/CMakeLists.txt": "add_library(foliant_log STATIC L.cpp)\n"}, 1),
        ("test linking helpers",
         {"movie/CMakeLists.txt": "foliant_test(NAME movie_tests\n  SOURCES M_test.cpp\n  LIBS foliant_payload_testing standin_testing)\n",
          "payload/CMakeLists.txt": "add_library(foliant_payload_testing STATIC B.cpp)\n",
          "standin/CMakeLists.txt": "add_library(standin_testing STATIC R.cpp)\n"}, 0),
        ("library linking a test helper",
         {"movie/CMakeLists.txt": "add_library(foliant_movie STATIC M.cpp)\ntarget_link_libraries(foliant_movie PUBLIC foliant_payload_testing)\n",
          "payload/CMakeLists.txt": "add_library(foliant_payload_testing STATIC B.cpp)\n"}, 1),
    ]
    failed = 0
    for title, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            found = check(root)
        if len(found) != expected:
            failed += 1
            print(f"self-test '{title}': expected {expected} fault(s), found {found}")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    print("layer order: " + " < ".join(PRODUCT) + ("; holds" if not faults else f"; {len(faults)} fault(s)"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
