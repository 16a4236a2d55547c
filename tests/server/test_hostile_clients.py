"""ionhop-server against hostile and broken clients, each class against a server of its own on a
free loopback port. Every loop is bounded in count and time.

Run by ctest with the paths in the environment (as test_server.py): IONHOP_SERVER,
IONHOP_COEFFICIENT_FILE.
"""

import gzip
import http.client
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_harness import Server, ServerCase, wait_until  # noqa: E402

SERVER = os.environ.get("IONHOP_SERVER", "")
COEFFICIENTS = os.environ.get("IONHOP_COEFFICIENT_FILE", "")
API = "/api/v1/"

CIRCUIT = [("month", "6"), ("year", "2025"), ("ssn", "80"), ("txname", "London"),
           ("lat1", "51.5"), ("long1", "-0.12"), ("rxname", "New York"), ("lat2", "40.71"),
           ("long2", "-74.01"), ("power", "100"), ("freq01", "7.1"), ("freq02", "14.2")]
CIRCUIT_FILE = ("A circuit sent by the hostile-client tests.\n[Month] 6\n[Year] 2025\n[SSN] 80\n"
                "[TXName] London\n[Lat1] 51.5\n[Long1] -0.12\n[RXName] New York\n[Lat2] 40.71\n"
                "[Long2] -74.01\n[Power] 100\n[Freq01] 7.1\n[Freq02] 14.2\n")


def query(pairs):
    return urllib.parse.urlencode(pairs)


def grid(rows, cols, freqs=2):
    extra = [("freq03", "21.3"), ("freq04", "28.5")][:max(0, freqs - 2)]
    return CIRCUIT + extra + [("nb-lat", str(rows)), ("nb-long", str(cols))]


def read_response(f, head=False):
    """(status, headers as a dict of lower-case names, body) of one answer read from a file
    object over the socket: Content-Length, chunked, or to the end of the connection (none
    for the answer to a HEAD)."""
    status_line = f.readline()
    if not status_line:
        return None
    status = int(status_line.split()[1])
    headers = {}
    while True:
        line = f.readline()
        if line in (b"\r\n", b"\n", b""):
            break
        name, _, value = line.decode("latin-1").partition(":")
        headers[name.strip().lower()] = value.strip()
    if head:
        body = b""
    elif "content-length" in headers:
        body = f.read(int(headers["content-length"]))
    elif headers.get("transfer-encoding") == "chunked":
        body = b""
        while True:
            size = int(f.readline().split(b";")[0], 16)
            if size == 0:
                f.readline()
                break
            body += f.read(size)
            f.readline()
    else:
        body = f.read()
    return status, headers, body


class RawClient:
    """One connection to the server that sends bytes exactly as given."""

    def __init__(self, server, timeout=30):
        self.sock = socket.create_connection((server.host, server.port), timeout=timeout)
        self.file = self.sock.makefile("rb")

    def send(self, data):
        self.sock.sendall(data)

    def response(self, head=False):
        return read_response(self.file, head)

    def close(self):
        self.file.close()
        self.sock.close()


def request_bytes(method, target, headers=(), body=b""):
    lines = ["%s %s HTTP/1.1" % (method, target), "Host: 127.0.0.1"]
    lines += ["%s: %s" % h for h in headers]
    if body and not any(name.lower() in ("content-length", "transfer-encoding")
                        for name, _ in headers):
        lines.append("Content-Length: %d" % len(body))
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body


def chunked(data, size=100):
    out = b""
    for i in range(0, len(data), size):
        piece = data[i:i + size]
        out += b"%x\r\n%s\r\n" % (len(piece), piece)
    return out + b"0\r\n\r\n"


class HostileCase(ServerCase):
    def exchange(self, data, timeout=30):
        client = RawClient(self.server, timeout)
        try:
            client.send(data)
            return client.response(head=data.startswith(b"HEAD "))
        finally:
            client.close()

    def health(self, timeout=10):
        status, _, body = self.server.request(API + "health", timeout=timeout)
        self.assertEqual(status, 200)
        return json.loads(body)

    def assertApiError(self, answer, status, parameter):
        self.assertIsNotNone(answer, "no answer")
        got_status, headers, body = answer
        self.assertEqual(got_status, status, body)
        self.assertIn("application/json", headers.get("content-type", ""))
        error = json.loads(body)
        self.assertEqual(error["parameter"], parameter, error)
        self.assertTrue(error["error"] and error["accepted"], error)
        return error


