#!/usr/bin/env python3
"""Browser test of the Ionhop page in Debian's headless Chromium (selenium).

Starts ionhop-server on a free loopback port with the page's folder, then, as
a user would: places the sites (a typed locator, a click on the map), runs a
prediction, reads the charts and the legend against the API's figures, moves
the hour slider with the keyboard and compares the coverage canvas with the
API's coverage data, reloads the page from its URL, and checks a phone-sized
screen. Any console error of the page fails the test.

    test_page.py --server BUILD/ionhop-server --web web/ [--coefficients FILE]
                 [--screenshots DIR]
"""
import argparse
import decimal
import gzip
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

PACKAGES = next((a for i, a in enumerate(sys.argv) if i and sys.argv[i - 1] == "--packages"),
                "chromium chromium-driver python3-selenium")
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError as e:
    sys.exit(f"{sys.executable} cannot import selenium ({e}): apt-get install -y {PACKAGES}")

ARGS = None
BASE_URL = None
WAIT_S = 120  # seconds any one step of the page may take

# S-unit classes: lower bounds in dB above 1 uV/m; below the first, no signal.
S_UNIT_FROM_DB = [-40, -16, -10, -4, 2, 8, 14, 20, 26, 32, 38]


def s_unit_index(db):
    if db < S_UNIT_FROM_DB[0]:
        return -1
    return max(i for i, lo in enumerate(S_UNIT_FROM_DB) if db >= lo)


def js_fixed(x, digits):
    """x as JavaScript's toFixed writes it: the exact binary value, a tie rounded up."""
    return str(decimal.Decimal(x).quantize(decimal.Decimal(1).scaleb(-digits), rounding=decimal.ROUND_HALF_UP))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def http_get(path):
    req = urllib.request.Request(BASE_URL + path, headers={"Accept-Encoding": "gzip"})
    with urllib.request.urlopen(req, timeout=WAIT_S) as r:
        body = r.read()
        if r.headers.get("Content-Encoding") == "gzip":
            body = gzip.decompress(body)
        return r.status, r.headers.get("Content-Type", ""), body


def decode_coverage(body):
    (n,) = struct.unpack_from("<I", body, 0)
    header = json.loads(body[4:4 + n].decode("utf-8"))
    return header, 4 + n


def coverage_db(body, header, base, path, hour, freq, row, col):
    """The field strength of one cell from the wire format, read independently of the page."""
    a = header["arrays"]["fieldStrengthDb"]
    _, hours, freqs, rows, cols = a["shape"]
    index = (((path * hours + (hour - 1)) * freqs + freq) * rows + row) * cols + col
    return struct.unpack_from("<h", body, base + a["offset"] + 2 * index)[0]


def coverage_muf(body, header, base, path, hour, row, col):
    """The MUF of one cell from the float format (float32), read independently of the page."""
    a = header["arrays"]["mufMhz"]
    _, hours, rows, cols = a["shape"]
    index = ((path * hours + (hour - 1)) * rows + row) * cols + col
    return struct.unpack_from("<f", body, base + a["offset"] + 4 * index)[0]


def make_driver(width, height, phone=False):
    options = webdriver.ChromeOptions()
    if phone:
        # A phone's screen: its viewport, pixel ratio and touch, as a phone reports them.
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": width, "height": height, "pixelRatio": 2, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--no-first-run", "--disable-extensions", "--renderer-process-limit=2",
              f"--window-size={width},{height}", "--force-device-scale-factor=1"):
        options.add_argument(a)
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


class BrowserCase(unittest.TestCase):
    """A browser of its own for a class of tests, and the steps they share."""
    width, height = 1400, 1000

    @classmethod
    def setUpClass(cls):
        cls.driver = make_driver(cls.width, cls.height)
        cls.driver.set_script_timeout(WAIT_S)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.refused_requests_expected = False

    def tearDown(self):
        errors = [e for e in self.driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]
        if self.refused_requests_expected:
            # The browser's own line for a 400 answer, which the test asked for.
            errors = [e for e in errors if "the server responded with a status of 400" not in e["message"]]
        self.assertEqual(errors, [], "the page wrote errors to the console")

    # ---- helpers ----

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, script, message):
        WebDriverWait(self.driver, WAIT_S).until(lambda d: d.execute_script(script), message)

    def open(self, url):
        self.driver.get(url)
        self.wait("return document.body.dataset.mapReady === 'true'", "the map data did not load")

    def wait_prediction(self, after=None):
        self.wait(f"return document.body.dataset.busy === 'false' && document.body.dataset.predicted"
                  f" && document.body.dataset.predicted !== {json.dumps(after)}",
                  "no prediction was shown")
        self.assertTrue(self.js("return document.getElementById('error').hidden"),
                        self.js("return document.getElementById('error').textContent"))

    def pointer_to_map(self, lat, long):
        """Actions that move the pointer over the map at a point."""
        # The offset counts from the centre of the element's part in view: bring all of it in view.
        x, y = self.js("const m = document.getElementById('map'); m.scrollIntoView();"
                       "const p = window.ionhopMap.latLngToContainerPoint([arguments[0], arguments[1]]);"
                       "const r = m.getBoundingClientRect();"
                       "return [p.x - r.width / 2, p.y - r.height / 2];", lat, long)
        return ActionChains(self.driver).move_to_element_with_offset(
            self.driver.find_element(By.ID, "map"), int(round(x)), int(round(y)))

    def click_map_at(self, lat, long):
        self.pointer_to_map(lat, long).click().perform()

    def coverage_pixels(self):
        return self.js("const c = document.getElementById('coverage-canvas');"
                       "return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);")

    def legend_value(self, chart_index, series_index):
        return self.js("const u = window.ionhop.charts[arguments[0]];"
                       "return u.root.querySelectorAll('.u-legend .u-series')[arguments[1]]"
                       ".querySelector('.u-value').textContent;", chart_index, series_index)

    def set_up_circuit(self):
        """Site 1 from a typed locator, site 2 by a click on the map, then Predict."""
        d = self.driver
        self.open(BASE_URL + "/")
        # The coarsest grid keeps the sweep short in a sanitizer build on two cores.
        d.find_element(By.ID, "grid").send_keys("4")
        self.assertEqual(d.find_element(By.ID, "grid").get_attribute("value"), "4")
        loc = d.find_element(By.ID, "locator1")
        loc.clear()
        loc.send_keys("IO91wm" + Keys.TAB)  # London
        self.assertAlmostEqual(float(d.find_element(By.ID, "lat1").get_attribute("value")), 51.52, places=1)
        self.assertAlmostEqual(float(d.find_element(By.ID, "long1").get_attribute("value")), -0.125, places=1)
        before = self.js("return document.body.dataset.predicted || null")
        self.click_map_at(-33.9, 18.4)  # Cape Town: the click places site 2 and predicts
        self.wait_prediction(before)
        lat2 = float(d.find_element(By.ID, "lat2").get_attribute("value"))
        long2 = float(d.find_element(By.ID, "long2").get_attribute("value"))
        self.assertLess(abs(lat2 + 33.9), 1.0)
        self.assertLess(abs(long2 - 18.4), 1.0)
        before = self.js("return document.body.dataset.predicted")
        d.find_element(By.ID, "run").click()
        self.wait_prediction(before)

    def api_query(self):
        href = self.driver.find_element(By.ID, "dl-json").get_attribute("href")
        return href[href.index("?"):]


