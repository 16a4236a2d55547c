"""What the pictures are made from: ionhop's JSON documents.

`ionhop --format json` writes one JSON document per run: for a point-to-point
circuit the hourly figures of both paths, for a map run the grid and the field
strength of every grid point.  Both carry the circuit as ionhop read and
completed it, so a picture always shows the circuit that made its data.  The
tool reads such a document from a file, or runs ionhop on a circuit file to
make one.
"""

import dataclasses
import json
import os
import shutil
import subprocess
import tempfile

import numpy

from ionhop_plot.errors import InputError
from ionhop_plot.inputfile import readInputBytes
from ionhop_plot import colourscale, library, reliabilityscale, snrscale, sunits

HOURS_PER_DAY = 24
PATH_NAMES = ("short", "long")
PATH_INDEX = {name: k for k, name in enumerate(PATH_NAMES)}
# What a map can show of each grid cell: its signal in S-units, or the SNR
# or the reliability of the circuit with the point as receiver.
LAYERS = ("signal", "snr", "reliability")


@dataclasses.dataclass
class CircuitInfo:
    """The circuit of a document, as the titles and markers need it."""

    txName: str
    rxName: str
    month: int
    year: int
    sunspotNumber: float
    solarFlux: float
    lat1: float
    long1: float
    lat2: float
    long2: float
    powerW: float
    gainDbi: float
    percentOfTime: int
    inDb: bool
    userFreqMhz: list
    # The reception settings of the JSON's "circuit.reception" (mode, required
    # SNR, bandwidth, noise), None when it has none.
    reception: dict = None
    # The JSON's "circuit.txAntenna" (type, heightM, ground, beamDeg), None
    # when it has none (an isotropic antenna of [Gain] dBi).
    txAntenna: dict = None


@dataclasses.dataclass
class PathHours:
    """One path of a point-to-point prediction, hour by hour (UTC hours 1..24)."""

    path: str  # "short" or "long"
    hours: list
    lufMhz: list
    mufMhz: list
    fotMhz: list
    signalAtMuf: list  # dB above 1 uV/m per hour
    signals: list      # one list per user frequency, dB per hour


@dataclasses.dataclass
class Prediction:
    circuit: CircuitInfo
    paths: dict  # PathHours by path name


@dataclasses.dataclass
class Coverage:
    """A map run: the classes of one layer (the S-units of the signal, see
    sunits, or the reliability, see reliabilityscale) at every grid point, of
    shape (rows, columns, 2 paths, 24 hours, user frequencies); rows north to
    south, columns west to east."""

    circuit: CircuitInfo
    rowLatDeg: numpy.ndarray
    colLongDeg: numpy.ndarray
    classes: numpy.ndarray
    scale: colourscale.ColourScale  # the classes' colours and legend
    layer: str = "signal"           # one of LAYERS

    @property
    def gridLatCount(self):
        return self.classes.shape[0]

    @property
    def gridLongCount(self):
        return self.classes.shape[1]

    @property
    def userFreqCount(self):
        return self.classes.shape[4]

    def grid(self, hour, userFreq, path):
        """Classes of all grid cells for an hour 1 to 24, a user frequency 1 to
        userFreqCount and the path "short" or "long"."""
        return self.classes[:, :, PATH_INDEX[path], hour - 1, userFreq - 1]


class _Document:
    """Reads fields of a JSON document, naming the missing or wrong one."""

    def __init__(self, where):
        self.where = where

    def get(self, obj, key, kind, path):
        if not isinstance(obj, dict) or key not in obj:
            raise InputError("%s: the JSON has no %s; is it ionhop's --format json output?"
                             % (self.where, path + "." + key if path else key))
        value = obj[key]
        if kind is float and isinstance(value, int) and not isinstance(value, bool):
            value = float(value)
        if not isinstance(value, kind):
            raise InputError("%s: %s is %s, expected %s" % (
                self.where, path + "." + key if path else key, json.dumps(value)[:40], kind.__name__))
        return value


