"""The command as a user runs it: pictures written, progress shown, and bad
input refused with one line on standard error and a non-zero exit."""

import os
import unittest

import matplotlib.image

from tests import reportdata, support
from tests.support import runTool as run


class CommandTest(support.TemporaryDirectoryCase, unittest.TestCase):
    def setUp(self):
        super().setUp()
        self.circuit = self.write("run.cir", support.circuitText(gridLatCount=3, gridLongCount=6,
                                                                 freqsMhz=(7.05, 14.1, 21.2)))
        self.map = self.write("run.map", support.mapBytes(3, 6, 3, lambda i, j, p, h, n:
                                                          support.MAP_CHARACTERS[(i + j + h) % 12]))

    def assertRefused(self, result, *fragments):
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        for fragment in fragments:
            self.assertIn(fragment, lines[0])

    def test_map_of_one_hour(self):
        out = self.path("one.png")
        result = run("map", self.circuit, self.map, out, "--hour", "5", "--freq", "3", "--path", "long")
        self.assertEqual((result.returncode, result.stderr, result.stdout), (0, "", ""))
        self.assertEqual(matplotlib.image.imread(out).shape[:2], (525, 1040))

    def test_contact_sheet_reports_progress(self):
        out = self.path("sheet.png")
        result = run("map", self.circuit, self.map, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        for hour in (1, 12, 24):
            self.assertIn("hour %2d of 24 drawn" % hour, result.stderr)
        self.assertTrue(result.stderr.endswith("\n"), result.stderr)
        self.assertEqual(matplotlib.image.imread(out).shape[:2], (1520, 1600))

    def test_report_chart(self):
        report = self.write("run.txt", reportdata.text(inDb=True))
        out = self.path("chart.png")
        result = run("report", report, out)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(matplotlib.image.imread(out).shape[:2], (950, 1400))

    def test_refusals(self):
        other = self.write("other.cir", support.circuitText(gridLatCount=4, gridLongCount=6,
                                                            freqsMhz=(7.05, 14.1, 21.2)))
        fewer = self.write("fewer.cir", support.circuitText(gridLatCount=3, gridLongCount=6,
                                                            freqsMhz=(7.05, 14.1)))
        with open(self.map, "rb") as stream:
            short = self.write("short.map", stream.read()[:-5])
        out = self.path("never.png")
        cases = [
            (("map", other, self.map, out), ("other.cir", "[Nb-Lat]", "4", "3")),
            (("map", fewer, self.map, out), ("fewer.cir", "[FreqNN]", "2", "3")),
            (("map", self.circuit, short, out), ("short.map", "2587 characters", "2592")),
            (("map", self.circuit, self.map, out, "--hour", "0"), ("--hour 0", "1 to 24")),
            (("map", self.circuit, self.map, out, "--freq", "4"), ("--freq 4", "1 to 3")),
            (("map", self.path("missing.cir"), self.map, out),
             ("cannot read circuit file", "missing.cir")),
            (("map", self.circuit, self.path("missing.map"), out),
             ("cannot read map file", "missing.map")),
            (("report", self.path("missing.txt"), out), ("cannot read report", "missing.txt")),
            (("report", self.map, out), ("run.map", "no field-strength section")),
        ]
        for arguments, fragments in cases:
            with self.subTest(arguments=arguments[-3:]):
                self.assertRefused(run(*arguments), *fragments)
        self.assertFalse(os.path.exists(out))

    def test_failed_run_keeps_an_existing_picture(self):
        # A picture already on disk survives a refused input and an output
        # that cannot be written, and no partial file is left behind.
        earlier = self.write("earlier.png", b"an earlier picture")
        other = self.write("other.cir", support.circuitText(gridLatCount=4, gridLongCount=6,
                                                            freqsMhz=(7.05, 14.1, 21.2)))
        self.assertRefused(run("map", other, self.map, earlier, "--hour", "3"), "[Nb-Lat]")
        self.assertRefused(run("map", self.circuit, self.map, self.path(""), "--hour", "3"),
                           "cannot write")
        with open(earlier, "rb") as stream:
            self.assertEqual(stream.read(), b"an earlier picture")
        self.assertEqual(sorted(os.listdir(self.path(""))),
                         ["earlier.png", "other.cir", "run.cir", "run.map"])

    def test_help(self):
        # (command line, what its help must name)
        cases = [
            (("--help",), ("map CIRCUIT MAPFILE OUT.png", "--hour H", "--freq N",
                           "--path short|long", "report REPORTFILE OUT.png")),
            (("map", "--help"), ("CIRCUIT", "MAPFILE", "OUT.png", "--hour H", "--freq N",
                                 "--path", "contact sheet")),
            (("report", "--help"), ("REPORTFILE", "OUT.png", "MUF, FOT and LUF")),
        ]
        for arguments, fragments in cases:
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                for fragment in fragments:
                    self.assertIn(fragment, result.stdout)

    def test_script_uses_debians_python(self):
        with open(support.SCRIPT) as stream:
            self.assertEqual(stream.readline().strip(), "#!/usr/bin/python3")
        self.assertTrue(os.access(support.SCRIPT, os.X_OK))


if __name__ == "__main__":
    unittest.main()
