"""API tests of ionhop-server, each class against a server of its own on a free loopback port.

Run by ctest with the paths in the environment:
IONHOP_SERVER, IONHOP_CLI (the command line, for byte comparisons),
IONHOP_COEFFICIENT_FILE (the shipped file the server uses by default),
IONHOP_FIXTURE_DIR (tests/fixtures).
"""

import hashlib
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_harness import (Server, ServerCase, circuit_pairs, decode_compact_coverage,  # noqa: E402
                            decode_coverage, run_cli, wait_until)

SERVER = os.environ.get("IONHOP_SERVER", "")
CLI = os.environ.get("IONHOP_CLI", "")
COEFFICIENTS = os.environ.get("IONHOP_COEFFICIENT_FILE", "")
FIXTURES = os.environ.get("IONHOP_FIXTURE_DIR", "")

API = "/api/v1/"

# A short accepted circuit: London to New York, two user frequencies.
BASE_PARAMS = [("month", "6"), ("year", "2025"), ("ssn", "80"), ("txname", "London"),
               ("lat1", "51.5"), ("long1", "-0.12"), ("rxname", "New York"),
               ("lat2", "40.71"), ("long2", "-74.01"), ("power", "100"), ("gain", "0"),
               ("percent", "50"), ("minangle", "3"), ("freq01", "7.1"), ("freq02", "14.2")]

# The map file's S-unit characters: the lowest dB of each, from the strongest down;
# below the last one, no signal (' ').
S_UNIT_FLOORS = [(38, "+"), (32, "9"), (26, "8"), (20, "7"), (14, "6"), (8, "5"), (2, "4"),
                 (-4, "3"), (-10, "2"), (-16, "1"), (-40, "0")]


def s_unit_char(db):
    for floor, char in S_UNIT_FLOORS:
        if db >= floor:
            return char
    return " "


def fixture_text(name):
    with open(os.path.join(FIXTURES, "circuits", name)) as f:
        return f.read()


def with_params(changes, drop=()):
    """BASE_PARAMS with some values changed or added and some keys dropped."""
    out = [(k, changes.get(k, v)) for k, v in BASE_PARAMS if k not in drop]
    known = {k for k, _ in BASE_PARAMS}
    out += [(k, v) for k, v in changes.items() if k not in known]
    return out


def circuit_file_of(pairs):
    """A circuit file's text with the given query parameters as its keys."""
    names = {"ssn": "SSN", "txname": "TXName", "rxname": "RXName", "minangle": "MinAngle",
             "s-signal": "S-Signal", "nb-lat": "Nb-Lat", "nb-long": "Nb-Long"}
    lines = ["A circuit made by the server tests."]
    for key, value in pairs:
        name = names.get(key, key[:1].upper() + key[1:])
        lines.append("[%s] %s" % (name, value))
    return "\n".join(lines) + "\n"


class ServerTestCase(ServerCase):
    def get_json(self, path, params=None, **kwargs):
        status, headers, body = self.server.request(path, params, **kwargs)
        self.assertIn("application/json", headers.get("Content-Type", ""))
        return status, json.loads(body)


