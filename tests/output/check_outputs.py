#!/usr/bin/env python3
"""The output formats of several circuits, checked against each other.

  check_outputs.py SAMPLE_PROGRAM SOURCE_DIR IONHOP

For each circuit, SAMPLE_PROGRAM (tests/output/sample) writes the report,
the JSON document and the CSV table of a prediction, or the map file and the
coverage JSON of a map run. The JSON documents must validate against
docs/prediction.schema.json and docs/coverage.schema.json; the MUF, FOT, LUF,
field strengths, modes and elevations of the JSON must print as the report's
figures; the CSV must hold the same figures as the JSON; the coverage JSON's
field strengths must give the map file's characters; and IONHOP with
--format json and --format csv must write the same documents. Exit status 0 when all
hold; else each failure is printed and the status is 1.
"""
import csv
import math
import hashlib
import io
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

SAMPLE = sys.argv[1]
SOURCE = pathlib.Path(sys.argv[2])
IONHOP = sys.argv[3]
COEFFICIENTS = SOURCE / "tests" / "fixtures" / "zormuf2-test.dat"
SHA256 = hashlib.sha256(COEFFICIENTS.read_bytes()).hexdigest()

REPORT_CIRCUITS = [
    SOURCE / "tests/fixtures/circuits/london-cairo-db90.txt",
    SOURCE / "tests/fixtures/circuits/sydney-wellington.txt",
    SOURCE / "tests/fixtures/antennas/london-rome-antennas.txt",
] + sorted((SOURCE / "bench/identity").glob("report-*.txt"))
MAP_CIRCUITS = [SOURCE / "bench/identity" / n for n in
                ("map-1x1.txt", "map-2x4-tokyo.txt", "map-5x5-no-freq.txt",
                 "map-7x13-sydney-zero-slot.txt", "map-10x20-pole.txt")]

failures = []


def fail(where, what):
    failures.append(f"{where}: {what}")


def schema_validator(name):
    store = {}
    for path in (SOURCE / "docs").glob("*.schema.json"):
        schema = json.loads(path.read_text())
        store[schema["$id"]] = schema
    schema = json.loads((SOURCE / "docs" / name).read_text())
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    try:
        # jsonschema 4.18 and later resolve references through a registry.
        import referencing
        registry = referencing.Registry().with_resources(
            (uri, referencing.Resource.from_contents(s)) for uri, s in store.items())
        return cls(schema, registry=registry)
    except ImportError:
        resolver = jsonschema.RefResolver(schema["$id"], schema, store=store)
        return cls(schema, resolver=resolver)


PREDICTION_SCHEMA = schema_validator("prediction.schema.json")
COVERAGE_SCHEMA = schema_validator("coverage.schema.json")

# S-unit scale: ' ' below -40 dB, then '0'..'9', '+' at these lower edges.
S_EDGES = [-40, -16, -10, -4, 2, 8, 14, 20, 26, 32, 38]


def s_unit(db):
    if db < -40:
        return " "
    return "0123456789+"[sum(1 for e in S_EDGES[1:] if db >= e)]


def round_half_away(x):
    return int(x + 0.5) if x >= 0 else int(x - 0.5)


def signal_cell(sig, decibels):
    db = sig["fieldStrengthDb"]
    if db < -40:
        return "  ..."
    return "%5d" % db if decibels else "   " + s_unit(db) + " "


def mode_cell(sig):
    if sig["mode"] is None:
        return "  ...."
    hops, layer = int(sig["mode"][:-1]), sig["mode"][-1]
    return " %2d%s%02d" % (hops, layer, max(0, round_half_away(sig["elevationDeg"])))


def report_rows(section):
    """The 24 hourly rows of one report section."""
    lines = section.split("\n")
    head = next(i for i, line in enumerate(lines) if line.startswith("UTC LUF"))
    return lines[head + 2: head + 26]


def check_report(where, doc, report):
    decibels = doc["circuit"]["signalUnits"] == "dB"
    sections = report.split("\f")
    if len(sections) != 4:
        fail(where, f"{len(sections)} report sections")
        return
    for p, path in enumerate(doc["paths"]):
        for s, section in enumerate(sections[2 * p: 2 * p + 2]):
            rows = report_rows(section)
            for hour, row in zip(path["hours"], rows):
                at = f"{where} {path['path']} section {s} hour {hour['utcHour']}"
                cell = signal_cell if s == 0 else mode_cell
                expected = "%2d %4.1f %4.1f" % (hour["utcHour"], hour["lufMhz"], hour["mufMhz"])
                if s == 0:
                    expected += signal_cell(hour["atMuf"], decibels)
                else:
                    expected += mode_cell(hour["atMuf"])
                expected += " %4.1f " % hour["fotMhz"]
                for f in hour["frequencies"]:
                    expected += "%6s" % (signal_cell(f, decibels) if s == 0 else cell(f))
                if row != expected:
                    fail(at, f"report row {row!r}, from the JSON {expected!r}")


