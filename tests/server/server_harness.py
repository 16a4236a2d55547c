"""Starts ionhop-server on a free loopback port and talks to it.

Shared by the API tests and the server benchmark. Only the standard library:
subprocess for the server, urllib and http.client for the requests.
"""

import gzip
import http.client
import json
import os
import re
import struct
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

# The server prints this line on standard output once it listens.
LISTENING = re.compile(r"^ionhop-server listening on http://(\S+):(\d+)/$")
# Seconds a test waits for the server to start or stop.
START_SECONDS = 30
STOP_SECONDS = 30


class Server:
    """One ionhop-server process: started by start(), ended by stop()."""

    def __init__(self, binary, *options):
        self.binary = binary
        self.options = list(options)
        self.process = None
        self.host = None
        self.port = None
        self.log = tempfile.TemporaryFile(mode="w+b")

    def start(self):
        self.process = subprocess.Popen(
            [self.binary, "--listen", "127.0.0.1:0", *self.options],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.process.stdout.readline().strip()
        match = LISTENING.match(line)
        if not match:
            self.process.kill()
            self.process.wait(STOP_SECONDS)
            raise RuntimeError("ionhop-server did not start: %r, log: %r" % (line, self.log_text()))
        self.host, self.port = match.group(1), int(match.group(2))
        return self

    def stop(self):
        """Ends the server with SIGTERM and returns its exit status."""
        if self.process is None:
            return None
        self.process.terminate()
        status = self.process.wait(STOP_SECONDS)
        self.process.stdout.close()
        self.process = None
        return status

    def log_text(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def url(self, path, params=None):
        query = "" if params is None else "?" + urllib.parse.urlencode(params)
        return "http://%s:%d%s%s" % (self.host, self.port, path, query)

    def request(self, path, params=None, body=None, content_type="text/plain", method=None,
                timeout=120):
        """(status, headers, body bytes) of one request; an HTTP error status is returned too."""
        data = None if body is None else (body if isinstance(body, bytes) else body.encode())
        req = urllib.request.Request(self.url(path, params), data=data, method=method)
        if data is not None and content_type is not None:
            req.add_header("Content-Type", content_type)
        try:
            with urllib.request.urlopen(req, timeout=timeout) as response:
                return response.status, response.headers, response.read()
        except urllib.error.HTTPError as error:
            with error:
                return error.code, error.headers, error.read()

    def raw_get(self, raw_path):
        """GET with the request target sent exactly as given (no client-side normalising)."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=60)
        try:
            connection.putrequest("GET", raw_path, skip_accept_encoding=True)
            connection.endheaders()
            response = connection.getresponse()
            return response.status, response.getheaders(), response.read()
        finally:
            connection.close()


class ServerCase(unittest.TestCase):
    """Tests that share one server: started with server_options before the
    class's first test, stopped after its last, and ending with status 0."""
    server_binary = os.environ.get("IONHOP_SERVER", "")
    server_options = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Server(cls.server_binary, *cls.server_options).start()

    @classmethod
    def tearDownClass(cls):
        status = cls.server.stop()
        assert status == 0, "ionhop-server ended with %r, log %s" % (status, cls.server.log_text())


def circuit_pairs(circuit_text):
    """The (key, value) query parameters of a circuit file's text: its keys in lower case."""
    pairs = []
    for line in circuit_text.splitlines():
        match = re.match(r"^\[([^\]]+)\]\s*(.*?)\s*$", line)
        if match:
            pairs.append((match.group(1).lower(), match.group(2)))
    return pairs


def decode_coverage(body):
    """The header and the arrays (as lists) of a gzip-compressed coverage body."""
    raw = gzip.decompress(body)
    (header_length,) = struct.unpack_from("<I", raw, 0)
    header = json.loads(raw[4:4 + header_length].decode("utf-8"))
    start = 4 + header_length
    codes = {"int16": "h", "float32": "f"}
    arrays = {}
    for name, entry in header["arrays"].items():
        count = 1
        for n in entry["shape"]:
            count *= n
        code = codes[entry["type"]]
        arrays[name] = struct.unpack_from("<%d%s" % (count, code), raw, start + entry["offset"])
    return header, arrays, raw


def decode_compact_coverage(body):
    """The header, each layer's codes by plane and grid point ({name: [plane][point]}), the
    blocks' first points and the closing object of a gzip-compressed compact coverage body."""
    raw = gzip.decompress(body)
    (header_length,) = struct.unpack_from("<I", raw, 0)
    header = json.loads(raw[4:4 + header_length].decode("utf-8"))
    points = header["grid"]["rows"] * header["grid"]["cols"]
    freqs = len(header["frequenciesMhz"])
    layers = header["layers"]
    codes = {layer["name"]: [[None] * points for _ in range(48 * (freqs if len(layer["planes"]) == 3 else 1))]
             for layer in layers}
    at = 4 + header_length
    starts = []
    while True:
        byte_count, first, count = struct.unpack_from("<III", raw, at)
        end = at + 4 + byte_count
        at += 12
        if count == 0:
            if end != len(raw):
                raise ValueError("bytes after the closing record")
            return header, codes, starts, json.loads(raw[at:end].decode("utf-8"))
        starts.append(first)
        for layer in layers:
            width = layer["bytesPerCode"]
            fmt = "<%d%s" % (count, "B" if width == 1 else "H")
            for plane in codes[layer["name"]]:
                code = 0
                for i, delta in enumerate(struct.unpack_from(fmt, raw, at)):
                    code = (code + delta) % (256 ** width)
                    plane[first + i] = code
                at += width * count
        if at != end:
            raise ValueError("a block's byte count is not its codes'")


def run_cli(cli, coefficient_file, circuit_text, output_name="out.txt"):
    """(exit status, output bytes, standard error) of `ionhop` on a circuit file's text,
    run in a fresh folder that holds the coefficient file."""
    with tempfile.TemporaryDirectory() as folder:
        with open(coefficient_file, "rb") as src, \
                open(os.path.join(folder, "zormuf2.dat"), "wb") as dst:
            dst.write(src.read())
        circuit = os.path.join(folder, "circuit.txt")
        with open(circuit, "w") as f:
            f.write(circuit_text)
        env = dict(os.environ, IONHOP_COEFFICIENTS=os.path.join(folder, "zormuf2.dat"))
        done = subprocess.run([cli, "circuit.txt", output_name], cwd=folder, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        out_path = os.path.join(folder, output_name)
        output = open(out_path, "rb").read() if os.path.exists(out_path) else None
        return done.returncode, output, done.stderr.decode("utf-8", "replace")


def wait_until(predicate, seconds, step=0.01):
    """Polls predicate until it holds or seconds pass; its last value."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)