class Endpoints(ServerTestCase):
    # Four sweep threads whatever the machine: large coverage bodies are then
    # compressed in several pieces.
    server_options = ("--threads", "4")

    def test_health_and_version(self):
        status, health = self.get_json(API + "health")
        self.assertEqual(status, 200)
        self.assertEqual(health["status"], "ok")
        self.assertEqual(health["sweepsRunning"], 0)
        status, version = self.get_json(API + "version")
        self.assertEqual(status, 200)
        self.assertRegex(version["ionhop"], r"^\d+\.\d+$")
        # With no --coefficients the server predicts with the shipped file.
        with open(COEFFICIENTS, "rb") as f:
            self.assertEqual(version["coefficients"]["sha256"], hashlib.sha256(f.read()).hexdigest())
        self.assertEqual(version["maxGrid"], {"rows": 180, "cols": 360})

    def test_prediction_is_the_same_from_query_and_from_body(self):
        status, by_query = self.get_json(API + "prediction", BASE_PARAMS)
        self.assertEqual(status, 200)
        status, by_body = self.get_json(API + "prediction", body=circuit_file_of(BASE_PARAMS))
        self.assertEqual(status, 200)
        self.assertEqual(by_query["paths"], by_body["paths"])
        self.assertEqual(len(by_query["paths"]), 2)
        for path in by_query["paths"]:
            self.assertEqual(len(path["hours"]), 24)

    def test_prediction_carries_the_reception_of_its_keys(self):
        # The reception keys as query parameters: the mode's requirement and the
        # noise reach the document; a refused value names the key and the range.
        status, ssb = self.get_json(API + "prediction", BASE_PARAMS)
        self.assertEqual(status, 200)
        status, ft8 = self.get_json(API + "prediction",
                                    with_params({"mode": "FT8", "noise": "rural"}))
        self.assertEqual(status, 200)
        self.assertEqual(ft8["circuit"]["reception"]["mode"], "FT8")
        self.assertEqual(ssb["circuit"]["reception"]["mode"], "SSB")
        hour = ft8["paths"][0]["hours"][11]
        for cell in [hour["atMuf"]] + hour["frequencies"]:
            self.assertGreaterEqual(cell["reliability"], 0.0)
            self.assertLessEqual(cell["reliability"], 1.0)
        self.assertIn("bestFreqMhz", hour)
        self.assertLess(hour["frequencies"][0]["noiseDbwHz"],
                        ssb["paths"][0]["hours"][11]["frequencies"][0]["noiseDbwHz"])
        status, refused = self.get_json(API + "prediction", with_params({"mode": "OLIVIA"}))
        self.assertEqual(status, 400)
        self.assertIn("the mode must be", json.dumps(refused))

    def test_prediction_moves_with_the_circuit(self):
        # The document is the prediction of the circuit asked for, not a fixed one.
        _, near = self.get_json(API + "prediction", with_params({"lat2": "48.85", "long2": "2.35"}))
        _, far = self.get_json(API + "prediction", BASE_PARAMS)
        self.assertNotEqual(json.dumps(near["paths"]), json.dumps(far["paths"]))

    def test_method_parameter_chooses_the_path_muf(self):
        # method=ccir: the maps' MUF, the document naming the method; the
        # default's document names none.
        _, defined = self.get_json(API + "prediction", BASE_PARAMS)
        status, ccir = self.get_json(API + "prediction", with_params({"method": "ccir"}))
        self.assertEqual(status, 200)
        self.assertEqual(ccir["circuit"]["method"], "ccir")
        self.assertNotIn("method", defined["circuit"])
        mufs = [(d["mufMhz"], c["mufMhz"])
                for d, c in zip(defined["paths"][0]["hours"], ccir["paths"][0]["hours"])]
        self.assertGreater(sum(abs(c / d - 1) > 0.02 for d, c in mufs), 12)
        self.assertEqual([h["lufMhz"] for h in defined["paths"][0]["hours"]],
                         [h["lufMhz"] for h in ccir["paths"][0]["hours"]])

    def test_report_bytes_equal_the_command_line(self):
        for name in ("london-cairo-db90.txt", "sydney-wellington.txt"):
            with self.subTest(circuit=name):
                text = fixture_text(name)
                exit_status, expected, stderr = run_cli(CLI, COEFFICIENTS, text)
                self.assertEqual(exit_status, 0, stderr)
                status, headers, by_body = self.server.request(API + "report", body=text)
                self.assertEqual(status, 200)
                self.assertTrue(headers["Content-Type"].startswith("text/plain"))
                self.assertEqual(by_body, expected)
                status, _, by_query = self.server.request(API + "report", circuit_pairs(text))
                self.assertEqual(status, 200)
                self.assertEqual(by_query, expected)

    def test_map_bytes_equal_the_command_line(self):
        tokyo = circuit_pairs(fixture_text("tokyo-map-2x4.txt"))
        # The map endpoint reads a circuit in map mode whether or not it says [Output] Map.
        odd_grid = [(k, v) for k, v in tokyo if k not in ("nb-lat", "nb-long", "output")] + [
            ("nb-lat", "5"), ("nb-long", "7"), ("s-signal", "No")]
        for name, pairs in (("tokyo-map-2x4", tokyo), ("5x7 in dB, no [Output]", odd_grid)):
            with self.subTest(circuit=name):
                text = circuit_file_of(pairs + [("output", "Map")])
                exit_status, expected, stderr = run_cli(CLI, COEFFICIENTS, text, "out.map")
                self.assertEqual(exit_status, 0, stderr)
                self.assertTrue(expected.startswith(b"ionhop "))
                status, _, by_query = self.server.request(API + "map", pairs)
                self.assertEqual(status, 200)
                self.assertEqual(by_query, expected)
                status, _, by_body = self.server.request(API + "map", body=circuit_file_of(pairs))
                self.assertEqual(by_body, expected)

    def test_coverage_agrees_with_the_map_file_and_the_prediction(self):
        # A small grid, and one whose arrays are compressed in several pieces.
        for rows, cols, point in ((6, 9, (2, 5)), (60, 120, (47, 101))):
            with self.subTest(grid="%dx%d" % (rows, cols)):
                self.check_coverage(rows, cols, point)

    def check_coverage(self, rows, cols, point):
        pairs = with_params({"nb-lat": str(rows), "nb-long": str(cols), "output": "Map",
                             "freq03": "21.3"})
        freqs = 3
        status, headers, body = self.server.request(API + "coverage", pairs + [("format", "float")])
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Encoding"], "gzip")
        self.assertEqual(headers["Content-Type"], "application/octet-stream")
        header, arrays, raw = decode_coverage(body)
        self.assertEqual(header["format"], "ionhop-coverage-1")
        self.assertEqual((header["grid"]["rows"], header["grid"]["cols"]), (rows, cols))
        self.assertEqual(len(header["grid"]["rowLatDeg"]), rows)
        self.assertEqual(len(header["grid"]["colLongDeg"]), cols)
        self.assertEqual(header["frequenciesMhz"], [7.1, 14.2, 21.3])
        self.assertEqual(header["paths"], ["short", "long"])
        self.assertEqual(header["hours"], 24)
        self.assertEqual(header["site1"], {"latDeg": 51.5, "longDeg": -0.12})
        self.assertEqual(header["circuit"], self.get_json(API + "prediction", pairs)[1]["circuit"])
        self.assertEqual((struct.unpack_from("<I", raw)[0] + 4) % 8, 0)
        self.assertEqual(header["arrays"]["fieldStrengthDb"]["shape"], [2, 24, freqs, rows, cols])
        for name in ("mufMhz", "fotMhz", "lufMhz"):
            self.assertEqual(header["arrays"][name]["shape"], [2, 24, rows, cols])
            self.assertEqual(header["arrays"][name]["offset"] % 8, 0)

        # Every S-unit character of the map file is the coverage's field strength in S-units.
        status, _, map_bytes = self.server.request(API + "map", pairs)
        self.assertEqual(status, 200)
        records = map_bytes[map_bytes.index(b"\n") + 1:].decode("ascii")
        field = arrays["fieldStrengthDb"]
        points = rows * cols
        expected = []
        for p in range(points):
            for plane in range(2 * 24 * freqs):  # path, hour, frequency: the map's order
                expected.append(s_unit_char(field[plane * points + p]))
        self.assertEqual(records, "".join(expected))

        # The MUF, FOT and LUF at a grid point are the point-to-point prediction's with site 2
        # there, as float32.
        row, col = point
        lat = header["grid"]["rowLatDeg"][row]
        lon = header["grid"]["colLongDeg"][col]
        _, prediction = self.get_json(API + "prediction",
                                      with_params({"lat2": repr(lat), "long2": repr(lon)}))
        for name in ("mufMhz", "fotMhz", "lufMhz"):
            for path in range(2):
                for hour in range(24):
                    want = prediction["paths"][path]["hours"][hour][name]
                    got = arrays[name][(path * 24 + hour) * points + row * cols + col]
                    self.assertEqual(got, struct.unpack("<f", struct.pack("<f", want))[0],
                                     "%s path %d hour %d" % (name, path, hour + 1))

    def test_compact_coverage_is_the_float_coverage_at_the_pages_precision(self):
        rows, cols, (row, col) = 12, 20, (7, 13)
        pairs = with_params({"nb-lat": str(rows), "nb-long": str(cols), "output": "Map",
                             "freq03": "21.3"})
        _, _, float_body = self.server.request(API + "coverage", pairs + [("format", "float")])
        _, arrays, _ = decode_coverage(float_body)
        every_layer = None
        for extra, layers in (([], ["fieldStrengthDb", "mufMhz"]),
                              ([("layers", "fotMhz,lufMhz")], ["fieldStrengthDb", "mufMhz", "fotMhz", "lufMhz"]),
                              ([("format", "compact"), ("layers", "lufMhz")], ["fieldStrengthDb", "mufMhz", "lufMhz"])):
            with self.subTest(extra=extra):
                status, headers, body = self.server.request(API + "coverage", pairs + extra)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Encoding"], "gzip")
                header, codes, starts, closing = decode_compact_coverage(body)
                if len(layers) == 4:
                    every_layer = codes
                self.assertEqual((header["format"], header["version"]), ("ionhop-coverage-compact", 1))
                self.assertEqual([layer["name"] for layer in header["layers"]], layers)
                self.assertEqual(closing, {"complete": True})
                self.assertEqual(starts, sorted(starts))
                self.assertEqual(header["circuit"], self.get_json(API + "prediction", pairs)[1]["circuit"])
                # Field strength: whole dB from -40 (code 1) to 38 dB and up (code 79); 0 below.
                field = arrays["fieldStrengthDb"]
                want = [0 if db < -40 else min(db, 38) + 41 for db in field]
                points = rows * cols
                got = [codes["fieldStrengthDb"][plane][p] for plane in range(48 * 3) for p in range(points)]
                self.assertEqual(got, want)
        # The frequencies at a grid point: the prediction's figures as the report prints them.
        lat = header["grid"]["rowLatDeg"][row]
        lon = header["grid"]["colLongDeg"][col]
        _, prediction = self.get_json(API + "prediction", with_params({"lat2": repr(lat), "long2": repr(lon)}))
        for name in ("mufMhz", "fotMhz"):
            for path in range(2):
                for hour in range(24):
                    figure = prediction["paths"][path]["hours"][hour][name]
                    self.assertEqual(every_layer[name][path * 24 + hour][row * cols + col] / 10,
                                     float("%.1f" % figure),
                                     "%s path %d hour %d" % (name, path, hour + 1))

    def test_reception_layers_are_the_predictions_snr_and_reliability_rounded(self):
        # layers=snrDbHz,reliability sweeps with the circuit's reception settings (FT8 in a
        # rural place here, not the defaults); each cell's code is the point-to-point
        # prediction's figure, as float32, rounded to whole dB-Hz (code 1 for -100 dB-Hz) and
        # to whole per cent (code 1 for 0), code 0 where the field is no signal (below -40 dB).
        rows, cols = 6, 10
        reception = {"mode": "FT8", "noise": "rural"}
        pairs = with_params(dict(reception, **{"nb-lat": str(rows), "nb-long": str(cols),
                                               "output": "Map"}))
        status, _, body = self.server.request(API + "coverage",
                                              pairs + [("layers", "snrDbHz,reliability")])
        self.assertEqual(status, 200)
        header, codes, _, closing = decode_compact_coverage(body)
        self.assertEqual(closing, {"complete": True})
        layers = {layer["name"]: layer for layer in header["layers"]}
        self.assertEqual(list(layers), ["fieldStrengthDb", "mufMhz", "snrDbHz", "reliability"])
        self.assertEqual([layers["snrDbHz"][k] for k in ("unit", "noValueCode", "firstCode",
                                                          "lastCode", "firstValue", "codesPerUnit")],
                         ["dB-Hz", 0, 1, 255, -100, 1])
        self.assertEqual([layers["reliability"][k] for k in ("noValueCode", "firstCode",
                                                              "lastCode", "firstValue", "codesPerUnit")],
                         [0, 1, 101, 0, 100])
        as_float = lambda x: struct.unpack("<f", struct.pack("<f", x))[0]  # noqa: E731
        points = rows * cols
        reliable = 0
        for row, col in ((0, 0), (2, 7), (4, 3), (rows - 1, cols - 1)):
            lat = header["grid"]["rowLatDeg"][row]
            lon = header["grid"]["colLongDeg"][col]
            _, prediction = self.get_json(API + "prediction", with_params(
                dict(reception, lat2=repr(lat), long2=repr(lon))))
            for path in range(2):
                for hour in range(24):
                    for k, cell in enumerate(prediction["paths"][path]["hours"][hour]["frequencies"]):
                        plane = (path * 24 + hour) * 2 + k
                        signal = cell["fieldStrengthDb"] >= -40
                        snr = 1 + round(as_float(cell["snrDbHz"]) + 100) if signal else 0
                        percent = 1 + round(as_float(cell["reliability"]) * 100) if signal else 0
                        where = "cell %d,%d path %d hour %d frequency %d" % (row, col, path, hour + 1, k)
                        self.assertEqual(codes["snrDbHz"][plane][row * cols + col], min(snr, 255), where)
                        self.assertEqual(codes["reliability"][plane][row * cols + col], percent, where)
                        reliable += percent > 51
        self.assertGreater(reliable, 0)
        # Without them the body is today's: no reception layer, the same other codes.
        _, _, plain = self.server.request(API + "coverage", pairs)
        plain_header, plain_codes, _, _ = decode_compact_coverage(plain)
        self.assertEqual([layer["name"] for layer in plain_header["layers"]], ["fieldStrengthDb", "mufMhz"])
        self.assertEqual(plain_codes["fieldStrengthDb"], codes["fieldStrengthDb"])
        self.assertEqual(plain_codes["mufMhz"], codes["mufMhz"])
        self.assertEqual(points, len(codes["snrDbHz"][0]))

    def test_coverage_format_and_layers_refused_by_name(self):
        small = with_params({"nb-lat": "2", "nb-long": "2"})
        for extra, parameter, value, accepted in (
                ([("format", "xml")], "format", "xml", "compact or float"),
                ([("layers", "snr")], "layers", "snr", "fotMhz, lufMhz"),
                ([("layers", "fotMhz,mufMhz")], "layers", "mufMhz", "fotMhz, lufMhz"),
                ([("format", "float"), ("layers", "fotMhz")], "layers", "fotMhz", "format=float")):
            with self.subTest(extra=extra):
                status, error = self.get_json(API + "coverage", small + extra)
                self.assertEqual(status, 400)
                self.assertEqual((error["parameter"], error["value"]), (parameter, value))
                self.assertIn(accepted, error["accepted"])
        # The coverage's own parameters are no circuit keys elsewhere.
        status, error = self.get_json(API + "prediction", with_params({"format": "float"}))
        self.assertEqual((status, error["parameter"]), (400, "format"))
        # With a circuit file in the body, the format is still a query parameter.
        status, _, body = self.server.request(API + "coverage", [("format", "float")],
                                              body=circuit_file_of(small))
        self.assertEqual(status, 200, body)
        self.assertEqual(decode_coverage(body)[0]["format"], "ionhop-coverage-1")

    def test_warnings_are_the_command_lines(self):
        pairs = with_params({"percent": "x", "power": "100 W"})
        _, _, cli_stderr = run_cli(CLI, COEFFICIENTS, circuit_file_of(pairs))
        cli_warnings = [line.split("circuit.txt: warning: ", 1)[1]
                        for line in cli_stderr.splitlines() if "circuit.txt: warning: " in line]
        self.assertTrue(cli_warnings)
        for endpoint in ("prediction", "report"):
            with self.subTest(endpoint=endpoint):
                status, headers, _ = self.server.request(API + endpoint, pairs)
                self.assertEqual(status, 200)
                self.assertEqual(json.loads(headers["Ionhop-Warnings"]), cli_warnings)
        _, headers, _ = self.server.request(API + "prediction", BASE_PARAMS)
        self.assertNotIn("Ionhop-Warnings", headers)

    def test_unknown_endpoint_is_a_json_404(self):
        status, error = self.get_json(API + "forecast", BASE_PARAMS)
        self.assertEqual(status, 404)
        self.assertEqual(error["parameter"], "path")
        self.assertEqual(error["value"], API + "forecast")

    def test_each_request_is_logged(self):
        self.server.request(API + "health")
        self.server.request(API + "prediction", [("month", "13")])
        log = wait_until(lambda: "/api/v1/prediction 400" in self.server.log_text(), 10)
        self.assertTrue(log, self.server.log_text())
        self.assertRegex(self.server.log_text(), r"(?m)^GET /api/v1/health 200 \d+\.\d+ ms$")
        self.assertRegex(self.server.log_text(), r"(?m)^GET /api/v1/prediction 400 \d+\.\d+ ms$")

    def test_concurrent_requests_give_the_answers_of_single_ones(self):
        circuits = [with_params({"lat2": str(lat), "long2": str(lon)})
                    for lat, lon in ((40.71, -74.01), (-33.9, 18.4), (35.7, 139.7), (64.1, -21.9))]
        alone = [self.server.request(API + "report", c)[2] for c in circuits]
        self.assertEqual(len(set(alone)), len(circuits))
        jobs = [circuits[i % len(circuits)] for i in range(64)]
        with ThreadPoolExecutor(max_workers=16) as pool:
            answers = list(pool.map(lambda c: self.server.request(API + "report", c), jobs))
        for i, (status, _, body) in enumerate(answers):
            self.assertEqual(status, 200)
            self.assertEqual(body, alone[i % len(circuits)])


