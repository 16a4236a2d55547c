"""Fixtures for the plotting tests: ionhop's JSON documents, built with chosen
figures, and the tool run as a user runs it."""

import json
import os
import subprocess
import sys
import tempfile

TOOL_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if TOOL_DIR not in sys.path:
    sys.path.insert(0, TOOL_DIR)

SCRIPT = os.path.join(TOOL_DIR, "ionhop-plot")

# A field strength inside each class: no signal, S0 ... S9+ (dB above 1 uV/m).
DB_OF_CLASS = [-60, -30, -13, -7, -1, 5, 11, 17, 23, 29, 35, 50]


def runTool(*arguments, env=None):
    """ionhop-plot run as a user runs it, its output captured."""
    return subprocess.run([SCRIPT, *arguments], capture_output=True, text=True, timeout=300,
                          env=env)


class TemporaryDirectoryCase:
    """Mixin: self.path(name) is a file in a directory removed after the test."""

    def setUp(self):
        super().setUp()
        self._directory = tempfile.TemporaryDirectory(prefix="ionhop-plot-test-")
        self.addCleanup(self._directory.cleanup)

    def path(self, name):
        return os.path.join(self._directory.name, name)

    def write(self, name, content):
        mode = "wb" if isinstance(content, bytes) else "w"
        with open(self.path(name), mode) as stream:
            stream.write(content)
        return self.path(name)


def circuitObject(txName="Paris", rxName="Rome", month=3, year=2024, ssn=100.0, lat1=48.85,
                  long1=2.35, lat2=41.9, long2=12.5, powerW=1000.0, gainDbi=0.0, percent=50,
                  inDb=False, freqsMhz=(7.05, 14.1), output="Normal", rows=1, cols=1,
                  txAntenna=None):
    """The "circuit" member of ionhop's JSON for these values (txAntenna: its
    "txAntenna" member, left out when None, as a map file's JSON may)."""
    extra = {} if txAntenna is None else {"txAntenna": txAntenna}
    return {**extra, "txName": txName, "rxName": rxName, "month": month, "year": year,
            "site1": {"latDeg": lat1, "longDeg": long1}, "site2": {"latDeg": lat2, "longDeg": long2},
            "ssn": ssn, "flux": 150.0, "powerW": powerW, "gainDbi": gainDbi, "percent": percent,
            "minAngleDeg": 3.0, "signalUnits": "dB" if inDb else "S", "output": output,
            "grid": {"rows": rows, "cols": cols}, "frequenciesMhz": list(freqsMhz)}


def predictionDocument(rowsOf, freqsMhz=(7.05, 14.1), **circuit):
    """A point-to-point prediction whose path "short" / "long" has, for hours
    1..24, the rows (luf, muf, fot, dbAtMuf, [db per user frequency])."""
    paths = []
    for name in ("short", "long"):
        hours = []
        for hour, (luf, muf, fot, dbAtMuf, dbs) in enumerate(rowsOf[name], start=1):
            hours.append({
                "utcHour": hour, "lufMhz": luf, "mufMhz": muf, "fotMhz": fot,
                "upperLimitMhz": muf * 1.1,
                "atMuf": {"fieldStrengthDb": dbAtMuf, "mode": "1F", "elevationDeg": 7.0},
                "frequencies": [{"freqMhz": f, "fieldStrengthDb": db, "mode": "2F",
                                 "elevationDeg": 12.0} for f, db in zip(freqsMhz, dbs)]})
        paths.append({"path": name, "distanceKm": 1100.0, "azimuth1Deg": 140.0,
                      "azimuth2Deg": 320.0, "hours": hours})
    return {"circuit": circuitObject(freqsMhz=freqsMhz, **circuit),
            "coefficients": {"file": "zormuf2.dat", "sha256": "0" * 64}, "paths": paths}


def gridCentres(rows, cols):
    """Row latitudes north to south and column longitudes west to east."""
    return ([90.0 - (i + 0.5) * 180.0 / rows for i in range(rows)],
            [-180.0 + (j + 0.5) * 360.0 / cols for j in range(cols)])


def coverageDocument(rows, cols, freqCount, classOf, **circuit):
    """A map run whose grid point (row i, column j) has, on path p (0 short),
    hour h (1..24) and user frequency n (1..freqCount), a field strength in
    the class classOf(i, j, p, h, n) (0 no signal, 1 S0, ..., 11 S9+)."""
    freqs = [7.05 * (n + 1) for n in range(freqCount)]
    rowLat, colLong = gridCentres(rows, cols)
    points = []
    for i in range(rows):
        for j in range(cols):
            field = [DB_OF_CLASS[classOf(i, j, p, h, n)]
                     for p in range(2) for h in range(1, 25) for n in range(1, freqCount + 1)]
            points.append([[10.0] * 48, [8.5] * 48, [3.0] * 48, field])
    return {"format": "ionhop-coverage-json-1",
            "circuit": circuitObject(freqsMhz=freqs, output="Map", rows=rows, cols=cols, **circuit),
            "coefficients": {"file": "zormuf2.dat", "sha256": "0" * 64},
            "grid": {"rows": rows, "cols": cols, "rowLatDeg": rowLat, "colLongDeg": colLong},
            "frequenciesMhz": freqs, "paths": ["short", "long"], "hours": 24,
            "pointArrays": ["mufMhz", "fotMhz", "lufMhz", "fieldStrengthDb"], "points": points}


def writeJson(case, name, document):
    return case.write(name, json.dumps(document))
