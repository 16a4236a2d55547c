"""The coverage as a page receives it, timed: the compact format read as it arrives, each block
decoded once it is whole, beside the float arrays read whole; side by side, alternating.
Used by bench/server-bench.sh (not a test).

    coverage_stream_client.py BASE_URL QUERY [RUNS]

Prints, per format, the bytes on the wire and the seconds from the request to the body decoded
(min, median, max), and for the compact format the seconds to the first decoded block.
"""

import http.client
import json
import struct
import sys
import time
import urllib.parse
import zlib

import numpy as np


def compact(host, port, target):
    """(seconds to the first decoded block, seconds to the closing record, bytes on the wire)."""
    start = time.perf_counter()
    conn = http.client.HTTPConnection(host, port, timeout=60)
    conn.request("GET", target, headers={"Accept-Encoding": "gzip"})
    r = conn.getresponse()
    assert r.status == 200, r.status
    inflater = zlib.decompressobj(31)
    raw = bytearray()
    header = None
    layers = []
    first = None
    wire = 0
    closing = None
    while closing is None:
        piece = r.read1(1 << 16)
        if not piece:
            break
        wire += len(piece)
        raw += inflater.decompress(piece)
        at = 0
        while True:
            if header is None:
                if len(raw) < 4 or len(raw) < 4 + struct.unpack_from("<I", raw)[0]:
                    break
                n = struct.unpack_from("<I", raw)[0]
                header = json.loads(bytes(raw[4:4 + n]))
                freqs = len(header["frequenciesMhz"])
                for layer in header["layers"]:
                    planes = 2 * 24 * (freqs if "frequency" in layer["planes"] else 1)
                    layers.append((planes, np.uint8 if layer["bytesPerCode"] == 1 else np.uint16))
                at = 4 + n
                continue
            if len(raw) < at + 4:
                break
            count = struct.unpack_from("<I", raw, at)[0]
            if len(raw) < at + 4 + count:
                break
            _, points = struct.unpack_from("<II", raw, at + 4)
            if points == 0:
                closing = json.loads(bytes(raw[at + 12:at + 4 + count]))
                break
            record = bytes(raw[at + 12:at + 4 + count])
            offset = 0
            for planes, dtype in layers:
                codes = np.frombuffer(record, dtype=dtype, count=planes * points, offset=offset)
                # The differences summed back along each plane: the block's codes.
                np.cumsum(codes.reshape(planes, points), axis=1, dtype=dtype)
                offset += planes * points * np.dtype(dtype).itemsize
            if first is None:
                first = time.perf_counter() - start
            at += 4 + count
        del raw[:at]
    conn.close()
    assert closing == {"complete": True}, closing
    return first, time.perf_counter() - start, wire


def floats(host, port, target):
    """(None, seconds to the arrays decoded, bytes on the wire)."""
    start = time.perf_counter()
    conn = http.client.HTTPConnection(host, port, timeout=60)
    conn.request("GET", target + "&format=float", headers={"Accept-Encoding": "gzip"})
    r = conn.getresponse()
    assert r.status == 200, r.status
    body = r.read()
    raw = zlib.decompress(body, 31)
    (n,) = struct.unpack_from("<I", raw, 0)
    header = json.loads(raw[4:4 + n])
    for entry in header["arrays"].values():
        np.frombuffer(raw, dtype=np.int16 if entry["type"] == "int16" else np.float32,
                      count=int(np.prod(entry["shape"])), offset=4 + n + entry["offset"])
    conn.close()
    return None, time.perf_counter() - start, len(body)


def spread(values):
    values = sorted(values)
    return "min %.3f median %.3f max %.3f" % (values[0], values[len(values) // 2], values[-1])


def main():
    base, query = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    url = urllib.parse.urlsplit(base)
    target = "/api/v1/coverage?" + query
    runs = {"compact": [], "float": []}
    for _ in range(count):
        runs["compact"].append(compact(url.hostname, url.port, target))
        runs["float"].append(floats(url.hostname, url.port, target))
    for name, results in runs.items():
        line = "%-8s %6.2f MB on the wire; decoded whole (s): %s" % (
            name, results[0][2] / 1e6, spread([r[1] for r in results]))
        if results[0][0] is not None:
            line += "; first block decoded (s): " + spread([r[0] for r in results])
        print(line)
    print("compact / float bytes on the wire: %.3f" % (runs["compact"][0][2] / runs["float"][0][2]))


if __name__ == "__main__":
    main()