class Refusals(ServerTestCase):
    server_options = ("--max-body", "4096")

    def cli_problem(self, pairs):
        """The command line's refusal of the same circuit, after 'circuit.txt: '."""
        exit_status, _, stderr = run_cli(CLI, COEFFICIENTS, circuit_file_of(pairs))
        self.assertEqual(exit_status, 2, stderr)
        return stderr.strip().split("circuit.txt: ", 1)[1]

    def test_refused_values_name_the_parameter_in_the_command_lines_words(self):
        cases = [("month", "13"), ("lat1", "91"), ("long2", "-181"), ("percent", "50.5"),
                 ("ssn", "9999"), ("power", "0"), ("freq02", "-3"), ("minangle", "90"),
                 ("locator2", "ZZ99"), ("method", "p533")]
        for key, value in cases:
            with self.subTest(key=key, value=value):
                pairs = with_params({key: value})
                for how, kwargs in (("query", {"params": pairs}),
                                    ("body", {"body": circuit_file_of(pairs)})):
                    status, error = self.get_json(API + "prediction", **kwargs)
                    self.assertEqual(status, 400, how)
                    self.assertEqual(error["parameter"], key, how)
                    self.assertEqual(error["value"], value, how)
                    self.assertTrue(error["accepted"], how)
                    self.assertEqual(error["error"], self.cli_problem(pairs), how)

    def test_refusal_parts_come_from_the_reader_whole(self):
        # The value and what is accepted as the reader gives them, not cut
        # out of the message: a ": " in the value stays in the value.
        power = "the transmitter power must be a finite number of watts above 0"
        for value, shown in (("x: y", '"x: y" (no number, read as 0)'), ("0", "0")):
            with self.subTest(value=value):
                pairs = with_params({"power": value})
                for how, kwargs in (("query", {"params": pairs}),
                                    ("body", {"body": circuit_file_of(pairs)})):
                    status, error = self.get_json(API + "prediction", **kwargs)
                    self.assertEqual(status, 400, how)
                    self.assertEqual((error["parameter"], error["value"], error["accepted"]),
                                     ("power", shown, power), how)
                    self.assertEqual(error["error"], "[Power] %s: %s" % (shown, power), how)

    def test_keys_are_the_readers_table(self):
        # The page builds its query from this table: the names the reader
        # accepts, in their order, with the kind of each value.
        status, body = self.get_json(API + "keys")
        self.assertEqual(status, 200)
        _, refused = self.get_json(API + "report", with_params({"bogus": "1"}))
        listed = refused["accepted"].split(": ", 1)[1].split(", ")
        self.assertEqual([k["name"] for k in body["keys"]], listed)
        kinds = {k["name"]: (k["key"], k["kind"], k["unit"]) for k in body["keys"]}
        for name, want in (("month", ("[Month]", "wholeNumber", "")),
                           ("power", ("[Power]", "number", "W")),
                           ("lat2", ("[Lat2]", "latitude", "degrees")),
                           ("freq11", ("[Freq11]", "frequency", "MHz")),
                           ("s-signal", ("[S-Signal]", "text", "")),
                           ("locator1", ("[Locator1]", "locator", ""))):
            self.assertEqual(kinds[name], want, name)

    def test_keys_carry_the_choices_and_the_mode_presets(self):
        # The page's selectors come from here: each offered name is accepted
        # by the prediction, and each mode preset sets the required SNR and
        # bandwidth the prediction reports (FT8: -21 dB in 2500 Hz, 50 Hz).
        status, body = self.get_json(API + "keys")
        self.assertEqual(status, 200)
        keys = {k["name"]: k for k in body["keys"]}
        self.assertEqual(keys["noise"]["choices"],
                         ["city", "residential", "rural", "quiet-rural", "remote"])
        self.assertEqual((keys["mode"]["default"], keys["noise"]["default"]), ("SSB", "residential"))
        self.assertNotIn("choices", keys["power"])
        # The band buttons' bands: in order, each offering a frequency inside it that a prediction takes.
        bands = body["amateurBands"]
        self.assertEqual([b["name"] for b in bands][::9], ["160 m", "10 m"])
        for b in bands:
            self.assertTrue(b["lowMhz"] <= b["usualMhz"] <= b["highMhz"], b)
        status, _ = self.get_json(API + "prediction", with_params({"freq01": str(bands[2]["usualMhz"])}))
        self.assertEqual(status, 200)
        presets = {p["name"]: p for p in body["modePresets"]}
        self.assertEqual([p["name"] for p in body["modePresets"]], keys["mode"]["choices"])
        self.assertAlmostEqual(presets["FT8"]["requiredSnrDbHz"], -21 + 10 * math.log10(2500), places=9)
        self.assertEqual(presets["FT8"]["bandwidthHz"], 50)
        for name in ("noise", "mode"):
            for choice in keys[name]["choices"]:
                status, doc = self.get_json(API + "prediction", with_params({name: choice}))
                self.assertEqual(status, 200, (name, choice, doc))
                if name == "mode":
                    reception = doc["circuit"]["reception"]
                    self.assertEqual(reception["requiredSnrDbHz"], presets[choice]["requiredSnrDbHz"], choice)
                    self.assertEqual(reception["bandwidthHz"], presets[choice]["bandwidthHz"], choice)

    def test_reception_only_keys_change_the_reception_and_nothing_else(self):
        # The page keeps a signal coverage across a change of these keys: each
        # changes the prediction's reception (an SNR, a reliability or the
        # settings) and no MUF, FOT, LUF or field strength (the heights and
        # beams with a typed antenna there).
        status, body = self.get_json(API + "keys")
        self.assertEqual(status, 200)
        flagged = [k["name"] for k in body["keys"] if k.get("receptionOnly")]
        changes = {"noise": "city", "mode": "CW", "requiredsnr": "30", "bandwidth": "300",
                   "requiredreliability": "50", "rxgain": "5", "rxantenna": "dipole",
                   "rxheight": "25", "rxbeam": "30"}
        self.assertEqual(sorted(flagged), sorted(changes))

        def figures(doc):
            field = [(h["mufMhz"], h["fotMhz"], h["lufMhz"], [f["fieldStrengthDb"] for f in h["frequencies"]])
                     for p in doc["paths"] for h in p["hours"]]
            # The settings too: [Bandwidth] changes no figure the JSON carries.
            reception = [(f["snrDbHz"], f["reliability"]) for p in doc["paths"] for h in p["hours"]
                         for f in h["frequencies"]], doc["circuit"]["reception"]
            return field, reception
        for name, value in changes.items():
            base = {"rxantenna": "dipole"} if name in ("rxheight", "rxbeam") else {}
            _, before = self.get_json(API + "prediction", with_params(base))
            status, after = self.get_json(API + "prediction", with_params({**base, name: value}))
            self.assertEqual(status, 200, after)
            self.assertEqual(figures(after)[0], figures(before)[0], name)
            self.assertNotEqual(figures(after)[1], figures(before)[1], name)

    def test_keys_carry_the_map_files_s_unit_scale(self):
        # The page draws field strengths on this scale: the map file's, no
        # signal below -40 dB above 1 uV/m, S0 from there, S1 from -16 dB and
        # one S-unit per 6 dB up to S9+ from 38 dB.
        status, body = self.get_json(API + "keys")
        self.assertEqual(status, 200)
        scale = body["sUnitScale"]
        self.assertEqual(scale["noSignalBelowDb"], -40)
        self.assertEqual([(s["label"], s["fromDb"]) for s in scale["sUnits"]],
                         [("S0", -40), ("S1", -16), ("S2", -10), ("S3", -4), ("S4", 2),
                          ("S5", 8), ("S6", 14), ("S7", 20), ("S8", 26), ("S9", 32),
                          ("S9+", 38)])

    def test_unknown_parameter_is_refused(self):
        status, error = self.get_json(API + "report", with_params({"frequency": "7.1"}))
        self.assertEqual(status, 400)
        self.assertEqual((error["parameter"], error["value"]), ("frequency", "7.1"))
        self.assertIn("freq01", error["accepted"])

    def test_grid_outside_the_bounds_names_the_key(self):
        for endpoint in ("map", "coverage"):
            for key, value, other, accepted in (("nb-lat", "181", ("nb-long", "2"), "to 180"),
                                                ("nb-long", "361", ("nb-lat", "2"), "to 360"),
                                                ("nb-lat", "0", ("nb-long", "2"), "from 1")):
                with self.subTest(endpoint=endpoint, key=key, value=value):
                    pairs = with_params({key: value, other[0]: other[1]})
                    status, error = self.get_json(API + endpoint, pairs)
                    self.assertEqual(status, 400)
                    self.assertEqual((error["parameter"], error["value"]), (key, value))
                    self.assertIn(accepted, error["accepted"])
        # A grid the server sweeps is refused in the command line's words for map mode.
        pairs = with_params({"nb-lat": "0", "nb-long": "2"})
        _, error = self.get_json(API + "map", pairs)
        self.assertEqual(error["error"], self.cli_problem(pairs + [("output", "Map")]))

    def test_body_larger_than_the_bound(self):
        body = circuit_file_of(BASE_PARAMS) + ("; padding\n" * 500)
        status, error = self.get_json(API + "report", body=body)
        self.assertEqual(status, 413)
        self.assertEqual(error["parameter"], "body")
        self.assertIn("4096", error["accepted"])

    def test_body_of_another_content_type(self):
        for content_type in ("application/json", "application/x-www-form-urlencoded", None):
            with self.subTest(content_type=content_type):
                status, error = self.get_json(API + "report", body=circuit_file_of(BASE_PARAMS),
                                              content_type=content_type)
                self.assertEqual(status, 415)
                self.assertEqual(error["parameter"], "Content-Type")
                self.assertEqual(error["accepted"], "text/plain or text/csv")
        # A media type is case-insensitive (RFC 9110, 8.3.1), parameters or not.
        for content_type in ("text/plain; charset=utf-8", "Text/Plain; charset=UTF-8",
                             "TEXT/PLAIN"):
            with self.subTest(content_type=content_type):
                status, _, body = self.server.request(API + "report",
                                                      body=circuit_file_of(BASE_PARAMS),
                                                      content_type=content_type)
                self.assertEqual(status, 200, body)

    def test_post_with_query_parameters_is_refused(self):
        status, error = self.get_json(API + "report", [("month", "6")],
                                      body=circuit_file_of(BASE_PARAMS))
        self.assertEqual(status, 400)
        self.assertEqual((error["parameter"], error["value"]), ("month", "6"))


