#!/usr/bin/env python3
"""foliant-pack serve --open on Linux: with chromium on the PATH the page
opens in its app window, sized by the book's ExeConfig.xml; without one it
goes to xdg-open. Our own recorders stand in for both (a script on the
PATH that writes its arguments to a file); nothing opens. The address is the
book's own: the same for a second run, and --port still chooses another.

    serve_open_test.py FOLIANT-PACK
"""
import os
import re
import subprocess
import sys
import tempfile
import time

RECORDER = """#!/bin/sh
printf '%s\\n' "$*" >> "{record}"
"""

CONFIG = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExeConfig><ExeCaption>Open Test</ExeCaption>"
          "<WindowOpenMode>1</WindowOpenMode><WindowOpenWidth>640</WindowOpenWidth>"
          "<WindowOpenHeight>480</WindowOpenHeight></ExeConfig>")


def recorder(folder, name, record):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(RECORDER.format(record=record))
    os.chmod(path, 0o755)


def serve(pack, book, path_dirs, record, extra=()):
    """Runs serve --open until the recorder has written; its address and what
    was recorded."""
    env = dict(os.environ, PATH=os.pathsep.join(path_dirs))
    child = subprocess.Popen([pack, "serve", "--open", *extra, book], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=env)
    try:
        url = child.stdout.readline().strip()
        deadline = time.time() + 20
        while time.time() < deadline and not (os.path.exists(record) and open(record).read().endswith("\n")):
            time.sleep(0.05)
        recorded = open(record).read().strip() if os.path.exists(record) else "<nothing>"
        os.remove(record) if os.path.exists(record) else None
        return url, recorded
    finally:
        child.terminate()
        child.wait(10)


def main():
    pack = sys.argv[1]
    failures = []

    def check(what, ok, detail=""):
        if not ok:
            failures.append(f"{what}: {detail}")

    with tempfile.TemporaryDirectory() as root:
        book = os.path.join(root, "OpenTest")
        os.makedirs(book)
        with open(os.path.join(book, "book.swf"), "wb") as f:
            f.write(b"FWS\x0a")
        with open(os.path.join(book, "ExeConfig.xml"), "w") as f:
            f.write(CONFIG)
        record = os.path.join(root, "record.txt")
        with_app = os.path.join(root, "with-app")
        without_app = os.path.join(root, "without-app")
        os.makedirs(with_app)
        os.makedirs(without_app)
        for folder in (with_app, without_app):
            recorder(folder, "xdg-open", record)
        recorder(with_app, "chromium", record)
        base = ["/usr/bin", "/bin"]

        url, recorded = serve(pack, book, [with_app] + base, record)
        check("the address", re.fullmatch(r"http://127\.0\.0\.1:\d+/", url), url)
        check("the app window", recorded == f"--app={url} --window-size=640,480", recorded)

        # No chromium here: the system's own would be found on /usr/bin.
        again, recorded = serve(pack, book, [without_app], record)
        check("the same address a second time", again == url, f"{again} then {url}")
        check("the default browser", recorded == url, recorded)

        other, _ = serve(pack, book, [with_app] + base, record, ("--port", "0"))
        check("--port 0 picks any port", other != url and re.fullmatch(r"http://127\.0\.0\.1:\d+/", other), other)

    for failure in failures:
        print("FAILED", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
