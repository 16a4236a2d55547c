"""The command as a user runs it: pictures written, progress shown, and bad
input refused with one line on standard error and a non-zero exit."""

import contextlib
import io
import json
import os
import unittest
from unittest import mock

import matplotlib.image

from ionhop_plot import cli
from tests import support
from tests.support import runTool as run
from tests.test_chart import FREQS, ROWS


class CommandTest(support.TemporaryDirectoryCase, unittest.TestCase):
    def setUp(self):
        super().setUp()
        self.map = support.writeJson(self, "run.json", support.coverageDocument(
            3, 6, 3, lambda i, j, p, h, n: (i + j + h) % 12))
        self.prediction = support.writeJson(self, "prediction.json",
                                            support.predictionDocument(ROWS, FREQS))

    def assertRefused(self, result, *fragments):
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        for fragment in fragments:
            self.assertIn(fragment, lines[0])

    def test_map_of_one_hour_on_both_projections(self):
        # (projection, picture size)
        for projection, size in (("equirectangular", (560, 1160)), ("azimuthal", (760, 1040))):
            out = self.path("%s.png" % projection)
            result = run("map", self.map, out, "--hour", "5", "--freq", "3", "--path", "long",
                         "--projection", projection)
            with self.subTest(projection=projection):
                self.assertEqual((result.returncode, result.stderr, result.stdout), (0, "", ""))
                self.assertEqual(matplotlib.image.imread(out).shape[:2], size)

    def test_contact_sheet_reports_progress(self):
        out = self.path("sheet.png")
        result = run("map", self.map, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        for hour in (1, 12, 24):
            self.assertIn("hour %2d of 24 drawn" % hour, result.stderr)
        self.assertTrue(result.stderr.endswith("\n"), result.stderr)
        self.assertEqual(matplotlib.image.imread(out).shape[:2], (1600, 1600))

    def test_report_chart(self):
        out = self.path("chart.png")
        result = run("report", self.prediction, out)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(matplotlib.image.imread(out).shape[:2], (950, 1400))

    def test_refusals(self):
        document = support.coverageDocument(3, 6, 3, lambda *cell: 1)
        document["points"] = document["points"][:-1]
        short = support.writeJson(self, "short.json", document)
        noPaths = support.writeJson(self, "nopaths.json", {"circuit": {}})
        broken = self.write("broken.json", "{\"circuit\": ")
        out = self.path("never.png")
        env = dict(os.environ, IONHOP_BINARY=self.path("no-such-ionhop"), PATH="/nonexistent")
        circuit = self.write("c.txt", "[Month] 6\n")
        cases = [
            (("map", short, out), ("short.json", "17 points for 3 x 6", "144 field strengths")),
            (("map", self.map, out, "--hour", "0"), ("--hour 0", "1 to 24")),
            (("map", self.map, out, "--freq", "4"), ("--freq 4", "1 to 3")),
            (("map", self.prediction, out), ("prediction.json", "no grid")),
            (("report", self.map, out), ("run.json", "no paths")),
            (("report", noPaths, out), ("nopaths.json", "circuit.site1")),
            (("report", broken, out), ("broken.json", "not ionhop's JSON")),
            (("map", self.path("missing.json"), out), ("cannot read", "missing.json")),
        ]
        for arguments, fragments in cases:
            with self.subTest(arguments=arguments):
                self.assertRefused(run(*arguments), *fragments)
        with self.subTest("no ionhop to run"):
            result = run("report", circuit, out, env=env)
            self.assertRefused(result, "no-such-ionhop")
        self.assertFalse(os.path.exists(out))

    def test_failed_run_keeps_an_existing_picture(self):
        # A picture already on disk survives a refused input and an output
        # that cannot be written, and no partial file is left behind.
        earlier = self.write("earlier.png", b"an earlier picture")
        self.assertRefused(run("map", self.map, earlier, "--hour", "30"), "--hour 30")
        self.assertRefused(run("map", self.map, self.path(""), "--hour", "3"), "cannot write")
        with open(earlier, "rb") as stream:
            self.assertEqual(stream.read(), b"an earlier picture")
        self.assertEqual(sorted(os.listdir(self.path(""))),
                         ["earlier.png", "prediction.json", "run.json"])

    def test_no_exception_leaves_main(self):
        # A fault past the input checks (here a MemoryError and a bug's
        # TypeError raised by the chart) ends the run with one line and status
        # 1, Ctrl-C with status 130; never a traceback.
        for raised, status in [(MemoryError(), 1), (TypeError("bad operand"), 1),
                               (KeyboardInterrupt(), 130)]:
            stderr = io.StringIO()
            with mock.patch.object(cli, "runReport", side_effect=raised), \
                    contextlib.redirect_stderr(stderr):
                self.assertEqual(cli.main(["report", self.prediction, self.path("x.png")]),
                                 status)
            self.assertEqual(len(stderr.getvalue().splitlines()), 1, stderr.getvalue())
            self.assertTrue(stderr.getvalue().startswith("ionhop-plot: "))
            self.assertNotIn("Traceback", stderr.getvalue())

    def test_help(self):
        # (command line, what its help must name)
        cases = [
            (("--help",), ("map INPUT OUT.png", "--hour H", "--freq N", "--path short|long",
                           "--projection", "report INPUT OUT.png", "ionhop --format json")),
            (("map", "--help"), ("INPUT", "OUT.png", "--hour H", "--freq N", "--path",
                                 "azimuthal", "contact sheet", "--coefficients")),
            (("report", "--help"), ("INPUT", "OUT.png", "MUF, FOT and LUF")),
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