def pattern_text(gain_of, freqs=(10.0,), azimuths=(0,), elevations=(0, 90)):
    """A pattern table (ionhop/AntennaPattern.h) whose gain at (f, az, el) is gain_of."""
    lines = ["# ionhop-antenna 1", "freq_mhz,azimuth_deg,elevation_deg,gain_dbi"]
    lines += ["%g,%g,%g,%.3f" % (f, a, e, gain_of(f, a, e))
              for f in freqs for a in azimuths for e in elevations]
    return "\n".join(lines) + "\n"


# Every direction 7.5 dBi: the same field as an isotrope with [Gain] 7.5.
CONSTANT_PATTERN = pattern_text(lambda f, a, e: 7.5)
# The same as an antenna file of type 11 (91 gains by elevation, docs/antennas.md).
CONSTANT_TYPE_11 = ("constant 7.5 dBi\n 3    parameters\n0       [ 1] Max Gain dBi..:\n"
                    "11      [ 2] Antenna Type..:\n0       [ 3] Efficiency....:\n" +
                    " 7.500" * 91 + "\n")
# A gain that changes with elevation, azimuth (half circle, mirrored) and frequency.
SHAPED_PATTERN = pattern_text(lambda f, a, e: 8.0 - 0.12 * abs(e - 20) - 0.03 * a + 0.2 * f,
                              freqs=(7.0, 14.0), azimuths=range(0, 181, 30),
                              elevations=range(0, 91, 5))


