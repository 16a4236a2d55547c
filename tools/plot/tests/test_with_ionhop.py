"""ionhop-plot on ionhop's own output: the map run's JSON agrees with the
map file and with point-to-point predictions at its cell centres, and the
tool draws both kinds of picture from a circuit file it runs through ionhop."""

import os
import shutil
import subprocess
import unittest

import matplotlib.image
import numpy

from tests import support
from ionhop_plot import library, sunits
from ionhop_plot.sources import loadDocument, parseCoverage, parsePrediction

ROWS, COLS = 6, 12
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
MAP_CIRCUIT = CIRCUIT + FREQS + "[Output] Map\n[Nb-Lat] %d\n[Nb-Long] %d\n" % (ROWS, COLS)
# Grid cells whose centres are also given to ionhop as site 2 of a prediction.
CELLS = [(1, 6), (3, 2), (5, 11), (0, 0)]
MAP_CHARACTERS = b" 0123456789+"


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

    def ionhop(self, circuitName, circuitText, outName, *options):
        self.write(circuitName, circuitText)
        result = subprocess.run([self.binary, *options, circuitName, outName], cwd=self.path(""),
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.path(outName)

    def test_map_json_agrees_with_the_map_file_and_with_predictions(self):
        coverage = parseCoverage(loadDocument(self.ionhop("map.cir", MAP_CIRCUIT, "map.json",
                                                          "--format", "json")), "map.json")
        self.assertEqual(coverage.classes.shape, (ROWS, COLS, 2, 24, 3))
        # The comparison means something only if the map holds signals of several levels.
        self.assertGreater(len(set(coverage.classes[:, :, 0].flat)), 4)
        with open(self.ionhop("map.cir", MAP_CIRCUIT, "map.out"), "rb") as stream:
            body = stream.read().split(b"\n", 1)[1]
        mapClasses = numpy.array([MAP_CHARACTERS.index(b) for b in body]).reshape(ROWS, COLS, 2, 24, 3)
        numpy.testing.assert_array_equal(coverage.classes, mapClasses)
        for i, j in CELLS:
            point = CIRCUIT + FREQS + "[Lat2] %r\n[Long2] %r\n" % (coverage.rowLatDeg[i],
                                                                   coverage.colLongDeg[j])
            prediction = parsePrediction(loadDocument(self.ionhop(
                "point.cir", point, "point.json", "--format", "json")), "point.json")
            for p, path in enumerate(("short", "long")):
                signals = numpy.array(prediction.paths[path].signals).T  # hours x frequencies
                with self.subTest(cell=(i, j), path=path):
                    numpy.testing.assert_array_equal(coverage.classes[i, j, p],
                                                     sunits.classOfDb(signals))

    def test_the_tools_s_units_are_the_map_files(self):
        # The tool holds no scale of its own: its classes of a sweep's field
        # strengths (every whole dB the sweep gives, -60 to 60 added) are the
        # characters the library writes into the map file for them.
        ionhop = library.ionhopModule()
        circuit = ionhop.read_circuit(self.write("map.cir", MAP_CIRCUIT))
        sweep = ionhop.coverage(circuit, ionhop.load_coefficients(self.path("zormuf2.dat")),
                                ROWS, COLS, threads=1)
        body = sweep.map_file_bytes().split(b"\n", 1)[1]
        # (rows, columns, paths, hours, frequencies), as the map file runs
        field = numpy.transpose(sweep.field_strength_db, (3, 4, 0, 1, 2))
        numpy.testing.assert_array_equal(
            sunits.classOfDb(field).flatten(), [MAP_CHARACTERS.index(b) for b in body])
        # Each class's range in the legend holds the field strengths of its character.
        for db in range(-60, 61):
            cellClass = int(sunits.classOfDb(db))
            low, high = sunits.classRangeDb(cellClass)
            with self.subTest(db=db):
                self.assertTrue((low is None or low <= db) and (high is None or db <= high))
        self.assertEqual(sunits.classLabels(), ["no signal"] + ["S%c" % c for c in b"0123456789"]
                         + ["S9+"])

    def test_both_pictures_draw_from_circuit_files(self):
        mapCircuit = self.write("map.cir", MAP_CIRCUIT)
        pointCircuit = self.write("point.cir", CIRCUIT + FREQS + "[Lat2] 40.71\n[Long2] -74.01\n")
        env = dict(os.environ, IONHOP_BINARY=self.binary)
        coefficients = self.path("zormuf2.dat")
        for command, circuit, options, size in [
                ("map", mapCircuit, ("--hour", "12", "--freq", "3"), (560, 1160)),
                ("map", mapCircuit, ("--hour", "12", "--projection", "azimuthal"), (760, 1040)),
                ("report", pointCircuit, (), (950, 1400))]:
            out = self.path(command + ".png")
            with self.subTest(command=command, options=options):
                result = support.runTool(command, circuit, out, "--coefficients", coefficients,
                                         *options, env=env)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(matplotlib.image.imread(out).shape[:2], size)

    def test_a_refused_circuit_is_reported_with_ionhops_words(self):
        circuit = self.write("bad.cir", CIRCUIT.replace("[Month] 6", "[Month] 13"))
        result = support.runTool("report", circuit, self.path("never.png"), "--coefficients",
                                 self.path("zormuf2.dat"), env=dict(os.environ, IONHOP_BINARY=self.binary))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("[Month] 13", result.stderr)
        self.assertFalse(os.path.exists(self.path("never.png")))


if __name__ == "__main__":
    unittest.main()