class PageTest(BrowserCase):
    # ---- tests ----

    def test_prediction_charts_show_the_api_figures(self):
        self.set_up_circuit()
        status, ctype, body = http_get("/api/v1/prediction" + self.api_query())
        self.assertEqual(status, 200)
        doc = json.loads(body)
        charts = self.js("return window.ionhop.charts.map(u => ({x: Array.from(u.data[0]),"
                         " muf: u.data.length > 1 ? Array.from(u.data[1]) : [],"
                         " series: u.series.length, title: u.root.querySelector('.u-title').textContent}))")
        self.assertEqual(len(charts), 4, "two charts for each of the short and the long path")
        for c in charts:
            self.assertEqual(c["x"], list(range(1, 25)), c["title"])
        freq_count = len(doc["paths"][0]["hours"][0]["frequencies"])
        self.assertGreater(freq_count, 0)
        for k, path in enumerate(doc["paths"]):
            band, signal = charts[2 * k], charts[2 * k + 1]
            self.assertEqual(band["muf"], [h["mufMhz"] for h in path["hours"]], path["path"])
            self.assertEqual(signal["series"], 1 + freq_count)
        # The closed hours (LUF at or above MUF) the charts hatch are the API's;
        # this circuit's long path has some, so that the check means something.
        closed = {}
        for k, path in enumerate(doc["paths"]):
            closed[path["path"]] = [h["utcHour"] for h in path["hours"] if h["lufMhz"] >= h["mufMhz"]]
            shown = self.js("return document.getElementById(arguments[0]).dataset.closedHours",
                            f"charts-{path['path']}")
            self.assertEqual(shown, ",".join(map(str, closed[path["path"]])), path["path"])
            title = charts[2 * k]["title"]
            self.assertEqual("closed hours hatched" in title, bool(closed[path["path"]]), title)
        self.assertTrue(any(closed.values()), closed)
        if ARGS.screenshots:
            self.driver.find_element(By.ID, "charts-long").screenshot(
                os.path.join(ARGS.screenshots, "web-charts-closed.png"))
        # The legend of the hour under the slider, moved by the arrow keys.
        slider = self.driver.find_element(By.ID, "hour")
        slider.send_keys(Keys.HOME)
        for _ in range(8):
            slider.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.driver.find_element(By.ID, "hour-out").text, "09:00")
        for k, path in enumerate(doc["paths"]):
            hour = path["hours"][8]
            self.assertEqual(hour["utcHour"], 9)
            for series, key in ((1, "mufMhz"), (2, "fotMhz"), (3, "lufMhz")):
                self.assertEqual(self.legend_value(2 * k, series), f"{js_fixed(hour[key], 1)} MHz",
                                 f"{path['path']} path {key} at 09 UTC")
        # Hovering the short path's chart at 17 UTC shows that hour's MUF.
        u = "window.ionhop.charts[0]"
        x, y = self.js(f"const u = {u}; const r = u.over.getBoundingClientRect();"
                       f"return [u.valToPos(17, 'x') - r.width / 2, 0];")
        ActionChains(self.driver).move_to_element_with_offset(
            self.driver.find_element(By.CSS_SELECTOR, "#charts-short .chart-band .u-over"),
            int(round(x)), int(round(y))).perform()
        self.assertEqual(self.legend_value(0, 0), "17:00")
        self.assertEqual(self.legend_value(0, 1), f"{js_fixed(doc['paths'][0]['hours'][16]['mufMhz'], 1)} MHz")

    def test_antenna_plots_show_the_cut_and_the_take_off_angle(self):
        from selenium.webdriver.support.ui import Select
        self.set_up_circuit()
        self.assertTrue(self.js("return document.getElementById('antenna-plots').hidden"),
                        "no plot for isotropic antennas")
        d = self.driver
        Select(d.find_element(By.ID, "txantenna")).select_by_value("dipole")
        height = d.find_element(By.ID, "txheight")
        height.clear()
        height.send_keys("12")
        Select(d.find_element(By.ID, "rxantenna")).select_by_value("vertical")
        Select(d.find_element(By.ID, "ground")).select_by_value("good")
        before = self.js("return document.body.dataset.predicted")
        d.find_element(By.ID, "run").click()
        self.wait_prediction(before)
        query = self.api_query()
        for part in ("txantenna=dipole", "txheight=12", "rxantenna=vertical", "ground=good"):
            self.assertIn(part, query)
        self.assertNotIn("txbeam", query, "an empty beam looks toward the other site")
        self.js("window.ionhop.setHour(12)")
        status, _, body = http_get("/api/v1/prediction" + query)
        self.assertEqual(status, 200)
        doc = json.loads(body)
        freq = int(d.find_element(By.ID, "cov-freq").get_attribute("value"))
        path = [p for p in doc["paths"] if p["path"] == d.find_element(By.ID, "cov-path").get_attribute("value")][0]
        signal = path["hours"][11]["frequencies"][freq]
        figures = self.js("return Array.from(document.querySelectorAll('#antenna-plots figure'))"
                          ".map(f => ({end: f.dataset.end, points: f.querySelector('polyline.cut')"
                          ".getAttribute('points').split(' ').length, takeoff: f.querySelector('line.takeoff')"
                          " ? Number(f.querySelector('line.takeoff').dataset.elevation) : null}))")
        self.assertEqual([f["end"] for f in figures], ["tx", "rx"])
        for f in figures:
            self.assertEqual(f["points"], 91 + 2, "the cut's 91 elevations and the centre twice")
            if signal["mode"]:
                self.assertEqual(f["takeoff"], signal["elevationDeg"])
            else:
                self.assertIsNone(f["takeoff"])
        self.assertEqual(doc["circuit"]["txAntenna"]["type"], "dipole")
        if ARGS.screenshots:
            self.driver.find_element(By.ID, "antenna-plots").screenshot(
                os.path.join(ARGS.screenshots, "web-antennas.png"))
        # The next test's page is a new one, not this one under a new fragment.
        self.driver.get("about:blank")

    def test_method_choice_reaches_the_prediction(self):
        # The form offers the path-MUF method with the default stated; the
        # ccir method's prediction is the API's for method=ccir.
        self.set_up_circuit()
        d = self.driver
        method = d.find_element(By.ID, "method")
        self.assertEqual(method.get_attribute("value"), "defined")
        self.assertEqual(self.js("return document.getElementById('method').selectedOptions[0].textContent"),
                         "defined (default)")
        self.assertIn("method=defined", self.api_query())
        defined_muf = self.js("return Array.from(window.ionhop.charts[0].data[1])")
        before = self.js("return document.body.dataset.predicted")
        self.js("const m = document.getElementById('method'); m.value = 'ccir';"
                "m.dispatchEvent(new Event('change', {bubbles: true}));")
        d.find_element(By.ID, "run").click()
        self.wait_prediction(before)
        self.assertIn("method=ccir", self.api_query())
        status, _, body = http_get("/api/v1/prediction" + self.api_query())
        self.assertEqual(status, 200)
        doc = json.loads(body)
        self.assertEqual(doc["circuit"]["method"], "ccir")
        shown = self.js("return Array.from(window.ionhop.charts[0].data[1])")
        self.assertEqual(shown, [h["mufMhz"] for h in doc["paths"][0]["hours"]])
        self.assertNotEqual(shown, defined_muf)
        if ARGS.screenshots:
            d.save_screenshot(os.path.join(ARGS.screenshots, "web-method-ccir.png"))

    def test_legend_gives_each_s_units_whole_db_range(self):
        # The map file's thresholds: S0 from -40 dB, S1 from -16, one S-unit
        # per 6 dB to S9+ from 38; field strengths are whole dB.
        self.set_up_circuit()
        text = self.driver.find_element(By.ID, "legend").text
        expected = ["S0 -40 to -17 dB", "S1 -16 to -11 dB", "S2 -10 to -5 dB", "S3 -4 to 1 dB",
                    "S4 2 to 7 dB", "S5 8 to 13 dB", "S6 14 to 19 dB", "S7 20 to 25 dB",
                    "S8 26 to 31 dB", "S9 32 to 37 dB", "S9+ 38 dB and up"]
        for entry in expected:
            self.assertIn(entry, " ".join(text.split()))

    def test_slider_repaints_the_coverage_from_the_api_data(self):
        self.set_up_circuit()
        # The page asks for the coverage of the map file's circuit and grid.
        map_href = self.driver.find_element(By.ID, "dl-map").get_attribute("href")
        status, ctype, body = http_get("/api/v1/coverage?" + map_href.split("?", 1)[1] + "&format=float")
        self.assertEqual(status, 200)
        header, base = decode_coverage(body)
        rows, cols = header["grid"]["rows"], header["grid"]["cols"]
        slider = self.driver.find_element(By.ID, "hour")
        slider.send_keys(Keys.HOME)
        seen = set()
        for step in range(6):
            hour = 1 + 4 * step
            while int(slider.get_attribute("value")) < hour:
                slider.send_keys(Keys.ARROW_RIGHT)
            self.assertEqual(self.js("return window.ionhop.view.hour"), hour)
            pixels = self.coverage_pixels()
            self.assertEqual(len(pixels), 4 * rows * cols)
            seen.add(bytes(pixels))
            # Every cell: transparent exactly where the API's float coverage gives no
            # signal, else the colour of the S-unit of the API's figure (the page's
            # scale, one colour per S-unit), so a stronger signal is brighter.
            colours = self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "import('./js/coverage.js').then(m => done(m.S_UNITS.map(s => s.rgb)));")
            brightness = {}
            for row in range(rows):
                for col in range(cols):
                    db = coverage_db(body, header, base, 0, hour, 0, row, col)
                    i = 4 * (row * cols + col)
                    alpha = pixels[i + 3]
                    s = s_unit_index(db)
                    self.assertEqual(alpha > 0, s >= 0, f"hour {hour} cell {row},{col}: {db} dB")
                    if s >= 0:
                        for k in range(3):
                            self.assertLessEqual(abs(pixels[i + k] - colours[s][k]), 1,
                                                 f"hour {hour} cell {row},{col}: {db} dB, S-unit {s}")
                        luma = 0.2126 * pixels[i] + 0.7152 * pixels[i + 1] + 0.0722 * pixels[i + 2]
                        brightness.setdefault(s, luma)
            ordered = [brightness[s] for s in sorted(brightness)]
            self.assertEqual(ordered, sorted(ordered), f"hour {hour}: brightness by S-unit")
        self.assertGreater(len(seen), 1, "the coverage layer did not change with the hour")
        # The pointer over a cell shows that cell's signal and MUF.
        hour = self.js("return window.ionhop.view.hour")
        row, col = rows // 3, cols // 2
        lat, long = header["grid"]["rowLatDeg"][row], header["grid"]["colLongDeg"][col]
        db = coverage_db(body, header, base, 0, hour, 0, row, col)
        self.pointer_to_map(lat, long).perform()
        info = self.driver.find_element(By.CSS_SELECTOR, ".cell-info").text
        self.assertTrue(info.startswith(f"{js_fixed(lat, 1)}°, {js_fixed(long, 1)}°: "), info)
        # The page's figure: whole dB up to 38, the top of its scale ("38 dB or more" above).
        shown = "no signal" if s_unit_index(db) < 0 else f"{db} dB (" if db < 38 else "38 dB or more (S9+)"
        self.assertIn(shown, info)
        # The MUF in tenths of a MHz, rounded from the double that the float32 figure rounds.
        muf = coverage_muf(body, header, base, 0, hour, row, col)
        shown_muf = float(info.split("MUF ")[1].split(" MHz")[0])
        self.assertLessEqual(abs(shown_muf - muf), 0.05 + 1e-5, info)
        # Play moves the hour without a new request (the page's own, and its worker's for the coverage).
        api_requests = ("return [performance.getEntriesByType('resource').filter(e => e.name.includes('/api/')).length,"
                        " window.ionhop.coverageRequests.length]")
        requests_before = self.js(api_requests)
        hour_before = self.js("return window.ionhop.view.hour")
        self.driver.find_element(By.ID, "play").click()
        self.wait(f"return window.ionhop.view.hour !== {hour_before}", "play did not move the hour")
        self.driver.find_element(By.ID, "play").click()
        self.assertEqual(self.js(api_requests), requests_before)

    def test_coverage_fills_in_while_it_arrives(self):
        # A 1-degree grid (64,800 cells) on the server's two sweep threads: the
        # blocks come over some hundreds of milliseconds, and the page draws the
        # cells that have come in frames before the last block.
        self.driver.get("about:blank")  # a new page, not a new fragment of the one there is
        self.open(BASE_URL + "/#txname=London&lat1=51.5&long1=-0.12&rxname=Sydney&lat2=-33.87"
                  "&long2=151.21&month=3&activity=120&freqs=7.1,14.2&hour=9&path=short&freq=1&grid=1")
        self.wait("return document.body.dataset.predicted && document.body.dataset.busy === 'false'"
                  " && window.ionhop.coverageTiming", "the coverage did not arrive")
        timing = self.js("return window.ionhop.coverageTiming")
        self.assertEqual(timing["cells"], 180 * 360)
        self.assertGreaterEqual(timing["paintsBeforeLast"], 1, timing)
        self.assertLessEqual(timing["firstDrawnMs"], timing["lastDecodedMs"], timing)
        self.assertEqual(len(self.coverage_pixels()), 4 * 180 * 360)

    def test_first_picture_from_the_coarse_grid_gives_way_to_the_fine_cells(self):
        # Beside a 1-degree grid the page asks for the same coverage on the
        # 4-degree grid (45 x 90, a sixteenth of the sweep): while the fine
        # blocks come, each cell not yet come is drawn as the coarse cell that
        # holds it; once all have come, only the fine cells are drawn.
        hour, freq = 9, 1
        self.driver.get("about:blank")  # a new page, not a new fragment of the one there is
        self.driver.get(BASE_URL + "/#txname=London&lat1=51.5&long1=-0.12&rxname=Sydney&lat2=-33.87"
                        f"&long2=151.21&month=3&activity=120&freqs=7.1,14.2&hour={hour}&path=short&freq={freq}&grid=1")
        self.wait("const c = window.ionhop.coverage; return Boolean(c && (c.cells === 180 * 360 &&"
                  " (c.pointsDone === c.cells || (c.preview && c.preview.pointsDone === c.preview.cells))))",
                  "neither the preview nor the coverage came")
        # Two frames on, the canvas shows what the page had at its last paint;
        # the cells still to come now were still to come then.
        mid = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => {"
            "  const c = window.ionhop.coverage, k = document.getElementById('coverage-canvas');"
            "  done({ pointsDone: c.pointsDone, cells: c.cells, width: k.width, view: Object.assign({}, window.ionhop.view),"
            "         pixels: Array.from(k.getContext('2d').getImageData(0, 0, k.width, k.height).data) });"
            "}));")
        self.assertLess(mid["pointsDone"], mid["cells"], "the fine coverage came whole before the preview was drawn")
        self.assertEqual((mid["width"], mid["view"]["hour"], mid["view"]["freq"]), (360, hour, freq))
        colours = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "import('./js/coverage.js').then(m => done(m.S_UNITS.map(s => s.rgb)));")
        query = self.driver.find_element(By.ID, "dl-map").get_attribute("href").split("?", 1)[1]
        self.assertIn("nb-lat=180&nb-long=360", query)

        def check(pixels, grid_query, cells, coarse):
            status, _, body = http_get("/api/v1/coverage?" + grid_query + "&format=float")
            self.assertEqual(status, 200)
            header, base = decode_coverage(body)
            for cell in cells:
                row, col = divmod(cell, 360)
                # The 45 x 90 grid's cell (row // 4, col // 4) holds the 1-degree cell.
                db = coverage_db(body, header, base, 0, hour, freq, row // coarse, col // coarse)
                s, i = s_unit_index(db), 4 * cell
                why = f"cell {row},{col} ({'the 4-degree' if coarse > 1 else 'its own'} grid's figure {db} dB)"
                self.assertEqual(pixels[i + 3] > 0, s >= 0, why)
                if s >= 0:
                    for k in range(3):
                        self.assertLessEqual(abs(pixels[i + k] - colours[s][k]), 1, why)

        preview_query = query.replace("nb-lat=180&nb-long=360", "nb-lat=45&nb-long=90")
        check(mid["pixels"], preview_query, range(mid["pointsDone"], mid["cells"]), 4)
        self.wait("return document.body.dataset.busy === 'false' && window.ionhop.coverageTiming",
                  "the coverage did not arrive")
        timing = self.js("return window.ionhop.coverageTiming")
        self.assertEqual(timing["preview"], {"rows": 45, "cols": 90})
        self.assertGreaterEqual(timing["previewPaints"], 1, timing)
        self.assertLessEqual(timing["wholeMapDrawnMs"], timing["lastDecodedMs"], timing)
        check(self.coverage_pixels(), query, range(180 * 360), 1)

    def test_url_reproduces_the_view(self):
        self.set_up_circuit()
        d = self.driver
        slider = d.find_element(By.ID, "hour")
        for _ in range(5):
            slider.send_keys(Keys.ARROW_RIGHT)
        d.find_element(By.ID, "cov-path").send_keys("long")
        d.find_element(By.ID, "cov-freq").send_keys(Keys.ARROW_DOWN)
        view = self.js("return Object.assign({}, window.ionhop.view)")
        self.assertEqual(view["path"], "long")
        self.assertEqual(view["freq"], 1)
        fields = ["lat1", "long1", "lat2", "long2", "month", "activity", "power", "freq01", "freq02"]
        values = {f: d.find_element(By.ID, f).get_attribute("value") for f in fields}
        pixels = self.coverage_pixels()
        url = d.current_url
        d.get("about:blank")
        self.open(url)
        self.wait_prediction()
        self.assertEqual(self.js("return Object.assign({}, window.ionhop.view)"), view)
        self.assertEqual({f: d.find_element(By.ID, f).get_attribute("value") for f in fields}, values)
        self.assertEqual(d.find_element(By.ID, "hour").get_attribute("value"), str(view["hour"]))
        self.assertEqual(self.coverage_pixels(), pixels)

    def test_moved_sites_and_the_coverage_controls(self):
        """A click that moves a site clears its name; the coverage can be made
        more transparent and switched off; a month that no longer matches the
        coverage marks it stale until the next prediction."""
        d = self.driver
        self.set_up_circuit()  # site 2 placed by a click on Cape Town
        self.assertEqual(d.find_element(By.ID, "rxname").get_attribute("value"), "")
        self.assertEqual(d.find_element(By.ID, "txname").get_attribute("value"), "London")
        self.assertIn("rxname=&", self.api_query() + "&")
        layer = "return document.querySelector('#map .coverage-layer')"
        self.assertIsNotNone(self.js(layer))
        self.assertEqual(self.js(layer + ".style.opacity"), "1")
        # Opacity: the slider's value in percent is the layer's opacity.
        slider = d.find_element(By.ID, "cov-opacity")
        slider.send_keys(Keys.HOME)
        for _ in range(3):
            slider.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(slider.get_attribute("value"), "40")
        self.assertEqual(self.js(layer + ".style.opacity"), "0.4")
        self.assertEqual(d.find_element(By.ID, "cov-opacity-out").text, "40 %")
        if ARGS.screenshots:
            d.find_element(By.CSS_SELECTOR, "section.view").screenshot(
                os.path.join(ARGS.screenshots, "web-coverage-40.png"))
        # Off and on again, at the opacity chosen.
        d.find_element(By.ID, "cov-show").click()
        self.assertIsNone(self.js(layer))
        d.find_element(By.ID, "cov-show").click()
        self.assertEqual(self.js(layer + ".style.opacity"), "0.4")
        # The month: the coverage shown is no longer the form's.
        self.assertTrue(self.js("return document.getElementById('coverage-stale').hidden"))
        month = d.find_element(By.ID, "month")
        month.send_keys(Keys.ARROW_DOWN)
        self.assertFalse(self.js("return document.getElementById('coverage-stale').hidden"))
        self.assertEqual(self.js("return document.body.dataset.coverageStale"), "true")
        if ARGS.screenshots:
            d.find_element(By.CSS_SELECTOR, "section.view").screenshot(
                os.path.join(ARGS.screenshots, "web-coverage-stale.png"))
        before = self.js("return document.body.dataset.predicted")
        d.find_element(By.ID, "run").click()
        self.wait_prediction(before)
        self.assertTrue(self.js("return document.getElementById('coverage-stale').hidden"))
        self.assertEqual(self.js("return document.body.dataset.coverageStale"), "false")

    def test_refused_circuit_shows_the_servers_reason(self):
        self.set_up_circuit()
        self.refused_requests_expected = True
        d = self.driver
        power = d.find_element(By.ID, "power")
        power.clear()
        power.send_keys("-5")
        d.find_element(By.ID, "run").click()
        self.wait("return document.body.dataset.busy === 'false' && !document.getElementById('error').hidden",
                  "no refusal was shown")
        status, body = 0, b""
        try:
            http_get("/api/v1/prediction" + self.api_query())
        except urllib.error.HTTPError as e:
            status, body = e.code, e.read()
            if e.headers.get("Content-Encoding") == "gzip":
                body = gzip.decompress(body)
        self.assertEqual(status, 400)
        reason = json.loads(body)
        self.assertEqual(reason["parameter"], "power")
        self.assertIn(reason["error"], d.find_element(By.ID, "error").text)
        self.assertIn("-5", d.find_element(By.ID, "error").text)

    def test_downloads_and_keyboard(self):
        self.set_up_circuit()
        d = self.driver
        for link, kind in (("dl-report", "text/plain"), ("dl-json", "application/json"), ("dl-map", "text/plain")):
            href = d.find_element(By.ID, link).get_attribute("href")
            status, ctype, body = http_get(href[len(BASE_URL):])
            self.assertEqual(status, 200, link)
            self.assertTrue(ctype.startswith(kind), f"{link}: {ctype}")
            self.assertGreater(len(body), 100, link)
        png = self.js("return window.ionhop.viewToCanvas().toDataURL('image/png')")
        self.assertTrue(png.startswith("data:image/png;base64,"))
        self.assertGreater(len(png), 20000, "the PNG of the view is all but empty")
        # Every control has a label; Tab reaches the form, Predict and the slider in that order.
        unlabelled = self.js("return Array.from(document.querySelectorAll('input, select'))"
                             ".filter(e => e.labels.length === 0 && !e.getAttribute('aria-label')).map(e => e.id || e.name)")
        self.assertEqual(unlabelled, [])
        d.find_element(By.TAG_NAME, "body").click()
        order = []
        for _ in range(90):
            ActionChains(d).send_keys(Keys.TAB).perform()
            order.append(self.js("return document.activeElement.id"))
        for later, earlier in (("run", "lat1"), ("hour", "run")):
            self.assertIn(later, order)
            self.assertIn(earlier, order)
            self.assertLess(order.index(earlier), order.index(later))


# The S-unit scale's neighbours on the page: reliability in classes of 10
# points (90-100 % the last), SNR in classes of 10 dB-Hz from 0 (below 0 the
# first, 80 and up the last); web/js/reception.js.
def reliability_class(fraction):
    return min(9, round(100 * fraction) // 10)


def snr_class(db_hz):
    return max(0, min(9, 1 + int(db_hz // 10)))


class ReceptionTest(BrowserCase):
    """The mode, noise and requirement selectors, the reliability tables, the
    coverage's layer switch, the band buttons and the URL of all of them."""
    CIRCUIT = ("/#txname=London&lat1=51.5&long1=-0.12&rxname=New%20York&lat2=40.71&long2=-74.01"
               "&month=3&activity=120&freqs=7.1,14.2,21.2&hour=15&path=short&freq=1&grid=4")

    def open_predicted(self, fragment=None):
        # A new page, not the last test's under a new fragment.
        self.driver.get("about:blank")
        self.open(BASE_URL + (fragment or self.CIRCUIT))
        self.wait_prediction()

    def predict_again(self):
        before = self.js("return document.body.dataset.predicted")
        self.driver.find_element(By.ID, "run").click()
        self.wait_prediction(before)

    def prediction(self):
        status, _, body = http_get("/api/v1/prediction" + self.api_query())
        self.assertEqual(status, 200)
        return json.loads(body)

    def choose(self, field, value):
        from selenium.webdriver.support.ui import Select
        Select(self.driver.find_element(By.ID, field)).select_by_value(value)

    def type_into(self, field, text):
        el = self.driver.find_element(By.ID, field)
        el.clear()
        el.send_keys(text)

    def test_selectors_offer_the_librarys_choices_and_reach_the_request(self):
        self.open_predicted()
        _, _, body = http_get("/api/v1/keys")
        keys = {k["name"]: k for k in json.loads(body)["keys"]}
        options = lambda field: self.js("return Array.from(document.getElementById(arguments[0]).options)"
                                        ".map(o => o.value)", field)
        self.assertEqual(options("mode"), keys["mode"]["choices"])
        self.assertEqual(options("noise"), keys["noise"]["choices"] + ["level"])
        d = self.driver
        self.assertEqual(d.find_element(By.ID, "mode").get_attribute("value"), "SSB")
        self.assertEqual(d.find_element(By.ID, "noise").get_attribute("value"), "residential")
        self.assertFalse(d.find_element(By.ID, "noise-level").is_enabled())
        query = self.api_query()
        for absent in ("requiredsnr", "requiredreliability"):
            self.assertNotIn(absent + "=", query, "an empty optional field leaves the key to its default")
        # FT8 with its own SNR requirement, a noise level, 80 % required.
        self.choose("mode", "FT8")
        self.assertEqual(d.find_element(By.ID, "requiredsnr").get_attribute("placeholder"), "13.0 (FT8)")
        self.type_into("requiredsnr", "20")
        self.choose("noise", "level")
        self.assertTrue(d.find_element(By.ID, "noise-level").is_enabled())
        self.type_into("noise-level", "-140")
        self.type_into("requiredreliability", "80")
        self.predict_again()
        query = self.api_query()
        for part in ("mode=FT8", "requiredsnr=20", "noise=-140", "requiredreliability=80"):
            self.assertIn(part, query)
        reception = self.prediction()["circuit"]["reception"]
        self.assertEqual((reception["mode"], reception["requiredSnrDbHz"], reception["noise"],
                          reception["requiredReliability"]), ("FT8", 20, -140, 0.8))
        caption = d.find_element(By.CSS_SELECTOR, ".reliability-chart figcaption").text
        self.assertIn("FT8, 20.0 dB-Hz needed, noise -140 dBW/Hz at 3 MHz", caption)

    def test_reliability_tables_are_the_predictions_with_each_hours_best_frequency_starred(self):
        self.open_predicted()
        doc = self.prediction()
        tables = self.js("""return Array.from(document.querySelectorAll('.reliability-chart')).map(f => ({
            path: f.dataset.path,
            rows: Array.from(f.querySelectorAll('tbody tr')).map(tr => ({
              label: tr.querySelector('th').textContent,
              cells: Array.from(tr.querySelectorAll('td')).map(td => ({hour: Number(td.dataset.hour),
                freq: Number(td.dataset.freq), pct: td.dataset.pct === undefined ? null : Number(td.dataset.pct),
                best: td.classList.contains('best'), star: td.textContent, title: td.title,
                colour: getComputedStyle(td).backgroundColor}))}))}))""")
        self.assertEqual([t["path"] for t in tables], [p["path"] for p in doc["paths"]])
        colours = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "import('./js/reception.js').then(m => done(m.RELIABILITY_CLASSES.map(c => c.css.replace(/,/g, ', '))));")
        stars = 0
        for table, path in zip(tables, doc["paths"]):
            # Frequencies up: the highest at the top, the FOT below the lowest.
            self.assertEqual([r["label"] for r in table["rows"]], ["21.2", "14.2", "7.1", "FOT"])
            for row in table["rows"]:
                self.assertEqual([c["hour"] for c in row["cells"]], list(range(1, 25)))
                for cell, hour in zip(row["cells"], path["hours"]):
                    if row["label"] == "FOT":
                        rec, freq = hour["atFot"], hour["fotMhz"]
                    else:
                        rec = next(f for f in hour["frequencies"] if f["freqMhz"] == float(row["label"]))
                        freq = rec["freqMhz"]
                    where = f"{path['path']} {row['label']} {hour['utcHour']} UTC"
                    self.assertEqual(cell["pct"], round(100 * rec["reliability"]), where)
                    self.assertEqual(cell["colour"], colours[reliability_class(rec["reliability"])], where)
                    best = hour["bestReliability"] > 0 and hour["bestFreqMhz"] == freq
                    self.assertEqual(cell["best"], best, where)
                    self.assertEqual(cell["star"], "★" if best else "", where)
                    self.assertIn(f"reliability {round(100 * rec['reliability'])} %", cell["title"], where)
                    self.assertIn(f"SNR {js_fixed(rec['snrDbHz'], 1)} dB-Hz", cell["title"], where)
                    stars += best
        # This circuit's short path has a best frequency of some reliability
        # in most hours: the marks are there to be checked.
        self.assertGreater(stars, 12)
        current = self.js("return Array.from(document.querySelectorAll('.reliability-chart td.current'))"
                          ".map(td => Number(td.dataset.hour))")
        self.assertEqual(set(current), {15})
        if ARGS.screenshots:
            self.driver.find_element(By.CSS_SELECTOR, ".reliability-chart[data-path=short]").screenshot(
                os.path.join(ARGS.screenshots, "web-reliability-table.png"))

    def coverage_requests(self):
        # The page's worker asks for the coverage: the page lists what it asked for.
        return self.js("return window.ionhop.coverageRequests")

    def test_layer_switch_draws_snr_and_reliability_with_their_legends(self):
        self.open_predicted()
        d = self.driver
        self.assertEqual(self.js("return document.getElementById('legend').dataset.layer"), "signal")
        self.assertTrue(all("layers=" not in r for r in self.coverage_requests()),
                        "the signal's coverage asks for no reception layer")
        signal_pixels = self.coverage_pixels()
        for layer, wire, classes, class_of, figure, legend_words in (
                ("reliability", "reliability", "RELIABILITY_CLASSES", reliability_class, "reliability",
                 ["0–9 %", "50–59 %", "90–100 %"]),
                ("snr", "snrDbHz", "SNR_CLASSES", snr_class, "snrDbHz",
                 ["below 0 dB-Hz", "40 to 49 dB-Hz", "80 dB-Hz and up"])):
            before = self.js("return document.body.dataset.predicted")
            self.choose("cov-layer", layer)
            self.wait_prediction(before)
            self.assertIn(f"layers={wire}", self.coverage_requests()[-1])
            legend = d.find_element(By.ID, "legend")
            self.assertEqual(legend.get_attribute("data-layer"), layer)
            text = " ".join(legend.text.split())
            for words in legend_words:
                self.assertIn(words, text)
            self.assertIn("SSB, 45.0 dB-Hz needed", text)
            self.assertNotIn("S9+", text)
            pixels = self.coverage_pixels()
            self.assertNotEqual(pixels, signal_pixels)
            colours = self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                f"import('./js/reception.js').then(m => done(m.{classes}.map(c => c.rgb)));")
            # Cells against the point-to-point prediction at their centres (the
            # coverage's figures are the prediction's, rounded to whole units).
            grid = self.js("const c = window.ionhop.coverage; return {rows: c.rows, cols: c.cols,"
                           " lat: Array.from(c.rowLatDeg), long: Array.from(c.colLongDeg)}")
            checked = 0
            for row, col in ((5, 10), (10, 60), (20, 30), (30, 80), (35, 20), (15, 45)):
                params = dict(urllib.parse.parse_qsl(self.api_query()[1:], keep_blank_values=True))
                params.update(lat2=str(grid["lat"][row]), long2=str(grid["long"][col]))
                status, _, body = http_get("/api/v1/prediction?" + urllib.parse.urlencode(params))
                self.assertEqual(status, 200)
                rec = json.loads(body)["paths"][0]["hours"][14]["frequencies"][1]
                i = 4 * (row * grid["cols"] + col)
                where = f"{layer} cell {row},{col}: {rec[figure]}"
                # No signal (and an SNR below -100 dB-Hz): no figure, the cell left clear.
                if rec["fieldStrengthDb"] < -40 or rec["snrDbHz"] < -100:
                    self.assertEqual(pixels[i + 3], 0, where)
                    continue
                value = rec[figure] if layer == "reliability" else round(rec[figure])
                for k in range(3):
                    self.assertLessEqual(abs(pixels[i + k] - colours[class_of(value)][k]), 1, where)
                if not checked:
                    # The pointer over the cell gives its figure.
                    self.pointer_to_map(grid["lat"][row], grid["long"][col]).perform()
                    info = d.find_element(By.CSS_SELECTOR, ".cell-info").text
                    shown = f"reliability {round(100 * value)} %" if layer == "reliability" else f"SNR {value} dB-Hz"
                    self.assertIn(shown, info, where)
                checked += 1
            self.assertGreaterEqual(checked, 3)
            if ARGS.screenshots:
                d.find_element(By.CSS_SELECTOR, "section.view").screenshot(
                    os.path.join(ARGS.screenshots, f"web-coverage-{layer}.png"))
        # Back to the signal: the coverage there is has it, nothing is asked for.
        requests = len(self.coverage_requests())
        self.choose("cov-layer", "signal")
        self.assertEqual(self.js("return document.getElementById('legend').dataset.layer"), "signal")
        self.assertIn("S9+", d.find_element(By.ID, "legend").text)
        self.assertEqual(len(self.coverage_requests()), requests)

    def test_the_signals_coverage_is_kept_when_only_the_reception_changes(self):
        self.open_predicted()
        d = self.driver
        stale = lambda: self.js("return document.body.dataset.coverageStale")
        requests = len(self.coverage_requests())
        # The mode changes no signal: the coverage shown stays the form's, and
        # Predict asks for the prediction only.
        self.choose("mode", "CW")
        self.assertEqual(stale(), "false")
        self.predict_again()
        self.assertIn("mode=CW", self.api_query())
        self.assertEqual(len(self.coverage_requests()), requests)
        # The month does.
        d.find_element(By.ID, "month").send_keys(Keys.ARROW_DOWN)
        self.assertEqual(stale(), "true")
        self.predict_again()
        self.assertEqual(len(self.coverage_requests()), requests + 1)
        # The reliability depends on the mode: asked for with CW, stale once it is FT8.
        before = self.js("return document.body.dataset.predicted")
        self.choose("cov-layer", "reliability")
        self.wait_prediction(before)
        self.assertEqual(len(self.coverage_requests()), requests + 2)
        self.assertIn("mode=CW", self.coverage_requests()[-1])
        self.assertEqual(stale(), "false")
        self.choose("mode", "FT8")
        self.assertEqual(stale(), "true")
        self.assertIn("(CW, ", d.find_element(By.ID, "legend").text, "the legend is the coverage's")
        # Back to the signal, whose coverage the mode does not change.
        self.choose("cov-layer", "signal")
        self.assertEqual(stale(), "false")

    def slots(self):
        return self.js("return Array.from(document.querySelectorAll('#freqs input')).map(i => i.value)")

    def band(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, f"#bands button[data-band='{name}']")

    def test_band_buttons_add_the_users_frequency_of_the_band(self):
        self.open_predicted()
        # The buttons are the library's bands (api/v1/keys), each with its edges in its title.
        _, _, body = http_get("/api/v1/keys")
        bands = json.loads(body)["amateurBands"]
        buttons = self.js("return Array.from(document.querySelectorAll('#bands button')).map(b => [b.textContent, b.title])")
        self.assertEqual(buttons, [[b["name"], f"{b['name']}: {b['lowMhz']:g}–{b['highMhz']:g} MHz"] for b in bands])
        self.assertEqual(len(buttons), 10)
        self.assertEqual(self.slots()[:4], ["7.1", "14.2", "21.2", ""])
        pressed = lambda: [b.text for b in self.driver.find_elements(By.CSS_SELECTOR, "#bands button")
                           if b.get_attribute("aria-pressed") == "true"]
        self.assertEqual(pressed(), ["40 m", "20 m", "15 m"])
        # 160 m, never chosen: the band's frequency in the first empty slot.
        self.band("160 m").click()
        self.assertEqual(self.slots()[:5], ["7.1", "14.2", "21.2", "1.84", ""])
        # The user's 20 m frequency comes back after the band was taken out.
        self.type_into("freq02", "14.074")
        self.band("20 m").click()
        self.assertEqual(self.slots()[:5], ["7.1", "", "21.2", "1.84", ""])
        self.assertNotIn("20 m", pressed())
        self.band("20 m").click()
        self.assertEqual(self.slots()[:5], ["7.1", "14.074", "21.2", "1.84", ""])
        self.assertEqual(pressed(), ["160 m", "40 m", "20 m", "15 m"])
        self.predict_again()
        self.assertIn("freq02=14.074", self.api_query())
        self.assertIn("freq04=1.84", self.api_query())
        self.assertEqual(self.js("return Array.from(document.getElementById('cov-freq').options).map(o => o.textContent)"),
                         ["7.1 MHz", "14.074 MHz", "21.2 MHz", "1.84 MHz"])

    def test_table_of_values_gives_each_hours_best_and_lowest_reliable_frequency(self):
        # FT8 in rural noise from a dipole at 10 m to a vertical: the short path is reliable at
        # 90 % from a few MHz by night and nowhere by day; frequencies of five significant figures.
        self.open_predicted("/#txname=London&lat1=51.5&long1=-0.12&rxname=New%20York&lat2=40.71"
                            "&long2=-74.01&month=6&activity=100&power=100&txantenna=dipole&txheight=10"
                            "&rxantenna=vertical&mode=FT8&noise=rural&freqs=7.074,14.074,21.074,28.074"
                            "&hour=13&path=short&freq=1&grid=4")
        doc = self.prediction()
        self.assertEqual(doc["circuit"]["reception"]["requiredReliability"], 0.9)
        self.driver.find_element(By.CSS_SELECTOR, "#table-details summary").click()
        head = self.js("return Array.from(document.querySelectorAll('#table thead th')).map(th => th.textContent)")
        self.assertEqual(head[-2:], ["Best", "≥ 90 % from"])
        rows = self.js("return Array.from(document.querySelectorAll('#table tbody tr')).map(tr =>"
                       " [tr.dataset.path, Number(tr.dataset.hour),"
                       " ...Array.from(tr.querySelectorAll('td')).slice(-2).map(td => td.textContent)])")
        user = {f["freqMhz"] for f in doc["paths"][0]["hours"][0]["frequencies"]}
        expected = []
        for p in doc["paths"]:
            for h in p["hours"]:
                # What the prediction says, in the table's words: a user frequency as typed, the
                # FOT to 0.1 MHz, the 0.1 MHz grid's frequency; a dash for none.
                best = "–" if h["bestReliability"] <= 0 else (
                    f"{h['bestFreqMhz']:g}" if h["bestFreqMhz"] in user else f"FOT {js_fixed(h['bestFreqMhz'], 1)}")
                low = h["lowestReliableFreqMhz"]
                expected.append([p["path"], h["utcHour"], best, "–" if low is None else js_fixed(low, 1)])
        self.assertEqual(rows, expected)
        shown = [r[3] for r in rows]
        self.assertTrue(any(v != "–" for v in shown) and "–" in shown, shown)
        self.assertTrue(any(r[2].startswith("FOT") for r in rows) and "14.074" in [r[2] for r in rows])
        # The reliability tables' frequency labels are whole, not cut by the first column's width.
        labels = self.js("return Array.from(document.querySelectorAll('.reliability-chart tbody th')).map(th =>"
                         " [th.textContent, th.scrollWidth <= th.clientWidth])")
        self.assertEqual(labels, [[label, True] for label in ["28.074", "21.074", "14.074", "7.074", "FOT"] * 2])
        # And so are the frequencies in their slots (the spin buttons took a third of a slot).
        slots = self.js("return Array.from(document.querySelectorAll('#freqs input')).filter(i => i.value)"
                        ".map(i => [i.value, i.scrollWidth <= i.clientWidth])")
        self.assertEqual(slots, [[f, True] for f in ["7.074", "14.074", "21.074", "28.074"]])

    def test_the_readers_warnings_are_shown_and_go_with_the_circuit(self):
        warnings = lambda: self.js("const w = document.getElementById('warnings');"
                                   "return w.hidden ? null : Array.from(w.querySelectorAll('li')).map(li => li.textContent)")
        self.open_predicted()
        self.assertIsNone(warnings(), "the form's circuit, antenna heights left empty: nothing to note")
        cases = [
            # choices, typed fields, the reader's warnings (the server's Ionhop-Warnings)
            ({"txantenna": "dipole"}, {"gain": "6"},
             ["[Gain] 6: not used; the gain of the [TXAntenna] dipole takes its place"]),
            ({"txantenna": "isotropic", "rxantenna": "vertical"}, {"gain": "2", "rxheight": "8"},
             ["[RXHeight] 8: not used; the [RXAntenna] vertical has no height"]),
            ({"rxantenna": "dipole"}, {}, None),
        ]
        for choices, typed, expected in cases:
            for field, value in choices.items():
                self.choose(field, value)
            for field, value in typed.items():
                self.type_into(field, value)
            self.predict_again()
            req = urllib.request.Request(BASE_URL + "/api/v1/prediction" + self.api_query())
            with urllib.request.urlopen(req, timeout=WAIT_S) as r:
                header = r.headers.get("Ionhop-Warnings")
            self.assertEqual(json.loads(header) if header else None, expected, (choices, typed))
            self.assertEqual(warnings(), expected, (choices, typed))

    def test_antenna_reception_and_layer_come_back_from_the_link(self):
        self.open_predicted()
        d = self.driver
        for field, value in (("txantenna", "yagi3"), ("rxantenna", "dipole"), ("ground", "poor"),
                             ("mode", "CW"), ("noise", "rural")):
            self.choose(field, value)
        for field, value in (("txheight", "15"), ("txbeam", "45"), ("rxheight", "8"), ("requiredreliability", "70")):
            self.type_into(field, value)
        before = self.js("return document.body.dataset.predicted")
        self.choose("cov-layer", "reliability")
        self.wait_prediction(before)
        fields = ["txantenna", "txheight", "txbeam", "rxantenna", "rxheight", "rxbeam", "ground",
                  "mode", "requiredsnr", "noise", "noise-level", "requiredreliability", "cov-layer"]
        values = {f: d.find_element(By.ID, f).get_attribute("value") for f in fields}
        self.assertEqual(values["rxbeam"], "")
        query, pixels = self.api_query(), self.coverage_pixels()
        url = d.current_url
        d.get("about:blank")
        self.open(url)
        self.wait_prediction()
        self.assertEqual({f: d.find_element(By.ID, f).get_attribute("value") for f in fields}, values)
        self.assertEqual(self.api_query(), query)
        for part in ("txantenna=yagi3", "txheight=15", "txbeam=45", "rxantenna=dipole", "ground=poor",
                     "mode=CW", "noise=rural", "requiredreliability=70"):
            self.assertIn(part, query)
        self.assertEqual(self.js("return document.getElementById('legend').dataset.layer"), "reliability")
        self.assertEqual(self.coverage_pixels(), pixels)


class PhoneTest(unittest.TestCase):
    def test_phone_sized_screen(self):
        driver = make_driver(390, 844, phone=True)
        try:
            driver.get(BASE_URL + "/#lat1=51.5&long1=-0.12&lat2=40.71&long2=-74.01&hour=12&grid=4")
            WebDriverWait(driver, WAIT_S).until(
                lambda d: d.execute_script("return document.body.dataset.predicted && document.body.dataset.busy === 'false'"))
            width = driver.execute_script("return window.innerWidth")
            self.assertEqual(width, 390)
            self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth"), width,
                                 "the page scrolls sideways on a phone")
            for sel in ("#map", "#run", "#hour", ".legend", "#charts-short .u-wrap"):
                r = driver.execute_script("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                                          "return [r.left, r.right, r.width, r.height];", sel)
                self.assertGreaterEqual(r[0], 0, sel)
                self.assertLessEqual(r[1], width, sel)
                self.assertGreater(r[3], 0, sel)
            self.assertGreaterEqual(driver.execute_script(
                "return document.getElementById('map').getBoundingClientRect().width"), width - 24)
            # The whole world in view, and zoom-out not disabled: at the
            # narrowest zoom the page allows, the world fits the map.
            west, east = driver.execute_script(
                "const b = window.ionhopMap.getBounds(); return [b.getWest(), b.getEast()];")
            self.assertLessEqual(west, -179.5)
            self.assertGreaterEqual(east, 179.5)
            zoom_out = driver.find_element(By.CSS_SELECTOR, ".leaflet-control-zoom-out")
            self.assertNotIn("leaflet-disabled", zoom_out.get_attribute("class"))
            before = driver.execute_script("return window.ionhopMap.getZoom()")
            zoom_out.click()
            WebDriverWait(driver, WAIT_S).until(
                lambda d: d.execute_script("return window.ionhopMap.getZoom()") < before)
            if ARGS.screenshots:
                driver.save_screenshot(os.path.join(ARGS.screenshots, "web-phone.png"))
            errors = [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]
            self.assertEqual(errors, [])
        finally:
            driver.quit()


class Screenshots(unittest.TestCase):
    """The pictures of the page in docs/ (run with --screenshots DIR Screenshots)."""

    def test_save_screenshots(self):
        if not ARGS.screenshots:
            self.skipTest("no --screenshots folder")
        driver = make_driver(1400, 2050)
        try:
            ready = ("return document.body.dataset.mapReady === 'true' && document.body.dataset.predicted"
                     " && document.body.dataset.busy === 'false'")
            driver.get(BASE_URL + "/#txname=London&lat1=51.5&long1=-0.12&rxname=Sydney&lat2=-33.87&long2=151.21"
                       "&month=3&activity=120&freqs=7.1,10.1,14.2,18.1,21.2,28.5&hour=9&path=short&freq=2&grid=2"
                       "&mode=FT8&noise=rural")
            WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script(ready))
            time.sleep(0.5)
            driver.save_screenshot(os.path.join(ARGS.screenshots, "web-prediction.png"))
            driver.find_element(By.CSS_SELECTOR, ".reliability-chart[data-path=short]").screenshot(
                os.path.join(ARGS.screenshots, "web-reliability-table.png"))
            driver.set_window_size(1400, 1000)
            driver.execute_script("window.ionhop.setHour(15)")
            time.sleep(0.5)
            driver.find_element(By.CSS_SELECTOR, "section.view").screenshot(
                os.path.join(ARGS.screenshots, "web-coverage.png"))
            before = driver.execute_script("return document.body.dataset.predicted")
            Select(driver.find_element(By.ID, "cov-layer")).select_by_value("reliability")
            WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script(ready) and d.execute_script(
                "return document.body.dataset.predicted") != before)
            driver.execute_script("document.activeElement.blur()")
            time.sleep(0.5)
            driver.find_element(By.CSS_SELECTOR, "section.view").screenshot(
                os.path.join(ARGS.screenshots, "web-coverage-reliability.png"))
            errors = [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]
            self.assertEqual(errors, [])
        finally:
            driver.quit()


def start_server():
    port = free_port()
    # Two sweep threads, and time enough for a sanitizer build on a busy two-core machine.
    cmd = [ARGS.server, "--listen", f"127.0.0.1:{port}", "--web", ARGS.web, "--threads", "2",
           "--timeout", str(WAIT_S)]
    if ARGS.coefficients:
        cmd += ["--coefficients", ARGS.coefficients]
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT)
    url = f"http://127.0.0.1:{port}"
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            log.seek(0)
            sys.exit(f"ionhop-server exited with {proc.returncode}: {log.read().decode(errors='replace')}")
        try:
            with urllib.request.urlopen(url + "/api/v1/health", timeout=2):
                return proc, url
        except (urllib.error.URLError, ConnectionError):
            time.sleep(0.1)
    proc.kill()
    sys.exit("ionhop-server did not answer /api/v1/health")


def main():
    global ARGS, BASE_URL
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", help="the ionhop-server program")
    parser.add_argument("--web", help="the page's folder")
    parser.add_argument("--coefficients")
    parser.add_argument("--url", help="test a server that is already running")
    parser.add_argument("--screenshots", help="also save screenshots of the page in this folder")
    parser.add_argument("--packages", default=PACKAGES, help="the Debian packages the test needs")
    ARGS, rest = parser.parse_known_args()
    if not ARGS.url and not (ARGS.server and ARGS.web):
        parser.error("give --server and --web, or --url")
    if ARGS.web and not os.path.isfile(os.path.join(ARGS.web, "vendor", "leaflet", "leaflet.js")):
        sys.exit(f"{ARGS.web}/vendor is missing: run web/build-vendor.sh (bash .ci/install-deps does)")
    for program in ("chromium", "chromedriver"):
        if not shutil.which(program):
            sys.exit(f"{program} is not installed: apt-get install -y {ARGS.packages}")
    proc = None
    if ARGS.url:
        BASE_URL = ARGS.url.rstrip("/")
    else:
        proc, BASE_URL = start_server()
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        if proc:
            proc.terminate()
            proc.wait(timeout=10)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
