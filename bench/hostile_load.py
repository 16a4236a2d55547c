"""Hostile clients against a running ionhop-server, for its memory (not a test): header floods and
byte-range bombs. Used by bench/server-bench.sh; traffic to the given loopback address only,
every loop bounded.

    hostile_load.py HOST PORT SERVER_PID QUERY

Prints the server's resident memory (VmRSS, VmHWM) before and after each load, and what the
clients were answered.
"""

import socket
import sys
import threading
import time


def memory(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                fields[name] = int(value.split()[0]) // 1024
    return "VmRSS %d MB, VmHWM %d MB" % (fields["VmRSS"], fields["VmHWM"])


def status_of(host, port, data, timeout=60):
    """The status line's code (or what ended the exchange) and the bytes of the answer."""
    sock = socket.create_connection((host, port), timeout=timeout)
    try:
        try:
            sock.sendall(data)
        except OSError:
            pass
        received = b""
        while True:
            try:
                piece = sock.recv(1 << 20)
            except OSError as e:
                return "closed (%s)" % e.__class__.__name__, len(received)
            if not piece:
                break
            received += piece
        return (received.split(b" ", 2)[1].decode() if received else "closed"), len(received)
    finally:
        sock.close()


def run(name, clients, data, host, port, pid):
    results = []
    threads = [threading.Thread(target=lambda: results.append(status_of(host, port, data)))
               for _ in range(clients)]
    start = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    codes = sorted({r[0] for r in results})
    print("%-44s %2d clients: answered %s, %.1f MB received in all, %.1f s; server %s" % (
        name, clients, ",".join(codes), sum(r[1] for r in results) / 1e6,
        time.monotonic() - start, memory(pid)))


def main():
    host, port, pid, query = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    print("before: server %s" % memory(pid))
    flood = b"GET /api/v1/health HTTP/1.1\r\nHost: x\r\n" + b"".join(
        b"X-Filler-%d: %s\r\n" % (i, b"v" * 40) for i in range(20000)) + b"\r\n"
    run("20,000 header lines (1 MB) each", 20, flood, host, port, pid)
    target = "/api/v1/map?%s&nb-lat=180&nb-long=360" % query
    ranges = "bytes=" + ",".join("%d-%d" % (i, i + 12000000) for i in range(1000))
    bomb = ("GET %s HTTP/1.1\r\nHost: x\r\nRange: %s\r\nConnection: close\r\n\r\n" % (
        target, ranges)).encode()
    run("1,000 overlapping ranges of a 12 MB map", 4, bomb, host, port, pid)


if __name__ == "__main__":
    main()
