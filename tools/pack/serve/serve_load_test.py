#!/usr/bin/env python3
"""foliant-pack serve under load, on 127.0.0.1: with 128 file descriptors,
600 MB of address space and 200 idle connections the server neither spins
nor grows a thread per connection nor ends, and answers again once they
close; a book whose directory is
tens of megabytes answers an item and a 404 without reading it again.

    serve_load_test.py FOLIANT-PACK [--sanitized]

--sanitized: the program carries AddressSanitizer, which reserves terabytes
of address space for itself: only the file descriptors are limited then.
"""
import os
import re
import resource
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from book_file import write_book  # noqa: E402

SKIP = 77
DIRECTORY_LINES = 2_500_000  # 30 MB of "zzzzzzzz=0" lines that name nothing
IDLE_CONNECTIONS = 200


def get(port, target):
    """One request on a new connection: (status, body)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % (target, port))
        answer = b""
        while True:
            piece = s.recv(65536)
            if not piece:
                break
            answer += piece
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split(b" ")[1]), body


def proc(pid, name):
    with open("/proc/%d/%s" % (pid, name)) as f:
        return f.read()


def cpu_seconds(pid):
    fields = proc(pid, "stat").rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def bytes_read(pid):
    return int(re.search(r"rchar: (\d+)", proc(pid, "io")).group(1))


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


SANITIZED = "--sanitized" in sys.argv[2:]


def few_resources():
    """128 file descriptors and 600 MB of address space: a thread for each of
    200 connections would not fit."""
    resource.setrlimit(resource.RLIMIT_NOFILE, (128, 128))
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (600_000 << 10, 600_000 << 10))


def main():
    program = sys.argv[1]
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="foliant-serve-load-") as folder:
        book = os.path.join(folder, "book.exe")
        directory = b"zzzzzzzz=0\r\n" * DIRECTORY_LINES + b"a.txt=1\r\n"
        write_book(book, directory, [b"the item"])
        server = subprocess.Popen([program, "serve", book], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  preexec_fn=few_resources)
        idle = []
        try:
            line = server.stdout.readline().decode("utf-8", "replace").strip()
            match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/", line)
            if not match:
                error = server.stderr.read(4000).decode("utf-8", "replace")
                print("no address printed:", repr(line), error)
                return SKIP if "without Ruffle" in error else 1
            port = int(match.group(1))
            pid = server.pid

            # The directory was read at start; requests read only their item.
            check(get(port, b"/book/a.txt") == (200, b"the item"), "the item is served")
            before = bytes_read(pid)
            for _ in range(4):
                check(get(port, b"/book/A.txt") == (200, b"the item"), "the item by another letter case")
                check(get(port, b"/book/missing.txt")[0] == 404, "a missing item is 404")
            per_request = (bytes_read(pid) - before) / 8
            check(per_request < len(directory) / 100,
                  "bytes read per request: %d, against a directory of %d" % (per_request, len(directory)))

            # More idle connections than file descriptors.
            base_threads = threads(pid)
            try:
                for _ in range(IDLE_CONNECTIONS):
                    idle.append(socket.create_connection(("127.0.0.1", port), timeout=10))
            except OSError as e:
                check(False, "%d idle connections opened: %s after %d" % (IDLE_CONNECTIONS, e, len(idle)))
                return 1
            time.sleep(0.5)
            cpu_before = cpu_seconds(pid)
            time.sleep(3)
            cpu = cpu_seconds(pid) - cpu_before
            check(cpu < 0.3, "CPU time over 3 s with %d idle connections: %.2f s" % (IDLE_CONNECTIONS, cpu))
            check(threads(pid) == base_threads,
                  "threads: %d with the idle connections, %d before" % (threads(pid), base_threads))
            check(server.poll() is None, "the server still runs")

            for s in idle:
                s.close()
            idle = []
            try:
                answered = get(port, b"/book/a.txt") == (200, b"the item")
            except OSError as e:
                print(e)
                answered = False
            check(answered, "a new request is answered once the idle connections close")
        finally:
            for s in idle:
                s.close()
            server.kill()
            server.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