def _circuitInfo(doc, document):
    c = doc.get(document, "circuit", dict, "")
    site1 = doc.get(c, "site1", dict, "circuit")
    site2 = doc.get(c, "site2", dict, "circuit")
    freqs = doc.get(c, "frequenciesMhz", list, "circuit")
    return CircuitInfo(
        txName=doc.get(c, "txName", str, "circuit"),
        rxName=doc.get(c, "rxName", str, "circuit"),
        month=doc.get(c, "month", int, "circuit"),
        year=doc.get(c, "year", int, "circuit"),
        sunspotNumber=doc.get(c, "ssn", float, "circuit"),
        solarFlux=doc.get(c, "flux", float, "circuit"),
        lat1=doc.get(site1, "latDeg", float, "circuit.site1"),
        long1=doc.get(site1, "longDeg", float, "circuit.site1"),
        lat2=doc.get(site2, "latDeg", float, "circuit.site2"),
        long2=doc.get(site2, "longDeg", float, "circuit.site2"),
        powerW=doc.get(c, "powerW", float, "circuit"),
        gainDbi=doc.get(c, "gainDbi", float, "circuit"),
        percentOfTime=doc.get(c, "percent", int, "circuit"),
        inDb=doc.get(c, "signalUnits", str, "circuit") == "dB",
        userFreqMhz=[float(f) for f in freqs],
        reception=c.get("reception"),
        txAntenna=c.get("txAntenna"))


def _pathsOf(doc, document):
    """(where in the JSON, path name, its 24 hours) of each entry of "paths"."""
    for k, entry in enumerate(doc.get(document, "paths", list, "")):
        at = "paths[%d]" % k
        name = doc.get(entry, "path", str, at)
        hours = doc.get(entry, "hours", list, at)
        if name not in PATH_INDEX or len(hours) != HOURS_PER_DAY:
            raise InputError("%s: %s is path %r with %d hours; expected the short and the long "
                             "path with %d hours each" % (doc.where, at, name, len(hours),
                                                          HOURS_PER_DAY))
        yield at, name, hours


def _checkBothPaths(paths, where):
    for name in PATH_NAMES:
        if name not in paths:
            raise InputError("%s: no %s path in the JSON; is it a point-to-point prediction "
                             "(not a map run)?" % (where, name))


def parsePrediction(document, where):
    doc = _Document(where)
    circuit = _circuitInfo(doc, document)
    paths = {}
    for at, name, hours in _pathsOf(doc, document):
        rows = PathHours(name, [], [], [], [], [], [[] for _ in circuit.userFreqMhz])
        for h, hour in enumerate(hours):
            hat = "%s.hours[%d]" % (at, h)
            rows.hours.append(doc.get(hour, "utcHour", int, hat))
            rows.lufMhz.append(doc.get(hour, "lufMhz", float, hat))
            rows.mufMhz.append(doc.get(hour, "mufMhz", float, hat))
            rows.fotMhz.append(doc.get(hour, "fotMhz", float, hat))
            atMuf = doc.get(hour, "atMuf", dict, hat)
            rows.signalAtMuf.append(doc.get(atMuf, "fieldStrengthDb", int, hat + ".atMuf"))
            cells = doc.get(hour, "frequencies", list, hat)
            if len(cells) != len(circuit.userFreqMhz):
                raise InputError("%s: %s has %d frequencies; the circuit has %d"
                                 % (where, hat, len(cells), len(circuit.userFreqMhz)))
            for n, cell in enumerate(cells):
                rows.signals[n].append(doc.get(cell, "fieldStrengthDb", int, "%s.frequencies[%d]" % (hat, n)))
        paths[name] = rows
    _checkBothPaths(paths, where)
    return Prediction(circuit, paths)


@dataclasses.dataclass
class ReliabilityHours:
    """One path's reliabilities (0..1) hour by hour (UTC hours 1..24): at each
    user frequency, at the FOT and at the MUF, and the best frequency of each
    hour (among the user frequencies and the FOT) with its reliability."""

    path: str  # "short" or "long"
    hours: list
    fotMhz: list
    atFreqs: list        # one list per user frequency, reliability per hour
    atFot: list
    atMuf: list
    bestFreqMhz: list    # None where the prediction names none
    bestReliability: list


@dataclasses.dataclass
class ReliabilityPrediction:
    circuit: CircuitInfo
    paths: dict  # ReliabilityHours by path name


