#!/usr/bin/env python3
"""Serves the web build's page on 127.0.0.1 as a web server would put it before players: only the page's own files (the
names that page-files.txt of the build folder lists; nothing else of the build folder), each compressed for a browser
that accepts it, with brotli (Debian's python3-brotli) when it is there, else gzip. A file is compressed once, on its
first request, and again when the build has changed it.

    web-serve.py FOLDER PORT [--also SUBFOLDER]...

--also serves the files directly inside FOLDER/SUBFOLDER as well (the benchmarks' page)."""
import argparse
import errno
import gzip
import http.server
import os
import pathlib
import sys
import threading
import time
import urllib.parse

try:
    import brotli
except ImportError:
    brotli = None

PAGE_LIST = "page-files.txt"
# Where the game asks for the web pointer, the build its page should run.
WEB_POINTER = "web/current.json"
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
}
# Dense, and quick enough to compress the page on its first request after a build (two seconds): brotli's densest
# levels, 10 and 11, save a tenth more but take half a minute.
COMPRESSORS = {"gzip": lambda data: gzip.compress(data, compresslevel=9, mtime=0)}
if brotli is not None:
    COMPRESSORS["br"] = lambda data: brotli.compress(data, quality=9)
PREFERRED = ["br", "gzip"]
# How long a file must have been left alone before it is read, in nanoseconds.
QUIET_NS = 500_000_000


def accepted_encodings(header):
    """The content codings that an Accept-Encoding header accepts (a q of 0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, parameters = part.strip().partition(";")
        name = name.strip().lower()
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            accepted.add(name)
    if "*" in accepted:
        accepted |= set(COMPRESSORS)
    return accepted


class Page:
    """The files that may be served, and their compressed forms, kept while the file stays the same."""

    def __init__(self, folder, also):
        self.folder = folder
        self.also = also
        self.lock = threading.Lock()
        self.compressed = {}  # (name, coding) -> ((mtime, size), bytes)

    def names(self):
        listed = (self.folder / PAGE_LIST).read_text(encoding="utf-8").split()
        names = set(listed)
        for sub in self.also:
            names |= {f"{sub}/{p.name}" for p in (self.folder / sub).iterdir() if p.is_file()}
        return names

    def find(self, name):
        """The path of a page file, or none when the name is not one."""
        try:
            if name not in self.names():
                return None
        except OSError:
            return None
        path = self.folder / name
        return path if path.is_file() else None

    @staticmethod
    def read(path):
        """The file's bytes and the stamp they belong to. A build rewrites its files in place: a file changed in the
        last moments, or while it was read, is read again once it has been left alone, so that a half-written file
        is not sent (for a while, at least: a build that keeps writing gets what there is)."""
        for _ in range(100):
            before = path.stat()
            if 0 <= time.time_ns() - before.st_mtime_ns < QUIET_NS:
                time.sleep(0.1)
                continue
            data = path.read_bytes()
            after = path.stat()
            unchanged = (before.st_mtime_ns, before.st_size) == (after.st_mtime_ns, after.st_size)
            if unchanged and len(data) == after.st_size:
                return (after.st_mtime_ns, after.st_size), data
        stat = path.stat()
        return (stat.st_mtime_ns, stat.st_size), path.read_bytes()

    def body(self, path, name, coding):
        if coding is None:
            return self.read(path)
        with self.lock:
            kept = self.compressed.get((name, coding))
            stat = path.stat()
            if kept is None or kept[0] != (stat.st_mtime_ns, stat.st_size):
                stamp, data = self.read(path)
                kept = (stamp, COMPRESSORS[coding](data))
                self.compressed[(name, coding)] = kept
        return kept


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "TarvikPage"
    page = None

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/") or "index.html"
        if name == WEB_POINTER:
            # The game asks at every start which build the page should run. This server publishes no pointer, and
            # says so with an empty answer: a 404 would be a failed request in the browser's console.
            self.send_response(204)
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            return
        path = self.page.find(name)
        if path is None:
            self.send_error(404, "Not a file of the page")
            return
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        coding = next((c for c in PREFERRED if c in COMPRESSORS and c in accepted), None)
        stamp, data = self.page.body(path, name, coding)
        tag = f'"{stamp[0]:x}-{stamp[1]:x}-{coding or "identity"}"'
        if tag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if coding is not None:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        # A rebuilt page is fetched again: the browser asks each time, and a file that has not changed costs no body.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.end_headers()
        if with_body:
            self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("port")
    parser.add_argument("--also", action="append", default=[])
    args = parser.parse_args()
    if not (args.folder / PAGE_LIST).is_file():
        print(f"web-serve: no {PAGE_LIST} in {args.folder}: build the page first (scripts/web)", file=sys.stderr)
        return 1
    port = int(args.port) if args.port.isdigit() else 0
    if not 0 < port < 65536:
        print(f"tarvik: {args.port} is not a port; give one from 1 to 65535: scripts/web --serve 9000", file=sys.stderr)
        return 1
    Handler.page = Page(args.folder.resolve(), args.also)
    # The address is told only once it is ours. The server reuses an address that a closed connection still holds
    # (SO_REUSEADDR), so serving again at once after Ctrl+C works; a port that another program listens on does not.
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    except OSError as error:
        reason = "is taken" if error.errno == errno.EADDRINUSE else f"cannot be used ({error.strerror})"
        print(f"tarvik: port {port} {reason}; give another: scripts/web --serve 9000", file=sys.stderr)
        return 1
    with server:
        print(f"tarvik: the game is at http://127.0.0.1:{port}/ (Ctrl+C stops serving)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
