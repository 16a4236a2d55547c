"""What a user checks on a map: its size, the colour of each grid cell against
the cell's character, the legend, the title and where site 1 is."""

import collections
import io
import unittest

import matplotlib.image
import numpy

from tests import support
from ionhop_plot import sunits
from ionhop_plot.circuit import parseCircuit
from ionhop_plot.mapfile import cellCentreLatDeg, cellCentreLongDeg, parseMapFile
from ionhop_plot.worldmap import contactSheetFigure, mapFigure

LAT_COUNT, LONG_COUNT, FREQ_COUNT = 4, 8, 2


def codedCharacter(i, j, p, h, n):
    """Every class shows up in each hour's grid, shifted by hour, path and frequency."""
    return support.MAP_CHARACTERS[(i * LONG_COUNT + j + h + 5 * p + 3 * n) % 12]


# The circuit and map file that every test draws.
CIRCUIT = parseCircuit(support.circuitText(gridLatCount=LAT_COUNT, gridLongCount=LONG_COUNT))
MAP_FILE = parseMapFile(support.mapBytes(LAT_COUNT, LONG_COUNT, FREQ_COUNT, codedCharacter),
                        "test.map")


def legendHandles(legend):
    # Named legend_handles from matplotlib 3.7 on.
    return getattr(legend, "legend_handles", None) or legend.legendHandles


def renderedPixels(figure):
    png = io.BytesIO()
    figure.savefig(png, format="png")
    png.seek(0)
    return matplotlib.image.imread(png, format="png")


def dominantColour(pixels, ax, longDeg, latDeg, halfWidth):
    """The most frequent colour in a small square around a point of the map,
    so that a coastline crossing the cell centre does not decide it."""
    x, y = ax.transData.transform((longDeg, latDeg))
    row, column = int(round(pixels.shape[0] - y)), int(round(x))
    patch = pixels[row - halfWidth:row + halfWidth + 1, column - halfWidth:column + halfWidth + 1, :3]
    counts = collections.Counter(tuple(numpy.round(p * 255).astype(int)) for p in patch.reshape(-1, 3))
    return counts.most_common(1)[0][0]


def expectedColour(cellClass):
    return tuple(int(round(c * 255)) for c in sunits.classColours()[cellClass][:3])


# The renderer may round a colour channel to the neighbouring 8-bit value.
CHANNEL_TOLERANCE = 1


class ColourAssertions:
    def assertCellColour(self, pixels, ax, cell, character, halfWidth):
        """Grid cell (row, column) of a drawn panel has the colour of its character."""
        i, j = cell
        found = dominantColour(pixels, ax, cellCentreLongDeg(MAP_FILE, j),
                               cellCentreLatDeg(MAP_FILE, i), halfWidth)
        expected = expectedColour(support.MAP_CHARACTERS.index(character))
        self.assertTrue(all(abs(f - e) <= CHANNEL_TOLERANCE for f, e in zip(found, expected)),
                        "colour %s, expected %s" % (found, expected))


class MapFigureTest(ColourAssertions, unittest.TestCase):
    def test_every_cell_has_the_colour_of_its_character(self):
        for hour, freq, path in [(14, 2, "long"), (1, 1, "short"), (24, 2, "short")]:
            figure = mapFigure(CIRCUIT, MAP_FILE, hour, freq, path)
            pixels = renderedPixels(figure)
            self.assertEqual(pixels.shape[:2], (525, 1040))  # 10.4 x 5.25 in at 100 dpi
            ax = figure.axes[0]
            p = ("short", "long").index(path)
            for i in range(LAT_COUNT):
                for j in range(LONG_COUNT):
                    character = codedCharacter(i, j, p, hour, freq)
                    with self.subTest(hour=hour, freq=freq, path=path, cell=(i, j), character=character):
                        self.assertCellColour(pixels, ax, (i, j), character, halfWidth=6)

    def test_legend_names_every_class_and_site_1(self):
        figure = mapFigure(CIRCUIT, MAP_FILE, 14, 2, "long")
        legend = figure.axes[0].get_legend()
        self.assertEqual([t.get_text() for t in legend.get_texts()],
                         ["no signal", "S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8",
                          "S9", "S9+", "site 1: Paris"])
        swatches = [tuple(h.get_facecolor()) for h in legendHandles(legend)[:12]]
        self.assertEqual(swatches, [tuple(c) for c in sunits.classColours()])

    def test_classes_are_told_apart(self):
        # No signal must stand apart from every S-unit colour, and the S-units
        # must be in order of lightness (a sequential scale).
        colours = numpy.array(sunits.classColours())[:, :3]
        distances = numpy.linalg.norm(colours[:, None, :] - colours[None, :, :], axis=2)
        self.assertGreater(distances[0, 1:].min(), 0.3)
        self.assertGreater(distances[numpy.triu_indices(12, 1)].min(), 0.05)
        luminance = colours[1:] @ numpy.array([0.2126, 0.7152, 0.0722])
        self.assertTrue(numpy.all(numpy.diff(luminance) > 0))

    def test_title_names_circuit_hour_frequency_and_path(self):
        title = mapFigure(CIRCUIT, MAP_FILE, 14, 2, "long").axes[0].get_title()
        for fragment in ("Paris", "March 2024", "SSN 100", "14:00 UTC", "14.1 MHz", "long path"):
            self.assertIn(fragment, title)

    def test_site_1_is_marked_at_its_place(self):
        ax = mapFigure(CIRCUIT, MAP_FILE, 14, 2, "long").axes[0]
        sites = [line for line in ax.get_lines() if line.get_label().startswith("site 1")]
        self.assertEqual(len(sites), 1)
        self.assertEqual((list(sites[0].get_xdata()), list(sites[0].get_ydata())), ([2.35], [48.85]))

    def test_coastlines_are_drawn_over_the_cells(self):
        ax = mapFigure(CIRCUIT, MAP_FILE, 14, 2, "long").axes[0]
        coast = ax.collections[0]
        self.assertGreater(len(coast.get_segments()), 500)
        self.assertGreater(coast.get_zorder(), ax.images[0].get_zorder())


class ContactSheetTest(ColourAssertions, unittest.TestCase):
    def test_one_panel_per_hour_in_order(self):
        reported = []
        figure = contactSheetFigure(CIRCUIT, MAP_FILE, 1, "short", progress=reported.append)
        # Progress follows the rendering, where the time is spent.
        self.assertEqual(reported, [])
        panels = [ax for ax in figure.axes if ax.images]
        self.assertEqual([ax.get_title() for ax in panels], ["%02d:00 UTC" % h for h in range(1, 25)])
        pixels = renderedPixels(figure)
        self.assertEqual(reported, list(range(1, 25)))
        self.assertEqual(pixels.shape[:2], (1520, 1600))
        for hour in (1, 7, 24):
            ax = panels[hour - 1]
            for i, j in [(0, 0), (1, 5), (3, 7), (2, 2)]:
                character = codedCharacter(i, j, 0, hour, 1)
                with self.subTest(hour=hour, cell=(i, j)):
                    self.assertCellColour(pixels, ax, (i, j), character, halfWidth=3)
        legendTexts = [t.get_text() for t in figure.legends[0].get_texts()]
        self.assertEqual(legendTexts[0], "no signal")
        self.assertEqual(legendTexts[-2:], ["S9+", "site 1: Paris"])
        titles = [text.get_text() for text in figure.texts]
        self.assertTrue(any("7.05 MHz, short path" in title for title in titles), titles)


if __name__ == "__main__":
    unittest.main()