def parseReliability(document, where):
    """The reliabilities of a point-to-point prediction's JSON (computed with
    the circuit's reception, "circuit.reception")."""
    doc = _Document(where)
    circuit = _circuitInfo(doc, document)
    doc.get(document["circuit"], "reception", dict, "circuit")
    paths = {}
    for at, name, hours in _pathsOf(doc, document):
        rows = ReliabilityHours(name, [], [], [[] for _ in circuit.userFreqMhz], [], [], [], [])
        for h, hour in enumerate(hours):
            hat = "%s.hours[%d]" % (at, h)
            rows.hours.append(doc.get(hour, "utcHour", int, hat))
            rows.fotMhz.append(doc.get(hour, "fotMhz", float, hat))
            rows.atFot.append(doc.get(doc.get(hour, "atFot", dict, hat), "reliability", float,
                                      hat + ".atFot"))
            rows.atMuf.append(doc.get(doc.get(hour, "atMuf", dict, hat), "reliability", float,
                                      hat + ".atMuf"))
            best = hour.get("bestFreqMhz")
            rows.bestFreqMhz.append(None if best is None else
                                    doc.get(hour, "bestFreqMhz", float, hat))
            rows.bestReliability.append(None if best is None else
                                        doc.get(hour, "bestReliability", float, hat))
            cells = doc.get(hour, "frequencies", list, hat)
            if len(cells) != len(circuit.userFreqMhz):
                raise InputError("%s: %s has %d frequencies; the circuit has %d"
                                 % (where, hat, len(cells), len(circuit.userFreqMhz)))
            for n, cell in enumerate(cells):
                rows.atFreqs[n].append(doc.get(cell, "reliability", float,
                                               "%s.frequencies[%d]" % (hat, n)))
        paths[name] = rows
    _checkBothPaths(paths, where)
    return ReliabilityPrediction(circuit, paths)


# The arrays of each grid point in a map run's JSON, in this order.
POINT_ARRAYS = ["mufMhz", "fotMhz", "lufMhz", "fieldStrengthDb"]
FIELD_ARRAY = POINT_ARRAYS.index("fieldStrengthDb")


def parseCoverage(document, where):
    """A map run: "grid" gives the rows and columns, "points" one entry per grid
    point in sweep order, each the arrays POINT_ARRAYS, the field strengths
    indexed [(path x 24 + hour - 1) x frequencies + frequency]."""
    doc = _Document(where)
    circuit = _circuitInfo(doc, document)
    grid = doc.get(document, "grid", dict, "")
    rowLat = numpy.asarray(doc.get(grid, "rowLatDeg", list, "grid"), dtype=float)
    colLong = numpy.asarray(doc.get(grid, "colLongDeg", list, "grid"), dtype=float)
    arrays = doc.get(document, "pointArrays", list, "")
    if arrays != POINT_ARRAYS:
        raise InputError("%s: pointArrays is %s; this tool reads %s" % (where, arrays, POINT_ARRAYS))
    points = doc.get(document, "points", list, "")
    freqCount = len(circuit.userFreqMhz)
    if freqCount == 0 or not points:
        raise InputError("%s: the map run has no user frequency or no grid point; nothing to plot"
                         % where)
    perPoint = len(PATH_NAMES) * HOURS_PER_DAY * freqCount
    if len(points) != len(rowLat) * len(colLong) or any(
            not isinstance(p, list) or len(p) != len(POINT_ARRAYS) or len(p[FIELD_ARRAY]) != perPoint
            for p in points):
        raise InputError("%s: points do not match the grid: %d points for %d x %d, each with "
                         "%d field strengths (2 paths x 24 hours x %d frequencies)"
                         % (where, len(points), len(rowLat), len(colLong), perPoint, freqCount))
    field = numpy.array([p[FIELD_ARRAY] for p in points], dtype=numpy.int32)
    classes = sunits.classOfDb(field).reshape(len(rowLat), len(colLong), len(PATH_NAMES),
                                              HOURS_PER_DAY, freqCount)
    return Coverage(circuit, rowLat, colLong, classes, sunits.colourScale())


def receptionCoverage(circuitPath, layer, coefficients=None, progress=None):
    """The SNR (layer "snr") or the reliability ("reliability") of every grid
    point of the map-mode circuit file at circuitPath, swept by ionhop's
    Python module with the circuit's reception settings (coverage(...,
    reception=True)), as a Coverage of that layer's classes."""
    ionhop = library.ionhopModule()
    try:
        circuit = ionhop.read_circuit(circuitPath)
        table = ionhop.load_coefficients(coefficientPathOf(coefficients))
    except (OSError, ValueError) as error:
        raise InputError("ionhop refused %s: %s" % (circuitPath, error)) from None
    if not circuit.map_mode:
        raise InputError("%s: [Output] is %r: a map of the %s is made from a map-mode circuit "
                         "([Output] Map, with [Nb-Lat] and [Nb-Long])"
                         % (circuitPath, circuit.output, layer))
    if not circuit.frequencies:
        raise InputError("%s: the circuit has no user frequency; nothing to plot" % circuitPath)
    sweep = ionhop.coverage(circuit, table, circuit.nb_lat, circuit.nb_long, reception=True,
                            progress=progress)
    info = _circuitInfo(_Document(circuitPath), {"circuit": json.loads(circuit.to_json())})
    values, classOf, scale = {
        "snr": (sweep.snr_db, snrscale.classOfSnr, snrscale.colourScale),
        "reliability": (sweep.reliability, reliabilityscale.classOfReliability,
                        reliabilityscale.colourScale)}[layer]
    # (2 paths, 24 hours, frequencies, rows, columns) to (rows, columns, paths, hours, frequencies)
    classes = classOf(numpy.transpose(values, (3, 4, 0, 1, 2)))
    return Coverage(info, numpy.asarray(sweep.lat_deg), numpy.asarray(sweep.long_deg), classes,
                    scale(), layer)


