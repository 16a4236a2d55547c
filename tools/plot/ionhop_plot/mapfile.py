"""ionhop's map file: a header line, then one S-unit character per grid point,
path, hour and user frequency.

Header: "ionhop LAT LONG NFREQ" and a newline, with the numbers of grid rows,
grid columns and user frequencies.  The character of grid row i (0 =
northernmost), column j (0 = westernmost), path p (0 = short, 1 = long), hour h
(1 to 24 UTC) and user frequency n (1 to NFREQ) stands at offset
(((i * LONG + j) * 2 + p) * 24 + (h - 1)) * NFREQ + (n - 1) after the header,
which is C order for an array of shape (LAT, LONG, 2, 24, NFREQ).
"""

import dataclasses
import re

import numpy

from ionhop_plot.errors import InputError
from ionhop_plot.inputfile import readInputBytes
from ionhop_plot.sunits import classesOfBytes

HOURS_PER_DAY = 24
PATH_COUNT = 2
PATH_INDEX = {"short": 0, "long": 1}

_HEADER = re.compile(rb"ionhop (\d+) (\d+) (\d+)\r?\n")


@dataclasses.dataclass
class MapFile:
    # S-unit classes (see sunits), shape (gridLatCount, gridLongCount, 2, 24, userFreqCount).
    classes: numpy.ndarray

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
        """Classes of all grid cells, rows north to south and columns west to
        east, for an hour 1 to 24, a user frequency 1 to userFreqCount and the
        path "short" or "long"."""
        return self.classes[:, :, PATH_INDEX[path], hour - 1, userFreq - 1]


def cellCentreLatDeg(mapFile, row):
    return 90.0 - (row + 0.5) * 180.0 / mapFile.gridLatCount


def cellCentreLongDeg(mapFile, column):
    return -180.0 + (column + 0.5) * 360.0 / mapFile.gridLongCount


def readMapFile(path):
    return parseMapFile(readInputBytes(path, "map file"), path)


def parseMapFile(raw, where):
    header = _HEADER.match(raw)
    if not header:
        firstLine = raw.split(b"\n", 1)[0][:60]
        raise InputError("%s: first line %r is no map header; expected "
                         "'ionhop LAT LONG NFREQ'" % (where, firstLine.decode("latin-1")))
    latCount, longCount, freqCount = (int(g) for g in header.groups())
    body = raw[header.end():]
    expected = latCount * longCount * PATH_COUNT * HOURS_PER_DAY * freqCount
    if len(body) != expected:
        raise InputError("%s: %d characters after the header, but 'ionhop %d %d %d' needs "
                         "%d x %d x %d x %d x %d = %d"
                         % (where, len(body), latCount, longCount, freqCount, latCount,
                            longCount, PATH_COUNT, HOURS_PER_DAY, freqCount, expected))
    if latCount == 0 or longCount == 0:
        raise InputError("%s: header 'ionhop %d %d %d' has an empty grid; nothing to plot"
                         % (where, latCount, longCount, freqCount))
    if freqCount == 0:
        raise InputError("%s: header 'ionhop %d %d 0' has no user frequency; nothing to plot"
                         % (where, latCount, longCount))
    characters = numpy.frombuffer(body, dtype=numpy.uint8)
    classes = classesOfBytes(characters, where).reshape(
        latCount, longCount, PATH_COUNT, HOURS_PER_DAY, freqCount)
    return MapFile(classes)


def checkCircuitMatchesMap(circuit, circuitPath, mapFile, mapPath):
    """Refuses a circuit that cannot be the one the map was computed from."""
    for key, circuitValue, mapValue, what in (
            ("[Nb-Lat]", circuit.gridLatCount, mapFile.gridLatCount, "grid rows"),
            ("[Nb-Long]", circuit.gridLongCount, mapFile.gridLongCount, "grid columns"),
            ("[FreqNN]", circuit.userFreqCount, mapFile.userFreqCount, "user frequencies")):
        if circuitValue != mapValue:
            raise InputError("circuit '%s' %s gives %d %s but map '%s' has %d: "
                             "not the circuit of this map"
                             % (circuitPath, key, circuitValue, what, mapPath, mapValue))