class AntennaPatterns(ServerTestCase):
    # Room for a pattern body (the default bound is 64 KiB).
    server_options = ("--max-body", "200000")

    def post_pattern(self, endpoint, pairs, body, site="tx"):
        return self.server.request(API + endpoint, pairs + [("pattern", site)], body=body,
                                   content_type="text/csv")

    def cli_json(self, pairs, *options, pattern=None):
        """The command line's JSON of the circuit, with the pattern file given by option."""
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "circuit.txt"), "w") as f:
                f.write(circuit_file_of(pairs))
            with open(os.path.join(folder, "pattern.csv"), "w") as f:
                f.write(pattern or "")
            done = subprocess.run([CLI, "--coefficients", COEFFICIENTS, "--format", "json",
                                   *options, "circuit.txt", "out.json"], cwd=folder,
                                  capture_output=True, text=True, timeout=300)
            if done.returncode != 0:
                return done.returncode, done.stderr
            with open(os.path.join(folder, "out.json")) as f:
                return 0, json.load(f)

    def test_a_pattern_body_is_the_antenna_of_its_site(self):
        # A constant pattern at site 1 gives the field of an isotrope with the
        # same [Gain]; at site 2 the SNR of [RXGain] the same.
        status, _, body = self.post_pattern("prediction", with_params({}), CONSTANT_PATTERN)
        self.assertEqual(status, 200, body)
        at_tx = json.loads(body)
        _, with_gain = self.get_json(API + "prediction", with_params({"gain": "7.5"}))
        self.assertEqual(at_tx["circuit"]["txAntenna"]["type"], "pattern")
        for ours, theirs in zip(at_tx["paths"], with_gain["paths"]):
            for hour, other in zip(ours["hours"], theirs["hours"]):
                for cell, expected in zip(hour["frequencies"], other["frequencies"]):
                    self.assertEqual(cell["fieldStrengthDb"], expected["fieldStrengthDb"])
                    if cell["mode"]:
                        self.assertEqual(cell["txGainDbi"], 7.5)
        status, _, body = self.post_pattern("prediction", with_params({}), CONSTANT_PATTERN, "rx")
        self.assertEqual(status, 200, body)
        at_rx = json.loads(body)
        _, with_rx_gain = self.get_json(API + "prediction", with_params({"rxgain": "7.5"}))
        compared = 0
        for ours, theirs in zip(at_rx["paths"], with_rx_gain["paths"]):
            for hour, other in zip(ours["hours"], theirs["hours"]):
                for cell, expected in zip(hour["frequencies"], other["frequencies"]):
                    self.assertAlmostEqual(cell["snrDbHz"], expected["snrDbHz"], places=9)
                    compared += cell["mode"] is not None
        self.assertGreater(compared, 10)

    def test_the_body_gives_what_the_command_lines_pattern_file_gives(self):
        for site, option in (("tx", "--tx-pattern"), ("rx", "--rx-pattern")):
            with self.subTest(site=site):
                status, _, body = self.post_pattern("prediction", with_params({}), SHAPED_PATTERN,
                                                    site)
                self.assertEqual(status, 200, body)
                exit_status, expected = self.cli_json(with_params({}), option, "pattern.csv",
                                                      pattern=SHAPED_PATTERN)
                self.assertEqual(exit_status, 0, expected)
                self.assertEqual(json.loads(body)["paths"], expected["paths"])

    def test_map_and_coverage_take_a_pattern_body(self):
        pairs = with_params({"nb-lat": "3", "nb-long": "6"})
        status, _, by_pattern = self.post_pattern("map", pairs, CONSTANT_PATTERN)
        self.assertEqual(status, 200, by_pattern)
        status, _, by_gain = self.server.request(API + "map", with_params(
            {"nb-lat": "3", "nb-long": "6", "gain": "7.5"}))
        self.assertEqual(by_pattern, by_gain)
        status, _, by_type_file = self.post_pattern("map", pairs, CONSTANT_TYPE_11)
        self.assertEqual((status, by_type_file), (200, by_gain))
        status, _, body = self.post_pattern("coverage", pairs + [("format", "float")],
                                            SHAPED_PATTERN)
        self.assertEqual(status, 200, body[:200])

    def test_refusals_name_the_parameter_or_the_line(self):
        repeated = SHAPED_PATTERN.splitlines()
        repeated.insert(4, repeated[3])  # line 5 repeats line 4's grid point
        cases = [
            # (query, body, content type, status, parameter, line or None, words in the error)
            (with_params({}), CONSTANT_PATTERN, "text/csv", 400, "pattern", None,
             "the parameter 'pattern' must say whose"),
            (with_params({}) + [("pattern", "both")], CONSTANT_PATTERN, "text/csv", 400,
             "pattern", None, "pattern 'both': the pattern is tx or rx"),
            (with_params({"txantenna": "dipole"}) + [("pattern", "tx")], CONSTANT_PATTERN,
             "text/csv", 400, "txantenna", None, "the body's pattern is the antenna at site 1"),
            (with_params({"month": "13"}) + [("pattern", "tx")], CONSTANT_PATTERN, "text/csv",
             400, "month", None, "[Month] 13"),
            (with_params({}) + [("pattern", "rx")], "\n".join(repeated) + "\n", "text/csv", 400,
             "body", 5, "antenna pattern (the body): line 5: "),
            (with_params({}) + [("pattern", "tx")], "freq,az\n", "text/csv", 400, "body", 1,
             "antenna pattern (the body): line 1: "),
            (with_params({}) + [("pattern", "tx")], None, None, 400, "pattern", None,
             "an antenna pattern comes as the body of a POST with Content-Type text/csv"),
            (with_params({}) + [("pattern", "tx")], CONSTANT_PATTERN + "#" * 200000, "text/csv",
             413, "body", None, ""),
        ]
        for query, body, content_type, status, parameter, line, words in cases:
            with self.subTest(parameter=parameter, words=words):
                got, error = self.get_json(API + "prediction", query, body=body,
                                           content_type=content_type)
                self.assertEqual(got, status, error)
                self.assertEqual(error["parameter"], parameter)
                self.assertIn(words, error["error"])
                self.assertEqual(error.get("line"), line)
                if line:
                    self.assertEqual(error["value"], "line %d" % line)
                    # The same words as the command line's refusal of the same file.
                    exit_status, stderr = self.cli_json(with_params({}), "--tx-pattern",
                                                        "pattern.csv", pattern=body)
                    self.assertNotEqual(exit_status, 0)
                    self.assertEqual("antenna pattern (the body): " +
                                     stderr.strip().split("pattern.csv: ", 1)[1], error["error"])


