"""Fixtures for the plotting tests: circuit files, map files and reports built
byte for byte in ionhop's formats."""

import os
import subprocess
import sys
import tempfile

TOOL_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if TOOL_DIR not in sys.path:
    sys.path.insert(0, TOOL_DIR)

SCRIPT = os.path.join(TOOL_DIR, "ionhop-plot")
MAP_CHARACTERS = " 0123456789+"


def runTool(*arguments):
    """ionhop-plot run as a user runs it, its output captured."""
    return subprocess.run([SCRIPT, *arguments], capture_output=True, text=True, timeout=300)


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


def circuitText(txName="Paris", rxName="Grid", month=3, year=2024, ssn=100, lat1=48.85,
                long1=2.35, gridLatCount=4, gridLongCount=8, freqsMhz=(7.05, 14.1)):
    lines = ["[Day]15", "[Month]%d" % month, "[Year]%d" % year, "[SSN]%s" % ssn,
             "[RXName]%s" % rxName, "[Lat1]%s" % lat1, "[Long1]%s" % long1,
             "[TXName]%s" % txName, "[Power]1000", "[Gain]0", "[Percent]50",
             "[MinAngle]3", "[S-Signal]Y", "[Output]Map",
             "[Nb-Lat]%d" % gridLatCount, "[Nb-Long]%d" % gridLongCount]
    lines += ["[Freq%02d]%s" % (n, f) for n, f in enumerate(freqsMhz, start=1)]
    return "\n".join(lines) + "\n"


def mapBytes(latCount, longCount, freqCount, characterOf):
    """A map file whose character for row i, column j, path p (0 short), hour h
    (1..24) and user frequency n (1..freqCount) is characterOf(i, j, p, h, n);
    the records follow the sweep: rows, columns, paths, hours, frequencies."""
    body = "".join(characterOf(i, j, p, h, n)
                   for i in range(latCount) for j in range(longCount) for p in range(2)
                   for h in range(1, 25) for n in range(1, freqCount + 1))
    return b"ionhop %d %d %d\n" % (latCount, longCount, freqCount) + body.encode("ascii")


def sUnitChar(db):
    """The S-unit scale: a blank below -40 dB, then one S-unit per 6 dB."""
    for limit, character in ((-40, " "), (-16, "0"), (-10, "1"), (-4, "2"), (2, "3"), (8, "4"),
                             (14, "5"), (20, "6"), (26, "7"), (32, "8"), (38, "9")):
        if db < limit:
            return character
    return "+"


def reportedSignal(db, inDb):
    """The figure a report gives for a signal of db: None below -40 dB (printed
    "..."), else the dB, or the S-unit 0 to 9 and 10 for S9+."""
    if db < -40:
        return None
    return db if inDb else MAP_CHARACTERS.index(sUnitChar(db)) - 1


MONTH_TEXT = "JAN.FEB.MAR.APR.MAY JUNEJULYAUG.SEP.OCT.NOV.DEC."


def _signalCell(db, inDb):
    if db < -40:
        return "  ..."
    if inDb:
        return "%5d" % db
    return "   " + sUnitChar(db) + " "


def _circuitHeader(c, pathName):
    text = "Circuit : %-24s - %-22s Date    : %s %d\n" % (
        c["txName"], c["rxName"], MONTH_TEXT[4 * (c["month"] - 1):4 * c["month"]], c["year"])
    text += "Location:  %5.2f" % abs(c["lat1"]) + ("N   " if c["lat1"] >= 0 else "S   ")
    text += "%6.2f" % abs(c["long1"]) + ("E   " if c["long1"] >= 0 else "W   ")
    text += "        %5.2f" % abs(c["lat2"]) + ("N   " if c["lat2"] >= 0 else "S   ")
    text += "%6.2f" % abs(c["long2"]) + ("E" if c["long2"] >= 0 else "W")
    text += "      SSN/Flux: %3.0f/%3.0f\n" % (c["ssn"], c["flux"])
    text += "Azimuth : %5.1f Deg.                 %5.1f Deg." % (45.0, 250.0)
    text += "             Power   :%6.0f W\n" % 1000.0
    text += "Distance: %5.0f km - %5.0f miles                     " % (5000.0, 5000.0 / 1.609)
    text += "       TX-Gain : %5.1f dBi\n" % 0.0
    text += "Min-Ang.:  %4.1f Deg.                         " % 3.0
    text += "               Path    : %s\n" % pathName
    return text


def reportText(circuit, paths, inDb):
    """A report with the given circuit header fields and, for each path name
    ("Short", "Long"), hourly rows of (luf, muf, fot, dbAtMuf, [db per user
    frequency]) for hours 1..24."""
    text = "Ionhop v0.3\nbased on original program from\nthe monthly ionospheric maps\n"
    for pathName in ("Short", "Long"):
        rows = paths[pathName]
        for section in (0, 1):
            title = ("HF-Field Strength", "Modes and Elevation Angles")[section]
            text += "\n                    %s estimated by Ionhop\n\n" % title
            text += _circuitHeader(circuit, pathName)
            if section == 0:
                if inDb:
                    text += "\n           Field Strength in dB above 1 uV/m for %d" % circuit["percent"]
                else:
                    text += "\n                 Field Strength in S-Units for %d" % circuit["percent"]
                text += " percent of Time\n\n"
                text += "UTC LUF  MUF--Sig  FOT  "
            else:
                text += "\n                      Modes and Elevation Angles\n\n"
                text += "UTC LUF  MUF--MODE  FOT  "
            text += "".join("%5.1f " % f for f in circuit["freqsMhz"])
            text += "\n\n"
            for hour, (luf, muf, fot, dbAtMuf, dbs) in enumerate(rows, start=1):
                text += "%2d %4.1f %4.1f" % (hour, luf, muf)
                if section == 0:
                    text += _signalCell(dbAtMuf, inDb)
                    text += " %4.1f " % fot
                    text += "".join("%6s" % _signalCell(db, inDb) for db in dbs)
                else:
                    text += "  1F07"
                    text += " %4.1f " % fot
                    text += "".join("%6s" % ("  ...." if db < -40 else "  2F12") for db in dbs)
                text += "\n"
            text += "\n"
            if section == 0 or pathName == "Short":
                text += "\f"
    return text
