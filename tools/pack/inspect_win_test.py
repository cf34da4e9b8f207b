#!/usr/bin/env python3
"""foliant-pack.exe list, verify and extract under Wine on a book whose path
no ANSI code page can write (Тест/книга.exe), extracted into such a folder:
the tool hands the path to the reader as it is, which opens it with the
system's wide functions.

    inspect_win_test.py WINE_RUN PREFIX FOLIANT-PACK.EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77  # ctest's skip code, as the Wine wrapper uses it

FILES = {
    "book.swf": b"FWS\x05 a movie",
    "ExeConfig.xml": b"<ExeConfig><ExeCaption>Test</ExeCaption></ExeConfig>",
    "pages/p1.png": bytes(range(256)) * 12,
}


def windows_path(path):
    """The Unix path as Wine's drive Z: shows it."""
    return "Z:" + path.replace("/", "\\")


def main():
    wine_run, prefix, program = sys.argv[1:4]
    # Wine reads the command line in the locale's encoding.
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")

    def pack(*args):
        run = subprocess.run([wine_run, prefix, program] + list(args), capture_output=True, env=env, timeout=240)
        return run.returncode, run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace")

    work = tempfile.mkdtemp(prefix="foliant-inspect-win-")
    try:
        source = os.path.join(work, "book")
        for name, data in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(source, name)), exist_ok=True)
            with open(os.path.join(source, name), "wb") as f:
                f.write(data)
        with open(os.path.join(work, "player.exe"), "wb") as f:
            f.write(b"MZ stand-in player")
        # Built at a plain name, so that only list, verify and extract meet
        # the other characters.
        plain = os.path.join(work, "plain.exe")
        code, out, err = pack("build", "--player", windows_path(os.path.join(work, "player.exe")), "-o",
                              windows_path(plain), windows_path(source))
        if code == SKIP:
            print(err)
            return SKIP
        if code != 0:
            print("build failed:", code, out, err)
            return 1
        folder = os.path.join(work, "Тест")
        os.makedirs(folder)
        book = os.path.join(folder, "книга.exe")
        shutil.move(plain, book)
        copy = os.path.join(folder, "копия")

        faults = []
        code, out, err = pack("list", windows_path(book))
        expected = "".join("%d\t%d\t%s\n" % (i + 1, len(FILES[n]), n)
                           for i, n in enumerate(["book.swf", "ExeConfig.xml", "pages/p1.png"]))
        if code != 0 or out.replace("\r\n", "\n") != expected:
            faults.append("list: exit %d, %r %r" % (code, out, err))
        code, out, err = pack("verify", windows_path(book))
        if code != 0 or out.strip() != "ok":
            faults.append("verify: exit %d, %r %r" % (code, out, err))
        code, out, err = pack("extract", windows_path(book), windows_path(copy))
        if code != 0 or not out.startswith("3 items written"):
            faults.append("extract: exit %d, %r %r" % (code, out, err))
        for name, data in FILES.items():
            path = os.path.join(copy, name)
            if not os.path.isfile(path) or open(path, "rb").read() != data:
                faults.append("extract: %s not written as it was" % name)
        for fault in faults:
            print(fault)
        print("list, verify and extract on %s: %s" % (book, "faults" if faults else "as expected"))
        return 1 if faults else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
