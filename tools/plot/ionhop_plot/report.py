"""ionhop's circuit report, read back into numbers.

After a three-line banner the report holds, for the short and then the long
path, a field-strength section and a modes section, separated by form feeds.
Each section repeats the circuit header (names, date, sites, SSN/flux, path);
the field-strength section then gives, for UTC hours 1 to 24, the LUF, the MUF,
the signal at the MUF, the FOT and the signal at each user frequency, in dB
above 1 uV/m or in S-units.  A cell of "..." is no signal.
"""

import dataclasses
import re

from ionhop_plot.errors import InputError
from ionhop_plot.inputfile import readInputBytes

HOURS_PER_DAY = 24
FIELD_STRENGTH_TITLE = "HF-Field Strength estimated by"
NO_SIGNAL_CELL = "..."
# S-unit cells: "0" to "9", and "+" for S9+, shown one step above S9.
S9_PLUS = 10
PATH_NAMES = ("Short", "Long")

_CIRCUIT_LINE = re.compile(r"^Circuit : (.*) Date    : (.*?) ?(-?\d+)\s*$")
_SSN_FLUX = re.compile(r"SSN/Flux:\s*(-?[\d.]+)/\s*(-?[\d.]+)")
_PATH_LINE = re.compile(r"Path    : (\S+)")
_DB_HEADING = re.compile(r"Field Strength in dB above 1 uV/m for\s*(-?\d+) percent of Time")
_S_UNIT_HEADING = re.compile(r"Field Strength in S-Units for\s*(-?\d+) percent of Time")
_COLUMN_HEADING = "UTC LUF  MUF--Sig  FOT"

# Circuit line: "%-24s - %-22s", the transmitter name padded to 24 characters.
_TX_NAME_CHARS = 24
_NAME_SEPARATOR = " - "


@dataclasses.dataclass
class PathReport:
    """The field-strength section of one path."""

    path: str  # "Short" or "Long"
    txName: str
    rxName: str
    monthText: str  # as printed: "JAN.", "MAY", "JUNE"...
    year: int
    sunspotNumber: float
    solarFlux: float
    percentOfTime: int
    inDb: bool  # signals in dB above 1 uV/m, else S-units (S9+ = 10)
    freqsMhz: list
    hours: list
    lufMhz: list
    mufMhz: list
    fotMhz: list
    signalAtMuf: list  # one per hour; None is no signal
    signals: list  # one list per user frequency, one value per hour; None is no signal


def readReport(path):
    text = readInputBytes(path, "report").decode("utf-8", errors="replace")
    return parseReport(text, path)


def parseReport(text, where):
    """The field-strength sections of a report, by path name ("Short", "Long")."""
    paths = {}
    for section in text.split("\f"):
        if FIELD_STRENGTH_TITLE in section:
            report = _parseFieldSection(section.split("\n"), where)
            paths[report.path] = report
    for name in PATH_NAMES:
        if name not in paths:
            raise InputError("%s: no field-strength section of the %s path; is this an "
                             "ionhop report (not a map file)?" % (where, name.lower()))
    return paths


def _splitNames(names):
    if names[_TX_NAME_CHARS:_TX_NAME_CHARS + len(_NAME_SEPARATOR)] == _NAME_SEPARATOR:
        cut = _TX_NAME_CHARS
    else:
        cut = names.find(_NAME_SEPARATOR)
        if cut < 0:
            return names.strip(), ""
    return names[:cut].rstrip(), names[cut + len(_NAME_SEPARATOR):].rstrip()


def _find(lines, pattern, what, where):
    for line in lines:
        match = pattern.search(line)
        if match:
            return match
    raise InputError("%s: field-strength section without %s" % (where, what))


def _signal(cell, inDb, where, line):
    if cell == NO_SIGNAL_CELL:
        return None
    try:
        if inDb:
            return float(int(cell))
        if cell == "+":
            return float(S9_PLUS)
        if len(cell) == 1 and cell.isdigit():
            return float(cell)
    except ValueError:
        pass
    raise InputError("%s: signal cell %r in row %r is no %s" % (
        where, cell, line, "dB value or '...'" if inDb else "S-unit (0 to 9, + or ...)"))


def _parseFieldSection(lines, where):
    circuit = _find(lines, _CIRCUIT_LINE, "the 'Circuit :' line", where)
    txName, rxName = _splitNames(circuit.group(1))
    ssnFlux = _find(lines, _SSN_FLUX, "the 'SSN/Flux:' figures", where)
    path = _find(lines, _PATH_LINE, "the 'Path    :' line", where).group(1)
    if path not in PATH_NAMES:
        raise InputError("%s: path %r; a report has the paths Short and Long" % (where, path))
    inDb = any(_DB_HEADING.search(line) for line in lines)
    heading = _DB_HEADING if inDb else _S_UNIT_HEADING
    percent = int(_find(lines, heading, "the 'Field Strength in' heading", where).group(1))

    columns = [k for k, line in enumerate(lines) if line.startswith(_COLUMN_HEADING)]
    if not columns:
        raise InputError("%s: field-strength section without the column heading %r"
                         % (where, _COLUMN_HEADING))
    headingLine = lines[columns[0]]
    try:
        freqsMhz = [float(f) for f in headingLine[len(_COLUMN_HEADING):].split()]
    except ValueError:
        raise InputError("%s: column heading %r has a frequency that is no number"
                         % (where, headingLine)) from None

    rows = [line for line in lines[columns[0] + 1:] if line.strip()][:HOURS_PER_DAY]
    hours, lufMhz, mufMhz, fotMhz, signalAtMuf = [], [], [], [], []
    signals = [[] for _ in freqsMhz]
    for expectedHour, line in enumerate(rows, start=1):
        cells = line.split()
        if len(cells) != 5 + len(freqsMhz):
            raise InputError("%s: %s path, row %r has %d cells; expected UTC, LUF, MUF, "
                             "signal, FOT and %d frequencies"
                             % (where, path.lower(), line, len(cells), len(freqsMhz)))
        try:
            hour, luf, muf, fot = int(cells[0]), float(cells[1]), float(cells[2]), float(cells[4])
        except ValueError:
            raise InputError("%s: %s path, row %r: UTC, LUF, MUF or FOT is no number"
                             % (where, path.lower(), line)) from None
        if hour != expectedHour:
            raise InputError("%s: %s path, row %r is hour %d; expected hour %d"
                             % (where, path.lower(), line, hour, expectedHour))
        hours.append(hour)
        lufMhz.append(luf)
        mufMhz.append(muf)
        fotMhz.append(fot)
        signalAtMuf.append(_signal(cells[3], inDb, where, line))
        for n, cell in enumerate(cells[5:]):
            signals[n].append(_signal(cell, inDb, where, line))
    if len(hours) != HOURS_PER_DAY:
        raise InputError("%s: %s path has %d hourly rows; expected %d"
                         % (where, path.lower(), len(hours), HOURS_PER_DAY))
    return PathReport(path=path, txName=txName, rxName=rxName,
                      monthText=circuit.group(2).strip(), year=int(circuit.group(3)),
                      sunspotNumber=float(ssnFlux.group(1)), solarFlux=float(ssnFlux.group(2)),
                      percentOfTime=percent, inDb=inDb, freqsMhz=freqsMhz, hours=hours,
                      lufMhz=lufMhz, mufMhz=mufMhz, fotMhz=fotMhz, signalAtMuf=signalAtMuf,
                      signals=signals)
