"""The reliability pictures must show the library's figures: the chart's
cells their reliability in whole per cent and in its colour, the best
frequency of each hour framed at its own cell; the map's cells the
reliability of the point as receiver (as a point-to-point prediction gives
it), with a legend that covers 0 to 100 %; bad input refused in one line."""

import copy
import json
import os
import shutil
import unittest

import numpy

from tests import support
from tests.test_chart import ROWS
from tests.test_worldmap import (ColourAssertions, dominantColour, legendHandles,
                                 renderedPixels, shownColour)
from ionhop_plot import library, reliabilityscale, snrscale
from ionhop_plot.errors import InputError
from ionhop_plot.reliabilitychart import BEST_GID, bestCells, reliabilityFigure, rowsOf
from ionhop_plot.sources import parseReliability, receptionCoverage, reliabilityCoverage
from ionhop_plot.worldmap import contactSheetFigure, mapFigure

# Given out of order, with an unused 0 MHz slot: the rows go up from 7.05 MHz.
FREQS = (14.1, 0.0, 7.05)
# Chart rows from the bottom: 7.05, 14.1, FOT, MUF.
ROW_7, ROW_14, ROW_FOT, ROW_MUF = range(4)
RECEPTION = {"noise": "rural", "manMadeNoiseAt3MhzDbwHz": -150.0, "mode": "FT8",
             "requiredSnrDbHz": 15.0, "bandwidthHz": 2500.0, "requiredReliability": 0.9,
             "addedRxGainDb": 0.0, "reliabilityMethod": "P.533 basic circuit reliability"}


def reliabilityAt(path, hour, source):
    """A reliability 0..1 for each path, hour and row, different in each cell
    and crossing every class; the MUF's and FOT's from their own formulas."""
    offset = {"14.1": 0, "0": 1, "7.05": 2, "FOT": 3, "MUF": 4}[source]
    return ((hour * 13 + offset * 29 + (50 if path == "long" else 0)) % 101) / 100.0


def reliabilityDocument(best=None):
    """A prediction of FREQS with the reliabilities of reliabilityAt; best(path,
    hour) gives (bestFreqMhz, bestReliability), by default the first user
    frequency at 0.5."""
    document = support.predictionDocument(ROWS, FREQS)
    document["circuit"]["reception"] = dict(RECEPTION)
    for entry in document["paths"]:
        for hour in entry["hours"]:
            h, name = hour["utcHour"], entry["path"]
            for cell in hour["frequencies"]:
                cell["reliability"] = reliabilityAt(name, h, "%g" % cell["freqMhz"])
            hour["atMuf"]["reliability"] = reliabilityAt(name, h, "MUF")
            hour["atFot"] = {"reliability": reliabilityAt(name, h, "FOT")}
            hour["bestFreqMhz"], hour["bestReliability"] = (best or (lambda p, h: (14.1, 0.5)))(
                name, h)
    return document


def panels(figure):
    return [ax for ax in figure.axes if ax.get_title().endswith("(FOT row: its MHz below)")]


def cellTexts(ax):
    """The figure written in each cell, by (hour, row)."""
    return {(round(t.get_position()[0]), round(t.get_position()[1])): t.get_text().split("\n")[0]
            for t in ax.texts}


def framedCells(ax):
    """(hour, row) of the framed cells."""
    return sorted((round(p.get_x() + 0.5), round(p.get_y() + 0.5)) for p in ax.patches
                  if p.get_gid() == BEST_GID)


