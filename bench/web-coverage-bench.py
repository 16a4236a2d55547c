#!/usr/bin/env python3
"""What a user waits for in the browser (not a test): the page in Debian's
headless Chromium asks ionhop-server for a 180 x 360 coverage with 4
frequencies, as a click does, and we read from the page the time from the
request to the first cells drawn and to the last block decoded; in the same
browser and run, the float format of before (fetch, then the whole body,
then its arrays) for comparison; and the bytes on the wire of each.

    python3 bench/web-coverage-bench.py [BUILD_DIR] [REPEATS]

Traffic goes to 127.0.0.1 only. Figures: docs/performance.md, "The coverage
on the page".
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(here)
sys.path.insert(0, os.path.join(source, "tests", "web"))
from test_page import WAIT_S, free_port, make_driver  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, "build")
repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 7
FRAGMENT = ("#txname=London&lat1=51.5&long1=-0.12&rxname=NewYork&lat2=40.71&long2=-74.01&month=6"
            "&activity=80&freqs=3.5,7.1,14.2,21.3&hour=12&path=short&freq=2&grid=1")

# The float format as the page read it before: the whole body, then its header
# and typed views of its arrays (the page never read FOT and LUF).
FLOAT_READ = """
const done = arguments[arguments.length - 1];
const query = arguments[0];
const started = performance.now();
fetch('api/v1/coverage?' + query + '&format=float').then(r => r.arrayBuffer()).then(buffer => {
  const n = new DataView(buffer).getUint32(0, true);
  const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, n)));
  const a = header.arrays;
  const count = (x) => x.shape.reduce((p, q) => p * q, 1);
  const field = new Int16Array(buffer, 4 + n + a.fieldStrengthDb.offset, count(a.fieldStrengthDb));
  const muf = new Float32Array(buffer, 4 + n + a.mufMhz.offset, count(a.mufMhz));
  done({ ms: performance.now() - started, cells: field.length / 192 + muf.length * 0 });
}).catch(e => done({ error: String(e) }));
"""

BYTES = """
const e = performance.getEntriesByType('resource').filter(x => x.name.includes('/api/v1/coverage')).pop();
return { transfer: e.transferSize, encoded: e.encodedBodySize, decoded: e.decodedBodySize,
         firstByteMs: e.responseStart - e.startTime, lastByteMs: e.responseEnd - e.startTime };
"""


def main():
    port = free_port()
    server = subprocess.Popen([os.path.join(build, "src", "server", "ionhop-server"),
                               "--listen", f"127.0.0.1:{port}", "--web", os.path.join(source, "web")],
                              stdout=subprocess.DEVNULL, stderr=tempfile.TemporaryFile())
    base = f"http://127.0.0.1:{port}"
    try:
        for _ in range(100):
            try:
                urllib.request.urlopen(base + "/api/v1/health", timeout=2).read()
                break
            except OSError:
                time.sleep(0.1)
        driver = make_driver(1400, 1000)
        driver.set_script_timeout(WAIT_S)
        print("machine: %d CPUs, load average %s" % (os.cpu_count(), " ".join(open("/proc/loadavg").read().split()[:3])))
        compact_first, compact_last, float_last = [], [], []
        compact_wire, float_wire = [], []  # (first byte, last byte) ms from the request
        compact_bytes = float_bytes = None
        try:
            for _ in range(repeats):
                driver.get("about:blank")
                driver.get(base + "/" + FRAGMENT)
                WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script(
                    "return document.body.dataset.predicted && document.body.dataset.busy === 'false'"
                    " && window.ionhop.coverageTiming"))
                t = driver.execute_script("return window.ionhop.coverageTiming")
                assert t["cells"] == 180 * 360, t
                compact_first.append(t["firstDrawnMs"])
                compact_last.append(t["lastDecodedMs"])
                compact_bytes = driver.execute_script(BYTES)
                compact_wire.append((compact_bytes["firstByteMs"], compact_bytes["lastByteMs"]))
                query = driver.execute_script(
                    "return document.getElementById('dl-map').href.split('?')[1]")
                f = driver.execute_async_script(FLOAT_READ, query)
                assert "error" not in f, f
                float_last.append(f["ms"])
                float_bytes = driver.execute_script(BYTES)
                float_wire.append((float_bytes["firstByteMs"], float_bytes["lastByteMs"]))
        finally:
            driver.quit()
        med = statistics.median
        print(f"{repeats} runs each, medians (min - max), ms from the request:")
        print("compact, streamed: first cells drawn %.0f (%.0f - %.0f), last block decoded %.0f (%.0f - %.0f)"
              % (med(compact_first), min(compact_first), max(compact_first),
                 med(compact_last), min(compact_last), max(compact_last)))
        print("float (before):    whole body read and its arrays viewed %.0f (%.0f - %.0f)"
              % (med(float_last), min(float_last), max(float_last)))
        for name, wire in (("compact", compact_wire), ("float", float_wire)):
            print("%s on the wire: first byte %.0f, last byte %.0f" % (
                name, med([w[0] for w in wire]), med([w[1] for w in wire])))
        print("bytes on the wire: compact %d (inflated %d), float %d (inflated %d): %.1f x fewer"
              % (compact_bytes["encoded"], compact_bytes["decoded"], float_bytes["encoded"],
                 float_bytes["decoded"], float_bytes["encoded"] / compact_bytes["encoded"]))
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
