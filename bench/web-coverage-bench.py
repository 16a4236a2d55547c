#!/usr/bin/env python3
"""What a user waits for in the browser (not a test): the page in Debian's
headless Chromium asks ionhop-server for a 180 x 360 coverage with 4
frequencies and we read from the page (window.ionhop.coverageTiming) the
time from the request to the first cells of the grid drawn, to the whole map
drawn (from the 45 x 90 preview asked for beside it, or the fine cells), and
to the last block decoded; and the request's first and last byte on the
wire. Two ways a user gets there, each run in turn:

  link:  the page opened from a link that holds the circuit (the page loads
         its scripts and map data while it asks for the coverage);
  click: Predict clicked on the page already loaded (half a second after it
         showed May's map and charts), for June.

In the same browser and run, the float format of before (fetch, the whole
body, then its arrays) for comparison; and, with no browser, the same
compact body read by a plain HTTP client, alone and with the preview's
request beside it (what the server alone takes).

    python3 bench/web-coverage-bench.py [BUILD_DIR] [REPEATS]

Traffic goes to 127.0.0.1 only. Figures: docs/performance.md, "The coverage
on the page".
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# Debian's selenium is in Debian's Python: a python3 without it (a version
# manager's, first on PATH) hands over to /usr/bin/python3.
try:
    import selenium  # noqa: F401
except ImportError:
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(here)
sys.path.insert(0, os.path.join(source, "tests", "web"))
from test_page import WAIT_S, free_port, make_driver  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, "build")
repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 7
# click: Predict is clicked this long after the page has shown May's map and charts.
CLICK_AFTER_S = 0.5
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

FLOAT_BYTES = """
const e = performance.getEntriesByType('resource').filter(x => x.name.includes('format=float')).pop();
return { encoded: e.encodedBodySize, decoded: e.decodedBodySize,
         firstByteMs: e.responseStart - e.startTime, lastByteMs: e.responseEnd - e.startTime };
"""


def wait_coverage(driver, month):
    """The page's timing of the coverage request for month, once it is whole."""
    WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script(
        "const t = window.ionhop.coverageTiming; return document.body.dataset.busy === 'false'"
        " && document.body.dataset.predicted && t && t.query.includes('month=' + arguments[0] + '&')", month))
    t = driver.execute_script("return window.ionhop.coverageTiming")
    assert t["cells"] == 180 * 360, t
    return t


def client_read(url, out):
    """A plain client's read of a gzip body as it arrives: (first byte, last byte) in ms."""
    started = time.perf_counter()
    req = urllib.request.Request(url, headers={"Accept-Encoding": "gzip"})
    with urllib.request.urlopen(req, timeout=WAIT_S) as r:
        first = None
        while True:
            piece = r.read1(65536)
            if first is None:
                first = time.perf_counter()
            if not piece:
                break
    out.append(((first - started) * 1e3, (time.perf_counter() - started) * 1e3))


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
        loads = ["%s (start)" % " ".join(open("/proc/loadavg").read().split()[:3])]
        runs = {"link": [], "click": []}
        float_last, float_wire, alone, beside = [], [], [], []
        query = None
        try:
            for _ in range(repeats):
                # link: the page opened from a link holding the circuit.
                driver.get("about:blank")
                driver.get(base + "/" + FRAGMENT)
                runs["link"].append(wait_coverage(driver, 6))
                query = runs["link"][-1]["query"]
                # click: the page loaded for May, then Predict clicked for June.
                driver.get("about:blank")
                driver.get(base + "/" + FRAGMENT.replace("month=6", "month=5"))
                wait_coverage(driver, 5)
                WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script(
                    "return document.body.dataset.mapReady === 'true'"))
                # A user clicks once the page is shown, not within its last frame.
                time.sleep(CLICK_AFTER_S)
                driver.execute_script("document.getElementById('month').value = '6';"
                                      "document.getElementById('run').click();")
                runs["click"].append(wait_coverage(driver, 6))
                # The float format, read whole, in the same page.
                f = driver.execute_async_script(FLOAT_READ, query)
                assert "error" not in f, f
                float_last.append(f["ms"])
                float_bytes = driver.execute_script(FLOAT_BYTES)
                float_wire.append((float_bytes["firstByteMs"], float_bytes["lastByteMs"]))
                # The server alone: a plain client, the fine body alone, then with the preview beside it.
                client_read(base + "/api/v1/coverage?" + query, alone)
                preview = threading.Thread(target=client_read, args=(
                    base + "/api/v1/coverage?" + query.replace("nb-lat=180&nb-long=360", "nb-lat=45&nb-long=90"), []))
                preview.start()
                client_read(base + "/api/v1/coverage?" + query, beside)
                preview.join()
        finally:
            driver.quit()
        loads.append("%s (end)" % " ".join(open("/proc/loadavg").read().split()[:3]))
        med = statistics.median

        def fig(values):
            return "%.0f (%.0f - %.0f)" % (med(values), min(values), max(values))

        print("machine: %d CPUs, load average %s" % (os.cpu_count(), ", ".join(loads)))
        print(f"{repeats} runs each, medians (min - max), ms from the request:")
        for name, ts in runs.items():
            print("compact, %-5s first cells of the grid drawn %s, whole map drawn %s, last block decoded %s"
                  % (name + ":", fig([t["firstDrawnMs"] for t in ts]), fig([t["wholeMapDrawnMs"] for t in ts]),
                     fig([t["lastDecodedMs"] for t in ts])))
            print("         on the wire: first byte %s, last byte %s; preview (45 x 90) last byte %s"
                  % (fig([t["wire"]["firstByteMs"] for t in ts]), fig([t["wire"]["lastByteMs"] for t in ts]),
                     fig([t["previewWire"]["lastByteMs"] for t in ts])))
        print("float (before), click: whole body read and its arrays viewed %s; on the wire: first byte %s, last byte %s"
              % (fig(float_last), fig([w[0] for w in float_wire]), fig([w[1] for w in float_wire])))
        print("server alone (plain client, compact): first byte %s, last byte %s; with the preview beside it: last byte %s"
              % (fig([a[0] for a in alone]), fig([a[1] for a in alone]), fig([b[1] for b in beside])))
        w = runs["click"][-1]["wire"]
        pw = runs["click"][-1]["previewWire"]
        print("bytes on the wire: compact %d (inflated %d), preview %d, float %d (inflated %d): %.1f x fewer than float"
              % (w["encodedBytes"], w["decodedBytes"], pw["encodedBytes"], float_bytes["encoded"],
                 float_bytes["decoded"], float_bytes["encoded"] / w["encodedBytes"]))
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
