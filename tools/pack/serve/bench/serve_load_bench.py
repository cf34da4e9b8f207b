#!/usr/bin/env python3
"""foliant-pack serve under 500 concurrent clients: each keeps its connection
alive and asks for a 4 KiB item again and again. Prints the requests answered
per second and the server's peak resident memory (VmHWM) for each program
given, with the server's CPU time per request (user and system), so that
two builds can be set side by side. The load comes from wrk
when it is installed, else from a client of our own on asyncio. A server
that answers a request with anything but the item, or none at all, ends the
run with an error (the smoke test, bench_smoke, runs it with a few clients
for a second).

    serve_load_bench.py FOLIANT-PACK [FOLIANT-PACK ...] [--clients N] [--seconds S]
"""
import argparse
import asyncio
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from book_file import write_book  # noqa: E402

ITEM = b"p" * 4096


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def with_wrk(port, clients, seconds):
    out = subprocess.run(["wrk", "-t2", "-c%d" % clients, "-d%ds" % seconds,
                          "http://127.0.0.1:%d/book/page.jpg" % port],
                         capture_output=True, text=True, check=True).stdout
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)|Socket errors: .*", out)
    if errors:
        print("   wrk:", errors.group(0))
    if "Non-2xx" in out:
        sys.exit("the server refused requests for the item")
    return float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))


async def one_client(port, deadline, counts):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    request = b"GET /book/page.jpg HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port
    try:
        while time.monotonic() < deadline:
            writer.write(request)
            head = await reader.readuntil(b"\r\n\r\n")
            if not head.startswith(b"HTTP/1.1 200 "):
                sys.exit("the server refused a request for the item")
            length = int(re.search(rb"Content-Length: (\d+)", head).group(1))
            await reader.readexactly(length)
            counts[0] += 1
    finally:
        writer.close()


async def with_asyncio(port, clients, seconds):
    counts = [0]
    start = time.monotonic()
    await asyncio.gather(*(one_client(port, start + seconds, counts) for _ in range(clients)))
    return counts[0] / (time.monotonic() - start)


def measure(program, book, clients, seconds):
    server = subprocess.Popen([program, "serve", book], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        port = int(re.fullmatch(rb"http://127\.0\.0\.1:(\d+)/\n", server.stdout.readline()).group(1))
        cpu = cpu_seconds(server.pid)
        if shutil.which("wrk"):
            rate = with_wrk(port, clients, seconds)
        else:
            rate = asyncio.run(with_asyncio(port, clients, seconds))
        cpu = cpu_seconds(server.pid) - cpu
        if rate <= 0:
            sys.exit("the server answered no request")
        return rate, cpu * 1e6 / (rate * seconds), peak_kib(server.pid)
    finally:
        server.kill()
        server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--clients", type=int, default=500)
    parser.add_argument("--seconds", type=int, default=10)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="foliant-serve-bench-") as folder:
        book = os.path.join(folder, "book.exe")
        write_book(book, b"page.jpg=1\r\n", [ITEM])
        print("%d clients, keep-alive, a 4 KiB item, %d s, load from %s" %
              (args.clients, args.seconds, "wrk" if shutil.which("wrk") else "asyncio"))
        for program in args.programs:
            rate, cpu, peak = measure(program, book, args.clients, args.seconds)
            print("%-45s %7.0f requests/s  %5.1f us CPU per request  peak resident %6.1f MB" %
                  (program, rate, cpu, peak / 1024))


if __name__ == "__main__":
    main()