class ReliabilityChartTest(ColourAssertions, unittest.TestCase):
    def test_every_cell_shows_its_reliability_in_whole_per_cent_and_its_colour(self):
        prediction = parseReliability(reliabilityDocument(), "t.json")
        figure = reliabilityFigure(prediction)
        sources = ["7.05", "14.1", "FOT", "MUF"]
        for ax, path in zip(panels(figure), ("short", "long")):
            self.assertEqual([t.get_text() for t in ax.get_yticklabels()],
                             ["7.05 MHz", "14.1 MHz", "FOT", "MUF"])
            texts = cellTexts(ax)
            shown = ax.images[0].get_array()
            pixels = renderedPixels(figure)
            for hour in range(1, 25):
                for row, source in enumerate(sources):
                    percent = round(100 * reliabilityAt(path, hour, source))
                    with self.subTest(path=path, hour=hour, row=source):
                        self.assertEqual(texts[(hour, row)], "%d" % percent)
                        self.assertEqual(shown[row, hour - 1], min(percent // 10, 9))
                        # Drawn where its row is named, clear of its figure.
                        if hour % 5 == 0:
                            self.assertColour(dominantColour(pixels, ax, hour, row + 0.35, 3),
                                              shownColour(min(percent // 10, 9),
                                                          reliabilityscale.colourScale()))

    def test_the_best_frequency_of_each_hour_is_framed_at_its_cell(self):
        # (what the prediction names as best at an hour, the row framed or None)
        cases = [((7.05, 0.8), ROW_7), ((14.1, 0.3), ROW_14), ("fot", ROW_FOT),
                 ((14.1, 0.0), None), ((None, None), None), ((7.05, 0.004), ROW_7)]
        fotOf = {(p["path"], h["utcHour"]): h["fotMhz"]
                 for p in support.predictionDocument(ROWS, FREQS)["paths"] for h in p["hours"]}

        def best(path, hour):
            given = cases[hour % len(cases)][0]
            return (fotOf[(path, hour)], 0.6) if given == "fot" else given

        figure = reliabilityFigure(parseReliability(reliabilityDocument(best), "t.json"))
        for ax, path in zip(panels(figure), ("short", "long")):
            expected = sorted((hour, cases[hour % len(cases)][1]) for hour in range(1, 25)
                              if cases[hour % len(cases)][1] is not None)
            with self.subTest(path=path):
                self.assertEqual(framedCells(ax), expected)
                self.assertEqual(len(expected), 16)

    def test_a_best_frequency_that_is_no_row_is_refused(self):
        prediction = parseReliability(reliabilityDocument(lambda p, h: (10.1, 0.7)), "t.json")
        with self.assertRaises(InputError) as refusal:
            bestCells(prediction.paths["short"], prediction.circuit, rowsOf(prediction.circuit))
        self.assertIn("best frequency 10.1 MHz is neither a user frequency nor the hour's FOT",
                      str(refusal.exception))

    def test_the_legend_runs_from_0_to_100_per_cent_in_steps_of_ten(self):
        figure = reliabilityFigure(parseReliability(reliabilityDocument(), "t.json"))
        bar = [ax for ax in figure.axes if ax.get_ylabel() == reliabilityscale.LEGEND_TITLE]
        self.assertEqual(len(bar), 1)
        self.assertEqual([t.get_text() for t in bar[0].get_yticklabels()],
                         ["%d %%" % p for p in range(0, 101, 10)])
        self.assertIn("FT8 (15 dB-Hz in 2500 Hz), rural noise, required reliability 90 %",
                      figure._suptitle.get_text())

    def test_a_prediction_without_reliability_is_refused_naming_what_is_missing(self):
        # (what is taken out of the document, the key named)
        for remove, named in [(lambda d: d["circuit"].pop("reception"), "circuit.reception"),
                              (lambda d: d["paths"][1]["hours"][3].pop("atFot"),
                               "paths[1].hours[3].atFot"),
                              (lambda d: d["paths"][0]["hours"][0]["frequencies"][2].pop(
                                  "reliability"), "paths[0].hours[0].frequencies[2].reliability")]:
            document = copy.deepcopy(reliabilityDocument())
            remove(document)
            with self.subTest(named=named), self.assertRaises(InputError) as refusal:
                parseReliability(document, "old.json")
            self.assertIn("old.json: the JSON has no %s" % named, str(refusal.exception))


class ReliabilityScaleTest(unittest.TestCase):
    def test_classes_follow_the_whole_per_cent_shown(self):
        # (reliability 0..1, per cent shown, class)
        for reliability, percent, cellClass in [(0.0, 0, 0), (0.094, 9, 0), (0.095, 10, 1),
                                                (0.5, 50, 5), (0.8949, 89, 8), (0.895, 90, 9),
                                                (1.0, 100, 9)]:
            with self.subTest(reliability=reliability):
                self.assertEqual(int(reliabilityscale.percentOf(reliability)), percent)
                self.assertEqual(int(reliabilityscale.classOfReliability(reliability)), cellClass)

    def test_a_more_reliable_cell_looks_darker(self):
        colours = numpy.array(reliabilityscale.classColours())
        luminance = colours[:, :3] @ numpy.array([0.2126, 0.7152, 0.0722])
        self.assertTrue(numpy.all(numpy.diff(luminance) < -0.02), luminance)
        self.assertLess(luminance[0], 0.95)  # 0 to 9 % still stands apart from the paper


ROWS_MAP, COLS_MAP = 6, 12
MAP_CIRCUIT = """Reliability map test.
[Month] 6
[Year] 2026
[SSN] 100
[TXName] London
[Lat1] 51.50
[Long1] -0.12
[Power] 1000
[Percent] 50
[Mode] CW
[Noise] quiet-rural
[Freq01] 7.1
[Freq02] 14.2
[Output] Map
[Nb-Lat] %d
[Nb-Long] %d
""" % (ROWS_MAP, COLS_MAP)
# (row, column) of cells also predicted point to point.
CELLS = [(1, 5), (2, 0), (3, 7), (4, 11)]


class ReliabilityMapTest(support.TemporaryDirectoryCase, ColourAssertions, unittest.TestCase):
    def setUp(self):
        super().setUp()
        fixture = os.path.join(os.environ["IONHOP_SOURCE_DIR"], "tests", "fixtures",
                               "zormuf2-test.dat")
        self.coefficients = self.path("zormuf2.dat")
        shutil.copy(fixture, self.coefficients)
        self.circuit = self.write("map.cir", MAP_CIRCUIT)

    def test_each_cell_is_the_snr_or_reliability_of_the_point_as_receiver(self):
        ionhop = library.ionhopModule()
        table = ionhop.load_coefficients(self.coefficients)
        keys = ionhop.read_circuit(self.circuit).keys()
        # (layer, the prediction's array of it, its classes)
        for layer, values, classOf in [
                ("reliability", "reliability", reliabilityscale.classOfReliability),
                ("snr", "snr_db", snrscale.classOfSnr)]:
            coverage = receptionCoverage(self.circuit, layer, self.coefficients)
            self.assertEqual(coverage.classes.shape, (ROWS_MAP, COLS_MAP, 2, 24, 2))
            # The comparison means something only if the map holds several classes.
            self.assertGreater(len(set(coverage.classes[:, :, 0].flat)), 4)
            for i, j in CELLS:
                keys.update(output="Normal", lat2=coverage.rowLatDeg[i],
                            long2=coverage.colLongDeg[j])
                prediction = ionhop.predict(ionhop.Circuit(**keys), table)
                # [path, hour - 1, n] of the prediction (0 the MUF, n user frequency n)
                # against [path, hour - 1, n - 1] of the cell.
                expected = classOf(getattr(prediction, values)[:, :, 1:])
                with self.subTest(layer=layer, cell=(i, j)):
                    numpy.testing.assert_array_equal(coverage.classes[i, j], expected)

    def test_the_snr_scale_runs_in_steps_of_10_db(self):
        # (SNR in dB-Hz, class): the page's classes.
        for snr, cellClass in [(-120.0, 0), (-0.01, 0), (0.0, 1), (9.99, 1), (10.0, 2),
                               (45.0, 5), (79.9, 8), (80.0, 9), (140.0, 9)]:
            with self.subTest(snr=snr):
                self.assertEqual(int(snrscale.classOfSnr(snr)), cellClass)
        self.assertEqual(snrscale.colourScale().labels,
                         ("below 0 dB-Hz", "0 to 9 dB-Hz", "10 to 19 dB-Hz", "20 to 29 dB-Hz",
                          "30 to 39 dB-Hz", "40 to 49 dB-Hz", "50 to 59 dB-Hz", "60 to 69 dB-Hz",
                          "70 to 79 dB-Hz", "80 dB-Hz and up"))

    def test_cells_legend_and_title_of_a_reliability_map(self):
        coverage = reliabilityCoverage(self.circuit, self.coefficients)
        for hour, freq, path in [(12, 2, "short"), (21, 1, "long")]:
            figure = mapFigure(coverage, hour, freq, path)
            ax = figure.axes[0]
            self.assertCellsShowTheirClass(figure, ax, coverage, hour, freq, path,
                                           "equirectangular", halfWidth=6)
        legend = ax.get_legend()
        self.assertEqual(legend.get_title().get_text(), "reliability, % of days")
        texts = [t.get_text() for t in legend.get_texts()]
        self.assertEqual(texts[:10], ["0 to 9 %", "10 to 19 %", "20 to 29 %", "30 to 39 %",
                                      "40 to 49 %", "50 to 59 %", "60 to 69 %", "70 to 79 %",
                                      "80 to 89 %", "90 to 100 %"])
        swatches = [tuple(h.get_facecolor()) for h in legendHandles(legend)[:10]]
        self.assertEqual(swatches, [tuple(c) for c in reliabilityscale.classColours()])
        self.assertIn("21:00 UTC, 7.1 MHz, long path\nreliability for CW (", ax.get_title())
        self.assertIn("quiet-rural noise", ax.get_title())
        sheet = contactSheetFigure(coverage, 1, "short")
        self.assertEqual(sheet.legends[0].get_title().get_text(), "reliability, % of days")

    def test_the_command_draws_it_and_refuses_what_holds_no_reliability(self):
        for layer in ("reliability", "snr"):
            out = self.path(layer + ".png")
            result = support.runTool("map", self.circuit, out, "--layer", layer, "--hour",
                                     "12", "--coefficients", self.coefficients)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("100 % of 72 points swept", result.stderr)
            self.assertTrue(os.path.getsize(out) > 0)
        document = self.write("map.json", json.dumps(support.coverageDocument(2, 4, 1,
                                                                              lambda *c: 3)))
        point = self.write("point.cir", MAP_CIRCUIT.replace("[Output] Map", "[Output] Normal"))
        # (input, options, what the one line of refusal says)
        for given, options, said in [
                (document, (), "map.json: --layer reliability: a map run's JSON holds no "
                               "reliability; give the map run's circuit file instead"),
                (point, (), "point.cir: [Output] is 'Normal': a map of the reliability is made "
                            "from a map-mode circuit"),
                (self.circuit, ("--hour", "25"), "--hour 25: the UTC hours of a map are 1 to 24"),
                (self.circuit, ("--freq", "3"), "--freq 3: the circuit has user frequencies 1 "
                                                "to 2 (7.1, 14.2 MHz)"),
                (self.write("bad.cir", MAP_CIRCUIT.replace("[Mode] CW", "[Mode] CB")),
                 (), "[Mode] CB")]:
            with self.subTest(said=said):
                result = support.runTool("map", given, self.path("never.png"), "--layer",
                                         "reliability", "--coefficients", self.coefficients,
                                         *options)
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.strip().splitlines()
                self.assertIn(said, lines[-1])
                self.assertFalse(os.path.exists(self.path("never.png")))


if __name__ == "__main__":
    unittest.main()