def check_csv(where, doc, text):
    rows = list(csv.DictReader(io.StringIO(text)))
    expected = []
    for path in doc["paths"]:
        for hour in path["hours"]:
            expected.append((path["path"], hour, "muf", dict(hour["atMuf"], freqMhz=hour["mufMhz"])))
            for k, f in enumerate(hour["frequencies"]):
                expected.append((path["path"], hour, str(k + 1), f))
    if len(rows) != len(expected):
        fail(where, f"{len(rows)} CSV rows, {len(expected)} expected")
        return
    for row, (path, hour, frequency, sig) in zip(rows, expected):
        want = {
            "path": path, "utcHour": str(hour["utcHour"]), "frequency": frequency,
            "fieldStrengthDb": str(sig["fieldStrengthDb"]), "mode": sig["mode"] or "",
        }
        for key, value in want.items():
            if row[key] != value:
                fail(where, f"CSV {key} {row[key]!r}, JSON {value!r}")
        for key, value in (("freqMhz", sig["freqMhz"]), ("lufMhz", hour["lufMhz"]),
                           ("mufMhz", hour["mufMhz"]), ("fotMhz", hour["fotMhz"]),
                           ("upperLimitMhz", hour["upperLimitMhz"])):
            if float(row[key]) != value:
                fail(where, f"CSV {key} {row[key]}, JSON {value!r}")
        elevation = row["elevationDeg"]
        if (elevation == "") != (sig["elevationDeg"] is None) or (
                elevation and float(elevation) != sig["elevationDeg"]):
            fail(where, f"CSV elevation {elevation!r}, JSON {sig['elevationDeg']!r}")
        # The gains toward the mode: columns only where the JSON has them (a typed antenna).
        for key in ("txGainDbi", "rxGainDbi"):
            if (key in row) != (key in sig):
                fail(where, f"CSV has {key}: {key in row}, JSON: {key in sig}")
            elif key in row and ((row[key] == "") != (sig[key] is None) or (
                    row[key] and float(row[key]) != sig[key])):
                fail(where, f"CSV {key} {row[key]!r}, JSON {sig[key]!r}")
        check_reception(where, doc, row, hour, sig)


def check_reception(where, doc, row, hour, sig):
    """The reception columns equal the JSON's; the JSON's figures hold together."""
    if "reliability" not in sig:
        # No reception (a frequency slot of 0 MHz, or none computed): empty cells.
        if any(row.get(key) for key in ("signalDbw", "snrDbHz", "reliability")):
            fail(where, "CSV reception figures without JSON reception")
        return
    components = sig["noiseComponentsDbwHz"]
    for key, value in (("signalDbw", sig["signalDbw"]), ("noiseDbwHz", sig["noiseDbwHz"]),
                       ("atmosphericNoiseDbwHz", components["atmospheric"]),
                       ("manMadeNoiseDbwHz", components["manMade"]),
                       ("galacticNoiseDbwHz", components["galactic"]),
                       ("snrDbHz", sig["snrDbHz"]), ("snrLowerDb", sig["snrLowerDb"]),
                       ("snrUpperDb", sig["snrUpperDb"]), ("reliability", sig["reliability"]),
                       ("reliabilityNormal", sig["reliabilityNormal"]),
                       ("bestFreqMhz", hour["bestFreqMhz"]),
                       ("lowestReliableFreqMhz", hour["lowestReliableFreqMhz"])):
        cell = row.get(key)
        if (cell == "") != (value is None) or (cell and float(cell) != value):
            fail(where, f"CSV {key} {cell!r}, JSON {value!r}")
    # The total noise is the power sum of its components; SNR = signal - noise.
    powers = sum(10 ** (c / 10) for c in components.values() if c is not None)
    if abs(10 * math.log10(powers) - sig["noiseDbwHz"]) > 1e-9:
        fail(where, f"noise {sig['noiseDbwHz']} is not the power sum of {components}")
    if abs(sig["signalDbw"] - sig["noiseDbwHz"] - sig["snrDbHz"]) > 1e-9:
        fail(where, "SNR is not signal minus noise")
    required = doc["circuit"]["reception"]["requiredSnrDbHz"]
    x = sig["snrDbHz"] - required
    bcr = (min(1.3 - 0.8 / (1 + x / sig["snrLowerDb"]), 1.0) if x >= 0
           else max(0.8 / (1 - x / sig["snrUpperDb"]) - 0.3, 0.0))
    if sig["mode"] is None:
        bcr = 0.0
    if abs(bcr - sig["reliability"]) > 1e-12:
        fail(where, f"reliability {sig['reliability']}, from its SNR and deciles {bcr}")
    best = max([hour["atFot"]["reliability"]] + [f.get("reliability", 0.0) for f in hour["frequencies"]])
    if hour["bestReliability"] != best:
        fail(where, f"best reliability {hour['bestReliability']}, highest {best}")