class RequestBounds(HostileCase):
    server_options = ("--max-body", "4096")

    def test_ranges_are_ignored_and_the_whole_answer_given(self):
        target = API + "map?" + query(grid(4, 6))
        whole = self.exchange(request_bytes("GET", target))
        self.assertEqual(whole[0], 200)
        for ranges in ("bytes=0-0", "bytes=" + ",".join(["0-"] * 2000),
                       "bytes=" + ",".join("%d-%d" % (i, i + 100000) for i in range(1000))):
            with self.subTest(ranges=ranges[:30]):
                status, headers, body = self.exchange(
                    request_bytes("GET", target, [("Range", ranges)]))
                self.assertEqual(status, 200)
                self.assertNotIn("content-range", headers)
                self.assertEqual(body, whole[2])

    def test_header_block_over_the_bound_is_431(self):
        # 20,000 header lines, and one header line of 40,000 bytes.
        floods = [[("X-Filler-%d" % i, "v") for i in range(20000)], [("X-Long", "v" * 40000)]]
        for headers in floods:
            with self.subTest(lines=len(headers)):
                client = RawClient(self.server)
                try:
                    try:
                        client.send(request_bytes("GET", API + "health", headers))
                    except (BrokenPipeError, ConnectionResetError):
                        pass  # the server answered and closed while the flood was sent
                    answer = client.response()
                finally:
                    client.close()
                self.assertApiError(answer, 431, "headers")
        self.assertEqual(self.health()["status"], "ok")

    def test_bodies_are_bounded_as_sent_and_as_inflated(self):
        padded = CIRCUIT_FILE.encode() + b"; padding\n" * 500          # 5 kB > 4096
        bomb = gzip.compress(CIRCUIT_FILE.encode() + b";" + b" " * 3000000)  # 3 MB inflated
        self.assertLess(len(bomb), 4096)
        report = API + "report"
        plain = [("Content-Type", "text/plain")]
        cases = [
            ("chunked, over the bound", plain + [("Transfer-Encoding", "chunked")], chunked(padded), 413, "body"),
            ("gzip that inflates over the bound", plain + [("Content-Encoding", "gzip")], bomb, 413, "body"),
            ("chunked gzip that inflates over the bound",
             plain + [("Content-Encoding", "gzip"), ("Transfer-Encoding", "chunked")], chunked(bomb), 413, "body"),
            ("corrupt gzip", plain + [("Content-Encoding", "gzip")],
             gzip.compress(CIRCUIT_FILE.encode())[:-12] + b"garbage-bytes", 400, "Content-Encoding"),
            ("not gzip at all", plain + [("Content-Encoding", "gzip")], CIRCUIT_FILE.encode(), 400,
             "Content-Encoding"),
            ("a coding the server does not read", plain + [("Content-Encoding", "br")],
             CIRCUIT_FILE.encode(), 415, "Content-Encoding"),
        ]
        for name, headers, body, status, parameter in cases:
            with self.subTest(case=name):
                self.assertApiError(self.exchange(request_bytes("POST", report, headers, body)),
                                    status, parameter)
        # Compressed and chunked bodies within the bound are read as plain ones.
        expected = self.exchange(request_bytes("POST", report, plain, CIRCUIT_FILE.encode()))
        self.assertEqual(expected[0], 200)
        for name, headers, body in (
                ("gzip", plain + [("Content-Encoding", "gzip")], gzip.compress(CIRCUIT_FILE.encode())),
                ("deflate", plain + [("Content-Encoding", "deflate")], zlib.compress(CIRCUIT_FILE.encode())),
                ("chunked", plain + [("Transfer-Encoding", "chunked")], chunked(CIRCUIT_FILE.encode()))):
            with self.subTest(accepted=name):
                status, _, got = self.exchange(request_bytes("POST", report, headers, body))
                self.assertEqual(status, 200, got)
                self.assertEqual(got, expected[2])

    def test_the_transports_own_refusals_are_api_json(self):
        cases = [
            ("a bad chunk", request_bytes("POST", API + "report",
                                          [("Content-Type", "text/plain"), ("Transfer-Encoding", "chunked")],
                                          b"zz\r\nhello\r\n0\r\n\r\n"), 400, "request"),
            ("an unknown method", request_bytes("BREW", API + "report"), 405, "method"),
            ("a method the server does not answer", request_bytes("DELETE", API + "report"), 405, "method"),
            ("a request line that is not HTTP", b"HELLO\r\n\r\n", 400, "request"),
            ("a Content-Length over the bound", request_bytes("POST", API + "report",
                                                              [("Content-Length", "999999")]), 413, "body"),
        ]
        for name, data, status, parameter in cases:
            with self.subTest(case=name):
                self.assertApiError(self.exchange(data), status, parameter)

    def test_nul_in_a_value_is_refused_naming_the_key(self):
        target = API + "report?" + query(CIRCUIT).replace("txname=London", "txname=Lon%00don")
        error = self.assertApiError(self.exchange(request_bytes("GET", target)), 400, "txname")
        self.assertEqual(error["value"], "Lon%00don")

    def test_answers_are_gzip_for_a_client_that_takes_it_and_never_brotli(self):
        target = API + "map?" + query(grid(6, 9))
        plain = self.exchange(request_bytes("GET", target))
        self.assertEqual(plain[0], 200)
        cases = [("br", None), ("gzip, deflate, br", "gzip"), ("br;q=1.0, gzip;q=0.5", "gzip"),
                 ("gzip;q=0", None), ("*", "gzip"), ("identity", None)]
        for accept, coding in cases:
            with self.subTest(accept=accept):
                status, headers, body = self.exchange(
                    request_bytes("GET", target, [("Accept-Encoding", accept)]))
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("content-encoding"), coding)
                self.assertEqual(gzip.decompress(body) if coding else body, plain[2])

    def test_a_name_that_is_not_utf8_never_fails(self):
        # A Latin-1 e-acute (0xE9): the JSON documents carry U+FFFD in its place.
        latin1 = [(k, "Caf\xe9" if k == "txname" else v) for k, v in CIRCUIT]
        target = "?" + urllib.parse.urlencode(latin1, encoding="latin-1")
        body = CIRCUIT_FILE.replace("London", "Caf\xe9").encode("latin-1")
        answers = [
            ("prediction by query", self.exchange(request_bytes("GET", API + "prediction" + target))),
            ("prediction by body", self.exchange(request_bytes(
                "POST", API + "prediction", [("Content-Type", "text/plain")], body))),
            ("coverage header", self.exchange(request_bytes(
                "GET", API + "coverage" + target + "&nb-lat=2&nb-long=2&format=float"))),
        ]
        for name, (status, headers, raw) in answers:
            with self.subTest(answer=name):
                self.assertEqual(status, 200, raw[:200])
                if name.startswith("coverage"):
                    raw = gzip.decompress(raw)
                    raw = raw[4:4 + int.from_bytes(raw[:4], "little")]
                circuit = json.loads(raw.decode("utf-8"))["circuit"]
                self.assertEqual(circuit["txName"], "Caf\ufffd")
        # A refused value that is not UTF-8 is named in a valid JSON refusal.
        error = self.assertApiError(self.exchange(request_bytes("GET", API + "report?month=%E9")),
                                    400, "month")
        self.assertIn("\ufffd", error["value"])

    def test_pipelined_requests_are_all_answered_in_order(self):
        targets = [API + "health", API + "report?" + query(CIRCUIT), API + "version",
                   API + "prediction?" + query(CIRCUIT), API + "nothing-here"]
        client = RawClient(self.server)
        try:
            client.send(b"".join(request_bytes("GET", t) for t in targets))
            answers = [client.response() for _ in targets]
        finally:
            client.close()
        self.assertEqual([a[0] for a in answers], [200, 200, 200, 200, 404])
        self.assertEqual(json.loads(answers[0][2])["status"], "ok")
        self.assertIn(b"London", answers[1][2])
        self.assertIn("coefficients", json.loads(answers[2][2]))
        self.assertEqual(len(json.loads(answers[3][2])["paths"]), 2)

    def test_version_names_the_coefficient_file_not_its_path(self):
        status, _, body = self.server.request(API + "version")
        self.assertEqual(status, 200)
        version = json.loads(body)
        self.assertEqual(version["coefficients"]["file"], os.path.basename(COEFFICIENTS))
        self.assertNotIn(os.path.dirname(os.path.abspath(COEFFICIENTS)), body.decode())


