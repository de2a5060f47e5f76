#!/usr/bin/env python3
"""The page's server (scripts/serve-web.py, which ./run.sh --web starts): the isolation headers and
types a threaded page needs on every file, nothing outside its folder, and one line with a failing
status, never a traceback, for a busy port or a bad VELMYR_PORT.

Usage: web_server_test.py SOURCE_DIR"""

import os
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

SERVER = os.path.join(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "."), "scripts", "serve-web.py")
ISOLATION = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}


def run_server(folder, port, timeout=10):
    """Runs the server to its end (it ends by itself when it cannot listen); (status, stdout, stderr)."""
    done = subprocess.run([sys.executable, SERVER, folder], env={**os.environ, "VELMYR_PORT": port},
                          capture_output=True, text=True, timeout=timeout)
    return done.returncode, done.stdout, done.stderr


class Site(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.root = os.path.join(cls.temp.name, "tree")
        cls.site = os.path.join(cls.root, "web")
        os.makedirs(os.path.join(cls.site, "sub"))
        for name in ["index.html", "velmyr.js", "page.mjs", "velmyr.wasm", "velmyr.css", "sub/index.html"]:
            with open(os.path.join(cls.site, name), "w") as f:
                f.write(name)
        with open(os.path.join(cls.root, "secret.txt"), "w") as f:
            f.write("not the page's")
        cls.server = subprocess.Popen([sys.executable, SERVER, cls.site], env={**os.environ, "VELMYR_PORT": "0"},
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.first_line = cls.server.stdout.readline()
        cls.port = int(cls.first_line.split("127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        cls.server.stderr.close()
        cls.temp.cleanup()

    def fetch(self, path):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=10) as response:
                return response.status, response.headers, response.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, b""

    def test_prints_the_address_it_holds(self):
        self.assertEqual(self.first_line,
                         f"velmyr: the explorer is at http://127.0.0.1:{self.port}/ (Ctrl-C stops the server)\n")

    def test_every_file_comes_isolated_with_its_type(self):
        cases = [
            ("/", "text/html; charset=utf-8", b"index.html"),
            ("/index.html", "text/html; charset=utf-8", b"index.html"),
            ("/velmyr.js", "text/javascript; charset=utf-8", b"velmyr.js"),
            ("/page.mjs", "text/javascript; charset=utf-8", b"page.mjs"),
            ("/velmyr.wasm", "application/wasm", b"velmyr.wasm"),
            ("/velmyr.css", "text/css; charset=utf-8", b"velmyr.css"),
            ("/velmyr.js?NO87=1", "text/javascript; charset=utf-8", b"velmyr.js"),
        ]
        for path, content_type, body in cases:
            with self.subTest(path=path):
                status, headers, got = self.fetch(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], content_type)
                self.assertEqual(got, body)
                for name, value in ISOLATION.items():
                    self.assertEqual(headers[name], value)

    def test_nothing_outside_the_folder_nor_a_listing(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/missing.js"]:
            with self.subTest(path=path):
                status, _, body = self.fetch(path)
                self.assertEqual(status, 404)
                self.assertNotIn(b"not the page's", body)
        os.remove(os.path.join(self.site, "sub", "index.html"))
        try:
            status, _, body = self.fetch("/sub/")
            self.assertEqual(status, 404)
            self.assertNotIn(b"href", body)
        finally:
            with open(os.path.join(self.site, "sub", "index.html"), "w") as f:
                f.write("sub/index.html")


class Refusals(unittest.TestCase):
    def assert_one_line(self, status, out, err, pattern):
        self.assertNotEqual(status, 0)
        self.assertEqual(out, "")
        self.assertNotIn("Traceback", err)
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertRegex(err, pattern)

    def test_a_busy_port_is_one_line_and_a_failing_status(self):
        with socket.socket() as holder, tempfile.TemporaryDirectory() as site:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            port = holder.getsockname()[1]
            status, out, err = run_server(site, str(port))
            self.assert_one_line(status, out, err,
                                 rf"^velmyr: port {port} on 127\.0\.0\.1 is in use; set VELMYR_PORT to a free port")

    def test_a_port_that_is_no_port_number_is_refused(self):
        with tempfile.TemporaryDirectory() as site:
            for text in ["abc", "-1", "65536", "80 ", "", "٣"]:
                with self.subTest(port=text):
                    status, out, err = run_server(site, text)
                    self.assert_one_line(status, out, err, r"^velmyr: VELMYR_PORT must be a port number from 0 to 65535")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
