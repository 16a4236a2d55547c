"""The antenna command: the cuts of a prediction's typed antennas drawn,
refused without one."""

import unittest

import matplotlib.image

from ionhop_plot.antennaplot import gainAt, scaleTopDbi
from tests import support
from tests.support import runTool as run
from tests.test_chart import FREQS, ROWS


def withAntennas(document):
    """The document with a dipole at site 1: a cut rising 1 dB a degree from the floor."""
    cut = [min(-30.0 + e, 8.0) for e in range(91)]
    document["circuit"]["txAntenna"] = {"type": "dipole", "heightM": 10.0, "ground": "average",
                                        "beamDeg": None}
    document["circuit"]["rxAntenna"] = {"type": "isotropic", "heightM": None, "ground": None,
                                        "beamDeg": None}
    for path in document["paths"]:
        path["antennaCuts"] = {"tx": {"offBeamDeg": 0.0, "gainsDbi": [cut for _ in FREQS]},
                               "rx": None}
    return document


class AntennaPlotTest(support.TemporaryDirectoryCase, unittest.TestCase):
    def test_scale_and_gain_between_degrees(self):
        for gains, top in (([-30, 7.05], 10.0), ([-30, -4], 0.0), ([5, 0], 5.0)):
            self.assertEqual(scaleTopDbi(gains), top, gains)
        cut = [float(e) for e in range(91)]
        for e, g in ((12.5, 12.5), (0.0, 0.0), (-3.0, 0.0), (90.0, 90.0)):
            self.assertEqual(gainAt(cut, e), g)

    def test_draws_the_typed_antennas(self):
        document = withAntennas(support.predictionDocument(ROWS, FREQS))
        source = support.writeJson(self, "antennas.json", document)
        out = self.path("antennas.png")
        result = run("antenna", source, out, "--hour", "9", "--freq", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertGreater(matplotlib.image.imread(out).shape[1], 400)

    def test_refused_without_an_antenna(self):
        source = support.writeJson(self, "plain.json", support.predictionDocument(ROWS, FREQS))
        result = run("antenna", source, self.path("none.png"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no antenna other than the isotrope", result.stderr)


if __name__ == "__main__":
    unittest.main()