class SlowClients(HostileCase):
    # Four connections at once, a second and a half to send a request, a client that takes
    # nothing of its answer for a second dropped; sweeps large enough to watch.
    server_options = ("--connections", "4", "--read-timeout", "1.5", "--write-timeout", "1",
                      "--threads", "1", "--max-grid", "720x1440", "--timeout", "120")

    def test_slow_header_senders_do_not_hold_the_server(self):
        # Twelve clients that send a header line every 0.3 s (for 6 s at most).
        stop = threading.Event()
        outcomes = []

        def slow_client():
            client = RawClient(self.server, timeout=10)
            try:
                client.send(b"GET /api/v1/health HTTP/1.1\r\n")
                for i in range(20):
                    if stop.wait(0.3):
                        break
                    client.send(b"X-Slow-%d: x\r\n" % i)
                outcomes.append("sent all")
            except OSError:
                outcomes.append("closed by the server")
            finally:
                client.close()

        threads = [threading.Thread(target=slow_client) for _ in range(12)]
        for t in threads:
            t.start()
        time.sleep(0.5)
        try:
            started = time.monotonic()
            self.assertEqual(self.health(timeout=10)["status"], "ok")
            waited = time.monotonic() - started
        finally:
            stop.set()
            for t in threads:
                t.join(15)
        self.assertLess(waited, 8)
        self.assertIn("closed by the server", outcomes)

    def test_a_client_that_hangs_up_cancels_its_sweep(self):
        for endpoint in ("coverage", "map"):
            with self.subTest(endpoint=endpoint):
                client = RawClient(self.server)
                client.send(request_bytes("GET", API + endpoint + "?" + query(grid(720, 1440))))
                self.assertTrue(wait_until(lambda: self.health()["sweepsRunning"] == 1, 30))
                client.close()
                # A one-thread sweep of this grid takes a minute; it stops at its next block.
                self.assertTrue(wait_until(lambda: self.health()["sweepsRunning"] == 0, 10),
                                self.health())

    def test_a_client_that_hangs_up_while_its_sweep_waits_gives_its_place_up(self):
        # Two sweeps run (the server's --max-sweeps 2); a third waits for a turn.
        target = API + "map?" + query(grid(720, 1440))
        running = [RawClient(self.server) for _ in range(2)]
        waiting = None
        try:
            for client in running:
                client.send(request_bytes("GET", target))
            self.assertTrue(wait_until(lambda: self.health()["sweepsRunning"] == 2, 30))
            waiting = RawClient(self.server)
            waiting.send(request_bytes("GET", target))
            self.assertTrue(wait_until(lambda: self.health()["sweepsWaiting"] == 1, 30))
            waiting.close()
            waiting = None
            self.assertTrue(wait_until(lambda: self.health()["sweepsWaiting"] == 0, 10),
                            self.health())
            self.assertEqual(self.health()["sweepsRunning"], 2)
        finally:
            for client in running + ([waiting] if waiting else []):
                client.close()
        self.assertTrue(wait_until(lambda: self.health()["sweepsRunning"] == 0, 10))

    def test_a_slow_reader_gets_the_whole_answer(self):
        target = API + "map?" + query(grid(90, 180, 4))
        whole = self.exchange(request_bytes("GET", target))
        self.assertEqual(whole[0], 200)
        self.assertGreater(len(whole[2]), 3000000)
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        sock.settimeout(30)
        sock.connect((self.server.host, self.server.port))
        sock.sendall(request_bytes("GET", target))
        received = b""
        started = time.monotonic()
        # 64 kB every 50 ms: the whole takes several times the server's one-second limit.
        while time.monotonic() - started < 60:
            piece = sock.recv(65536)
            if not piece:
                break
            received += piece
            time.sleep(0.05)
        sock.close()
        self.assertGreater(time.monotonic() - started, 2)
        self.assertTrue(received.endswith(whole[2][-1000:]))
        self.assertEqual(len(received[received.index(b"\r\n\r\n") + 4:]), len(whole[2]))

    def test_a_client_that_reads_nothing_is_dropped(self):
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        sock.settimeout(30)
        sock.connect((self.server.host, self.server.port))
        sock.sendall(request_bytes("GET", API + "map?" + query(grid(90, 180, 4))))
        try:
            # The server's log shows the map's line once it has given up writing.
            self.assertTrue(wait_until(lambda: "GET /api/v1/map 200" in self.server.log_text(), 30),
                            self.server.log_text())
        finally:
            sock.close()
        self.assertEqual(self.health()["status"], "ok")

    def test_head_on_the_sweeps_does_not_sweep(self):
        # A one-thread sweep of this grid would take minutes.
        for endpoint, content_type in (("coverage", "application/octet-stream"), ("map", "text/plain")):
            with self.subTest(endpoint=endpoint):
                status, headers, body = self.exchange(
                    request_bytes("HEAD", API + endpoint + "?" + query(grid(720, 1440))), timeout=10)
                self.assertEqual(status, 200)
                self.assertTrue(headers["content-type"].startswith(content_type))
                self.assertEqual(self.health()["sweepsRunning"], 0)
        # A refused circuit is refused on HEAD as on GET.
        status, _, _ = self.exchange(request_bytes("HEAD", API + "coverage?month=13"), timeout=10)
        self.assertEqual(status, 400)


