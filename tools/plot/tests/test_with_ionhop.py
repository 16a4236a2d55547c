"""ionhop-plot on ionhop's own output: a map and reports of the same circuit
must tell the same signal, cell by cell, and both must draw."""

import os
import shutil
import subprocess
import unittest

import matplotlib.image

from tests import support
from ionhop_plot.circuit import readCircuit
from ionhop_plot.mapfile import cellCentreLatDeg, cellCentreLongDeg, readMapFile
from ionhop_plot.report import readReport

LAT_COUNT, LONG_COUNT = 6, 12
# A 0 MHz slot below the highest frequency stays in use: three user frequencies.
FREQS = "[Freq01] 7.1\n[Freq02] 0\n[Freq03] 14.2\n"
CIRCUIT = """Test circuit for the plotting tool.
[Month] 6
[Year] 2026
[SSN] 100
[TXName] London
[RXName] Grid
[Lat1] 51.50
[Long1] -0.12
[Power] 1000
[Gain] 2
[Percent] 50
[MinAngle] 3
[S-Signal] Y
"""
MAP_CIRCUIT = (CIRCUIT + FREQS
               + "[Output] Map\n[Nb-Lat] %d\n[Nb-Long] %d\n" % (LAT_COUNT, LONG_COUNT))
# Grid cells whose centres are also given to ionhop as site 2 of a report.
CELLS = [(1, 6), (3, 2), (5, 11), (0, 0)]


def ionhopBinary():
    binary = os.environ.get("IONHOP_BINARY")
    if not binary:
        raise unittest.SkipTest("IONHOP_BINARY is not set; run through ctest")
    return binary


class WithIonhopTest(support.TemporaryDirectoryCase, unittest.TestCase):
    def setUp(self):
        super().setUp()
        self.binary = ionhopBinary()
        self.assertTrue(os.access(self.binary, os.X_OK), self.binary)
        fixture = os.path.join(os.environ["IONHOP_SOURCE_DIR"], "tests", "fixtures",
                               "zormuf2-test.dat")
        shutil.copy(fixture, self.path("zormuf2.dat"))

    def ionhop(self, circuitName, circuitText, outName):
        self.write(circuitName, circuitText)
        result = subprocess.run([self.binary, circuitName, outName], cwd=self.path(""),
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.path(outName)

    def test_map_cells_agree_with_reports_at_their_centres(self):
        mapPath = self.ionhop("map.cir", MAP_CIRCUIT, "map.out")
        mapFile = readMapFile(mapPath)
        self.assertEqual(readCircuit(self.path("map.cir")).userFreqCount, mapFile.userFreqCount)
        self.assertEqual(mapFile.userFreqCount, 3)
        # The comparison means something only if the map holds signals of several levels.
        self.assertGreater(len(set(mapFile.classes[:, :, 0].flat)), 4)
        for i, j in CELLS:
            lat, lon = cellCentreLatDeg(mapFile, i), cellCentreLongDeg(mapFile, j)
            reportPath = self.ionhop("point.cir", CIRCUIT + FREQS + "[Lat2] %r\n[Long2] %r\n" % (lat, lon),
                                     "point.txt")
            paths = readReport(reportPath)
            for path in ("short", "long"):
                report = paths[path.capitalize()]
                for hour in range(1, 25):
                    for n in range(1, 4):
                        signal = report.signals[n - 1][hour - 1]
                        expectedClass = 0 if signal is None else int(signal) + 1
                        with self.subTest(cell=(i, j), path=path, hour=hour, freq=n):
                            self.assertEqual(mapFile.grid(hour, n, path)[i, j], expectedClass)

    def test_both_pictures_draw(self):
        mapPath = self.ionhop("map.cir", MAP_CIRCUIT, "map.out")
        reportPath = self.ionhop("point.cir", CIRCUIT + FREQS + "[Lat2] 40.71\n[Long2] -74.01\n",
                                 "point.txt")
        for command, inputs, size in [
                ("map", (self.path("map.cir"), mapPath), (525, 1040)),
                ("report", (reportPath,), (950, 1400))]:
            out = self.path(command + ".png")
            options = ("--hour", "12", "--freq", "3") if command == "map" else ()
            with self.subTest(command=command):
                result = support.runTool(command, *inputs, out, *options)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(matplotlib.image.imread(out).shape[:2], size)


if __name__ == "__main__":
    unittest.main()
