#!/usr/bin/env python3
"""Serves the built web page on 127.0.0.1 as the page needs: cross-origin isolated, so that it may
draw on threads (Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy:
require-corp), with the types a browser checks (application/wasm for streaming compilation,
text/javascript for scripts and workers), and nothing but the files of the one folder.

Usage: serve-web.py FOLDER. The port is VELMYR_PORT (default 8000; 0 takes any free port). The
address is printed once the port is held; a port that cannot be held is said in one line, with exit
status 1."""

import errno
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {"": "application/octet-stream", **TYPES}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A page rebuilt while the server runs is what the next load shows.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    # A folder's listing is no file of the page: only its index.html is served.
    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        pass


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    # A browser that drops a connection halfway (a reload) is no fault of the server's.
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def port_setting():
    text = os.environ.get("VELMYR_PORT", "8000")
    if not text.isascii() or not text.isdigit() or int(text) > 65535:
        sys.exit(f"velmyr: VELMYR_PORT must be a port number from 0 to 65535, not {text!r}")
    return int(text)


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: serve-web.py FOLDER (the built page)")
    folder = os.path.abspath(sys.argv[1])
    port = port_setting()

    def handler(*args, **kwargs):
        return PageHandler(*args, directory=folder, **kwargs)

    try:
        server = PageServer(("127.0.0.1", port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(f"velmyr: port {port} on 127.0.0.1 is in use; set VELMYR_PORT to a free port (0 takes any)")
        sys.exit(f"velmyr: the server cannot listen on 127.0.0.1 port {port}: {error.strerror}")
    with server:
        port = server.server_address[1]
        print(f"velmyr: the explorer is at http://127.0.0.1:{port}/ (Ctrl-C stops the server)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(130)


if __name__ == "__main__":
    main()
