#!/usr/bin/env python3
"""Time and peak memory of foliant-pack list, verify, extract and web on
books whose names are made to be costly:
  nested    names 499 folders deep (as deep as a name may lie once web puts
            it in its folder for items), 64 KB of them: written
  deep      names of 2,000 "/"-separated parts in a 64 KB book
  deeper    names of 16,000 parts in a 64 KB book (extract and web refuse
            both before writing anything)
  wide      a directory of 100,000 one-letter names (most of them the same
            name again), each with an item of its own
  long      a name of 60,000 bytes among ordinary ones (refused)
The books are written straight in the payload format (tools/pack/testing/
book_file.py): no folder on disk can hold these names for build to read.
Each command runs on its own and is measured by the system (wait4): wall
seconds and peak resident memory. The goal is under 256 MB and 15 s for
each; a refusal is a result like any other. Figures are printed; the exit
status is 0 whatever they are.

    tools/pack/bench/hostile_books.py [--small] [FOLIANT-PACK]   (default: the native tree's)

--small makes each book a tenth of that size (a smoke run)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testing"))
from book_file import write_book  # noqa: E402

GOAL_MB, GOAL_S = 256, 15


def directory(names):
    """Entries naming items 1..n in turn."""
    return "".join("%s=%d\r\n" % (name, i + 1) for i, name in enumerate(names)).encode()


def books(scale):
    budget = 65536 // scale

    def filled(parts):
        """Names of this many parts, as many as fill the book's directory."""
        stem = "a/" * parts
        return ["%sf%d.png" % (stem, k) for k in range(max(1, budget // len(stem)))]

    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    # As deep as a name may lie (500 folders) below web's own folder for
    # items: written.
    yield "nested", filled(499)
    yield "deep", filled(2000 // scale)
    yield "deeper", filled(16000 // scale)
    yield "wide", [letters[k % len(letters)] for k in range(100000 // scale)]
    yield "long", ["book.swf", "x" * (60000 // scale - 4) + ".png", "pages/p1.png"]


def measure(args, work):
    """Wall seconds, peak resident MB, exit status and the last line said.
    A child's peak counts the memory of the process it was forked from, so
    the command is started by GNU time, which is small, where there is one;
    else the figure is at least this script's own."""
    start = time.monotonic()
    record = os.path.join(work, "time")
    timed = os.path.exists("/usr/bin/time")
    if timed:
        args = ["/usr/bin/time", "-f", "%M", "-o", record] + args
    child = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    said = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    kilobytes = usage.ru_maxrss
    if timed:
        with open(record) as f:
            kilobytes = int(f.read().split()[-1])
    last = said.decode("utf-8", "replace").strip().splitlines()[-1:] or [""]
    return seconds, kilobytes / 1024, os.waitstatus_to_exitcode(status), last[0]


def shortened(line):
    """A line of the command's with its long runs of one name cut."""
    return line if len(line) <= 120 else line[:50] + " ... " + line[-65:]


def main():
    argv = sys.argv[1:]
    scale = 1
    if argv[:1] == ["--small"]:
        scale, argv = 10, argv[1:]
    pack = argv[0] if argv else os.path.join(HERE, "..", "..", "..", "build", "native", "tools", "pack",
                                              "foliant-pack")
    work = tempfile.mkdtemp(prefix="hostile-books-")
    try:
        print("goal: under %d MB and %d s for each command" % (GOAL_MB, GOAL_S))
        for label, names in books(scale):
            book = os.path.join(work, label + ".exe")
            write_book(book, directory(names), [b"x"] * len(names))
            print("%-7s %6d entries, %7d bytes of book" % (label, len(names), os.path.getsize(book)))
            runs = (("list", [book]), ("verify", [book]),
                    ("extract", [book, os.path.join(work, label + "-extract")]),
                    ("web", [book, os.path.join(work, label + "-web")]))
            for verb, rest in runs:
                seconds, mb, code, last = measure([pack, verb] + rest, work)
                verdict = "ok" if seconds < GOAL_S and mb < GOAL_MB else "OVER THE GOAL"
                print("  %-8s %7.2f s %8.1f MB  exit %d  %-13s %s" % (verb, seconds, mb, code, verdict,
                                                                       shortened(last)))
            for leftover in (label + "-extract", label + "-web"):
                shutil.rmtree(os.path.join(work, leftover), ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