class StaticFiles(ServerTestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = cls.folder.name
        cls.web = os.path.join(root, "web")
        os.makedirs(os.path.join(cls.web, "lib"))
        files = {"index.html": "<!doctype html><title>t</title>", "lib/app.js": "let a = 1;",
                 "lib/style.css": "body{}", "lib/land.geojson": "{}", "lib/font.woff2": "w2"}
        for name, text in files.items():
            with open(os.path.join(cls.web, name), "w") as f:
                f.write(text)
        with open(os.path.join(root, "secret.txt"), "w") as f:
            f.write("SECRET-OUTSIDE-THE-WEB-FOLDER")
        os.symlink(os.path.join(root, "secret.txt"), os.path.join(cls.web, "escape.txt"))
        cls.server_options = ("--web", cls.web)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.folder.cleanup()

    def test_files_are_served_with_their_content_types(self):
        cases = [("/", "text/html", b"<!doctype html>"), ("/index.html", "text/html", b"<!doc"),
                 ("/lib/app.js", "text/javascript", b"let a"), ("/lib/style.css", "text/css", b"body"),
                 ("/lib/land.geojson", "application/geo+json", b"{}"),
                 ("/lib/font.woff2", "font/woff2", b"w2")]
        for path, content_type, start in cases:
            with self.subTest(path=path):
                status, headers, body = self.server.request(path)
                self.assertEqual(status, 200)
                self.assertTrue(headers["Content-Type"].startswith(content_type),
                                headers["Content-Type"])
                self.assertTrue(body.startswith(start))

    def test_nothing_outside_the_web_folder_is_served(self):
        attempts = ["/../secret.txt", "/lib/../../secret.txt", "/%2e%2e/secret.txt",
                    "/lib/%2E%2E/%2e%2e/secret.txt", "/..%2fsecret.txt", "/lib/..%5c..%5csecret.txt",
                    "/escape.txt", "/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd", "/missing.html"]
        for raw in attempts:
            with self.subTest(path=raw):
                status, _, body = self.server.raw_get(raw)
                self.assertIn(status, (400, 404))
                self.assertNotIn(b"SECRET-OUTSIDE", body)
                self.assertNotIn(b"root:", body)


class SweepQueueAndTimeLimit(ServerTestCase):
    # One sweep at a time and none waiting; a grid far too large for the time limit.
    server_options = ("--max-sweeps", "1", "--max-queued", "0", "--threads", "1",
                      "--max-grid", "720x1440", "--timeout", "3")

    def test_a_full_queue_answers_503_and_an_overlong_sweep_504(self):
        slow = with_params({"nb-lat": "720", "nb-long": "1440"}, drop=("freq02",))
        outcome = {}
        worker = threading.Thread(
            target=lambda: outcome.update(slow=self.server.request(API + "map", slow)))
        worker.start()
        running = wait_until(lambda: self.get_json(API + "health")[1]["sweepsRunning"] == 1, 30)
        self.assertTrue(running)
        status, headers, body = self.server.request(API + "coverage",
                                                    with_params({"nb-lat": "2", "nb-long": "2"}))
        self.assertEqual(status, 503)
        self.assertIn("try again", json.loads(body)["error"])
        # How long to wait: delay-seconds, a whole number (RFC 9110, 10.2.3), at least 1.
        self.assertRegex(headers.get("Retry-After", ""), r"^[1-9][0-9]*$")
        worker.join(120)
        status, headers, body = outcome["slow"]
        self.assertEqual(status, 504)
        self.assertIn("cancelled", json.loads(body)["error"])
        # The place is free again: the next sweep runs.
        self.assertEqual(self.get_json(API + "health")[1]["sweepsRunning"], 0)
        status, _, _ = self.server.request(API + "coverage", with_params({"nb-lat": "2",
                                                                         "nb-long": "2"}))
        self.assertEqual(status, 200)


class CommandLine(unittest.TestCase):
    def test_refused_options_name_the_option(self):
        import subprocess
        for option, value in (("--max-grid", "0x360"), ("--max-grid", "180by360"),
                              ("--listen", "localhost"), ("--listen", "127.0.0.1:70000"),
                              ("--web", "/nonexistent-folder")):
            with self.subTest(option=option, value=value):
                done = subprocess.run([SERVER, option, value], capture_output=True, text=True,
                                      timeout=60, stdin=subprocess.DEVNULL)
                self.assertEqual(done.returncode, 2)
                self.assertIn(option, done.stderr)
                self.assertIn(value, done.stderr)


if __name__ == "__main__":
    unittest.main()