def check_coverage(where, doc, map_text):
    header, _, records = map_text.partition("\n")
    grid = doc["grid"]
    freqs = len(doc["frequenciesMhz"])
    if header != f"ionhop {grid['rows']} {grid['cols']} {freqs}":
        fail(where, f"map header {header!r}")
    if len(grid["rowLatDeg"]) != grid["rows"] or len(grid["colLongDeg"]) != grid["cols"]:
        fail(where, "grid centres do not match the counts")
    points = doc["points"]
    if len(points) != grid["rows"] * grid["cols"]:
        fail(where, f"{len(points)} points")
    chars = "".join(s_unit(db) for point in points for db in point[3])
    if chars != records:
        fail(where, "the field strengths do not give the map file's characters")
    for point in points:
        if len(point[3]) != 48 * freqs:
            fail(where, f"{len(point[3])} field strengths at a point")
            break


def run_sample(circuit, out):
    result = subprocess.run([SAMPLE, str(COEFFICIENTS), SHA256, str(circuit), str(out)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(circuit.name, f"sample exit {result.returncode}: {result.stderr}")
        return False
    return True


def run_ionhop(where, circuit, fmt, out):
    result = subprocess.run([IONHOP, "--quiet", "--coefficients", str(COEFFICIENTS),
                             "--format", fmt, str(circuit), str(out)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(where, f"ionhop --format {fmt} exit {result.returncode}: {result.stderr}")
        return None
    return out.read_text()


def check_program_output(where, circuit, out, formats):
    """ionhop's documents equal the library's of the sample program."""
    for fmt, sample_name, as_json in formats:
        text = run_ionhop(where, circuit, fmt, out / f"ionhop.{fmt}")
        if text is None:
            continue
        sample = (out / sample_name).read_text()
        same = json.loads(text) == json.loads(sample) if as_json else text == sample
        if not same:
            fail(where, f"ionhop --format {fmt} differs from the library's document")


with tempfile.TemporaryDirectory() as scratch:
    for n, circuit in enumerate(REPORT_CIRCUITS + MAP_CIRCUITS):
        out = pathlib.Path(scratch) / str(n)
        out.mkdir()
        if not run_sample(circuit, out):
            continue
        where = circuit.name
        if circuit in REPORT_CIRCUITS:
            doc = json.loads((out / "prediction.json").read_text())
            for error in PREDICTION_SCHEMA.iter_errors(doc):
                fail(where, f"schema: {error.message} at {list(error.absolute_path)}")
            if doc["coefficients"]["sha256"] != SHA256:
                fail(where, "checksum of the coefficient file")
            check_report(where, doc, (out / "report.txt").read_text())
            check_csv(where, doc, (out / "prediction.csv").read_text())
            check_program_output(where, circuit, out, [("json", "prediction.json", True),
                                                       ("csv", "prediction.csv", False)])
        else:
            doc = json.loads((out / "coverage.json").read_text())
            for error in COVERAGE_SCHEMA.iter_errors(doc):
                fail(where, f"schema: {error.message} at {list(error.absolute_path)}")
            check_coverage(where, doc, (out / "map.txt").read_text())
            check_program_output(where, circuit, out, [("json", "coverage.json", True)])

    # The schemas refuse what they must: a document with a mode but no
    # elevation, and one with an hour missing.
    bad = json.loads((pathlib.Path(scratch) / "0" / "prediction.json").read_text())
    bad["paths"][0]["hours"][0]["atMuf"]["elevationDeg"] = None
    bad["paths"][0]["hours"][0]["atMuf"]["mode"] = "1F"
    if PREDICTION_SCHEMA.is_valid(bad):
        fail("schema", "accepts a mode without an elevation")
    bad = json.loads((pathlib.Path(scratch) / "0" / "prediction.json").read_text())
    del bad["paths"][1]["hours"][23]
    if PREDICTION_SCHEMA.is_valid(bad):
        fail("schema", "accepts 23 hours")

for f in failures[:50]:
    print(f)
print(f"{len(REPORT_CIRCUITS)} predictions and {len(MAP_CIRCUITS)} maps checked, "
      f"{len(failures)} failures")
sys.exit(1 if failures else 0)
