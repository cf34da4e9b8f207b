#!/usr/bin/env python3
"""foliant-pack.exe serve under Wine: it starts, prints its address, serves
an item of a book folder byte for byte, and refuses another Host and a name
outside the book; then the same of the book built from that folder at a path
no ANSI code page can write (Тест/книга.exe).

    serve_win_test.py WINE_RUN PREFIX FOLIANT-PACK.EXE BOOK_DIR
"""
import http.client
import os
import re
import signal
import subprocess
import shutil
import sys
import tempfile
import time


def get(port, target, host):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.putrequest("GET", target, skip_host=True)
    connection.putheader("Host", host)
    connection.endheaders()
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response.status, response.getheader("Content-Type"), body


SKIP = 77  # ctest's skip code, as the Wine wrapper uses it


def windows_path(path):
    """The Unix path as Wine's drive Z: shows it."""
    return "Z:" + path.replace("/", "\\")


# Wine reads the command line in the locale's encoding.
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def serve_and_check(wine_run, prefix, program, book, expected):
    """Serves the book (a folder or a file) and asks for what must and must
    not be answered: 0 when every answer is right, 1 when not, SKIP when Wine
    cannot run here."""
    # A group of its own, so that the server under Wine ends with the test.
    server = subprocess.Popen([wine_run, prefix, program, "serve", book], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, start_new_session=True, env=ENV)
    try:
        line = server.stdout.readline().decode("utf-8", "replace").strip()
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/", line)
        if not match:
            print("no address printed:", repr(line), server.stderr.read(4000).decode("utf-8", "replace"))
            # The Wine wrapper's "cannot run here" goes on as a skip.
            return SKIP if server.wait(timeout=30) == SKIP else 1
        port = int(match.group(1))
        own = "127.0.0.1:%d" % port
        faults = []
        checks = [
            ("/book/pages/PAGE1.png", own, 200, "image/png", expected),
            ("/book/ExeConfig.xml", "localhost:%d" % port, 200, "text/xml", None),
            ("/book/pages/page1.png", "evil.example:%d" % port, 403, None, None),
            ("/book/../CMakeLists.txt", own, 404, None, None),
            ("/book/absent.png", own, 404, None, None),
        ]
        for target, host, status, content_type, body in checks:
            got = get(port, target, host)
            if got[0] != status or (content_type and got[1] != content_type) or (body is not None and got[2] != body):
                faults.append("%s (Host %s): %s %s, %d bytes" % (target, host, got[0], got[1], len(got[2])))
        for fault in faults:
            print("wrong answer:", fault)
        print("%s: %d of %d requests answered as expected" % (book, len(checks) - len(faults), len(checks)))
        return 1 if faults else 0
    finally:
        stop(server)


def main():
    wine_run, prefix, program, book = sys.argv[1:5]
    with open(os.path.join(book, "pages", "page1.png"), "rb") as f:
        expected = f.read()
    result = serve_and_check(wine_run, prefix, program, book, expected)
    if result != 0:
        return result

    work = tempfile.mkdtemp(prefix="foliant-serve-win-")
    try:
        folder = os.path.join(work, "Тест")
        os.makedirs(folder)
        built = subprocess.run([wine_run, prefix, program, "build", "--player", windows_path(program), "-o",
                                windows_path(os.path.join(folder, "книга.exe")), windows_path(book)],
                               capture_output=True, env=ENV, timeout=240)
        if built.returncode != 0:
            print("build failed:", built.returncode, built.stdout, built.stderr)
            return 1
        return serve_and_check(wine_run, prefix, program, windows_path(os.path.join(folder, "книга.exe")), expected)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def stop(server):
    """Ends the server's whole group, unless it has ended already."""
    try:
        os.killpg(server.pid, signal.SIGTERM)
        server.wait(timeout=30)
    except ProcessLookupError:
        pass
    except subprocess.TimeoutExpired:
        os.killpg(server.pid, signal.SIGKILL)


if __name__ == "__main__":
    sys.exit(main())