class Listening(unittest.TestCase):
    def test_a_port_in_use_is_refused(self):
        first = Server(SERVER).start()
        try:
            done = subprocess.run([SERVER, "--listen", "127.0.0.1:%d" % first.port],
                                  capture_output=True, text=True, timeout=60,
                                  stdin=subprocess.DEVNULL)
            self.assertEqual(done.returncode, 1)
            self.assertIn(str(first.port), done.stderr)
            self.assertIn("in use", done.stderr)
            status, _, _ = first.request(API + "health")
            self.assertEqual(status, 200)
        finally:
            self.assertEqual(first.stop(), 0)

    def test_the_largest_connection_bound_starts_and_serves(self):
        server = Server(SERVER, "--connections", "65536").start()
        try:
            clients = [RawClient(server) for _ in range(64)]
            try:
                for c in clients:
                    c.send(request_bytes("GET", API + "health"))
                answers = [c.response() for c in clients]
            finally:
                for c in clients:
                    c.close()
            self.assertEqual([a[0] for a in answers], [200] * len(clients))
        finally:
            self.assertEqual(server.stop(), 0)


class BuildTreeWebFolder(HostileCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        web = cls.folder.name
        files = ["index.html", "style.css", "js/app.js", "vendor/lib/lib.js", "package.json",
                 "package-lock.json", "build-vendor.sh", ".gitignore", ".git/config",
                 "node_modules/lib/index.js", "vendor/.hidden", "js/.app.js.swp"]
        for name in files:
            os.makedirs(os.path.dirname(os.path.join(web, name)), exist_ok=True)
            with open(os.path.join(web, name), "w") as f:
                f.write("content of " + name)
        cls.server_options = ("--web", web)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.folder.cleanup()

    def test_only_the_pages_files_are_served(self):
        cases = [("/", 200), ("/index.html", 200), ("/style.css", 200), ("/js/app.js", 200),
                 ("/vendor/lib/lib.js", 200), ("/package.json", 404), ("/package-lock.json", 404),
                 ("/build-vendor.sh", 404), ("/.gitignore", 404), ("/.git/config", 404),
                 ("/node_modules/lib/index.js", 404), ("/vendor/.hidden", 404),
                 ("/js/.app.js.swp", 404), ("/%2egitignore", 404)]
        for path, status in cases:
            with self.subTest(path=path):
                got, _, body = self.server.raw_get(path)
                self.assertIn(got, (status, 400) if status == 404 else (status,))
                if status == 404:
                    self.assertNotIn(b"content of", body)


if __name__ == "__main__":
    unittest.main()