def reliabilityCoverage(circuitPath, coefficients=None, progress=None):
    """receptionCoverage of the reliability."""
    return receptionCoverage(circuitPath, "reliability", coefficients, progress)


def loadDocument(path):
    """The JSON document in the file at path."""
    raw = readInputBytes(path, "JSON")
    try:
        return json.loads(raw)
    except ValueError as error:
        raise InputError("%s: not ionhop's JSON (%s)" % (path, error)) from None


# Installed, the tool lies in share/ionhop/plot/ with its package, bin/ionhop-plot
# is a link to it beside bin/ionhop, and the coefficient file is
# share/ionhop/zormuf2.dat: the tool finds both from where it is, so that a
# moved installation works.
LAUNCHER_FOLDER = None  # the folder of the ionhop-plot that was run, links not followed
SHARE_FOLDER = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
COEFFICIENT_FILE_NAME = "zormuf2.dat"


def ionhopProgram():
    """The ionhop program to run: $IONHOP_BINARY, else the ionhop beside the
    ionhop-plot that was run (bin/ of its installation), else ionhop on the PATH."""
    program = os.environ.get("IONHOP_BINARY")
    beside = [os.path.join(folder, "ionhop") for folder in
              (LAUNCHER_FOLDER, os.path.join(SHARE_FOLDER, os.pardir, os.pardir, "bin")) if folder]
    for candidate in beside:
        if not program and os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            program = os.path.normpath(candidate)
    program = program or shutil.which("ionhop")
    if not program:
        raise InputError("cannot find the ionhop program to run: put it on the PATH or set "
                         "IONHOP_BINARY")
    return program


def coefficientFileFor(coefficients):
    """The coefficient file to name to ionhop: the one given; else none, where
    ionhop finds one itself ($IONHOP_COEFFICIENTS, zormuf2.dat in the working
    folder); else the one installed with the tool, share/ionhop/zormuf2.dat."""
    if coefficients or os.environ.get("IONHOP_COEFFICIENTS") or \
            os.path.exists(COEFFICIENT_FILE_NAME):
        return coefficients
    shipped = os.path.join(SHARE_FOLDER, COEFFICIENT_FILE_NAME)
    return shipped if os.path.isfile(shipped) else None


def coefficientPathOf(coefficients):
    """The coefficient file for ionhop's Python module, found as ionhop finds
    it: the one given, $IONHOP_COEFFICIENTS, zormuf2.dat in the working
    folder; else None, the module's own shipped file."""
    return (coefficients or os.environ.get("IONHOP_COEFFICIENTS") or
            (COEFFICIENT_FILE_NAME if os.path.exists(COEFFICIENT_FILE_NAME) else None))


def runIonhop(circuitPath, coefficients=None):
    """The JSON document that ionhop writes for the circuit file at circuitPath."""
    command = [ionhopProgram(), "--quiet", "--format", "json"]
    coefficients = coefficientFileFor(coefficients)
    if coefficients:
        command += ["--coefficients", coefficients]
    with tempfile.TemporaryDirectory(prefix="ionhop-plot-") as directory:
        out = os.path.join(directory, "run.json")
        try:
            result = subprocess.run(command + [circuitPath, out], capture_output=True)
        except OSError as error:
            raise InputError("cannot run ionhop '%s': %s" % (command[0], error.strerror)) from None
        if result.returncode != 0:
            message = result.stderr.decode("utf-8", "replace").strip().splitlines()
            raise InputError("ionhop refused %s: %s" % (circuitPath, message[-1] if message else
                                                         "exit status %d" % result.returncode))
        return loadDocument(out)


def documentOf(path, coefficients=None):
    """A JSON file as it is, or a circuit file run through ionhop."""
    with open(path, "rb") as stream:
        start = stream.read(64).lstrip()
    if start.startswith(b"{"):
        return loadDocument(path)
    return runIonhop(path, coefficients)
