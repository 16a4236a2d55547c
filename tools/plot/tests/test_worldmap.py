"""What a user checks on a map: its size, the colour of each grid cell against
its S-unit on both projections, the legend with each S-unit's range, the title,
where site 1 is, and the night on the right side of the earth."""

import collections
import io
import unittest

import matplotlib.image
import numpy

from tests import support
from ionhop_plot import sun, sunits, worldmap
from ionhop_plot.sources import parseCoverage
from ionhop_plot.worldmap import contactSheetFigure, mapFigure, mapPointOf

ROWS, COLS, FREQS = 4, 8, 2


def codedClass(i, j, p, h, n):
    """Every class shows up in each hour's grid, shifted by hour, path and frequency."""
    return (i * COLS + j + h + 5 * p + 3 * n) % sunits.classCount()


COVERAGE = parseCoverage(support.coverageDocument(ROWS, COLS, FREQS, codedClass), "test.json")
# Every cell S5 (8 to 13 dB), for the night and grey line.
UNIFORM = parseCoverage(support.coverageDocument(2, 4, 1, lambda *cell: 6, month=6), "uniform.json")


def legendHandles(legend):
    # Named legend_handles from matplotlib 3.7 on.
    return getattr(legend, "legend_handles", None) or legend.legendHandles


def renderedPixels(figure):
    png = io.BytesIO()
    figure.savefig(png, format="png")
    png.seek(0)
    return matplotlib.image.imread(png, format="png")


COASTLINE_BLACK = (0, 0, 0)


def dominantColour(pixels, ax, x, y, halfWidth):
    """The most frequent colour in a small square around a point of the panel
    (data coordinates), so that a coastline crossing it does not decide it."""
    px, py = ax.transData.transform((x, y))
    row, column = int(round(pixels.shape[0] - py)), int(round(px))
    patch = pixels[row - halfWidth:row + halfWidth + 1, column - halfWidth:column + halfWidth + 1, :3]
    counts = collections.Counter(tuple(numpy.round(p * 255).astype(int)) for p in patch.reshape(-1, 3))
    # The coastlines are black: the cell's colour is the most frequent other one.
    counts.pop(COASTLINE_BLACK, None)
    return counts.most_common(1)[0][0] if counts else COASTLINE_BLACK


def shownColour(cellClass, scale=None):
    """The colour of a class of a scale (the S-units unless given) on white
    paper (no signal is not painted)."""
    rgba = numpy.array((scale or sunits.colourScale()).colours[cellClass])
    colour = rgba[:3] * rgba[3] + (1.0 - rgba[3])
    return tuple(int(round(c * 255)) for c in colour)


def inNight(ax, x, y):
    """Whether the panel's hatched night covers the point x, y (data coordinates)."""
    from matplotlib.path import Path
    night = [c for c in ax.collections if c.get_hatch() == worldmap.NIGHT_HATCH]
    assert night, "no night drawn"
    # The night's outlines and the holes of day in it: inside by the even-odd rule.
    rings = [ring for c in night for path in c.get_paths() for ring in path.to_polygons()]
    return sum(Path(ring).contains_point((x, y)) for ring in rings) % 2 == 1


# The renderer may round a colour channel to a neighbouring 8-bit value.
CHANNEL_TOLERANCE = 2
# Cells whose centre has the sun this far from the horizon are plainly day or
# night, clear of the grey line.
CLEAR_OF_GREY_LINE_DEG = 12.0


class ColourAssertions:
    def assertColour(self, found, expected, message=""):
        self.assertTrue(all(abs(f - e) <= CHANNEL_TOLERANCE for f, e in zip(found, expected)),
                        "colour %s, expected %s %s" % (found, expected, message))

    def assertCellsShowTheirClass(self, figure, ax, coverage, hour, freq, path, projection,
                                  halfWidth, cells=None):
        pixels = renderedPixels(figure)
        p = ("short", "long").index(path)
        checked = 0
        for i, j in cells or [(i, j) for i in range(coverage.gridLatCount)
                              for j in range(coverage.gridLongCount)]:
            latDeg, longDeg = coverage.rowLatDeg[i], coverage.colLongDeg[j]
            elevation = sun.sunElevationDeg(coverage.circuit.month, hour, latDeg, longDeg)
            if abs(elevation) < CLEAR_OF_GREY_LINE_DEG:
                continue
            x, y = mapPointOf(coverage, projection, longDeg, latDeg)
            found = dominantColour(pixels, ax, x, y, halfWidth)
            cellClass = coverage.classes[i, j, p, hour - 1, freq - 1]
            with self.subTest(projection=projection, hour=hour, cell=(i, j), cellClass=cellClass):
                self.assertColour(found, shownColour(cellClass, coverage.scale))
            checked += 1
        self.assertGreater(checked, 0)


class ColourScaleTest(unittest.TestCase):
    def test_a_stronger_signal_looks_stronger_and_no_signal_is_empty(self):
        colours = numpy.array(sunits.classColours())
        self.assertEqual(colours[0][3], 0.0)  # no signal is not painted
        luminance = colours[1:, :3] @ numpy.array([0.2126, 0.7152, 0.0722])
        # Darker with every S-unit, and each step visible.
        self.assertTrue(numpy.all(numpy.diff(luminance) < -0.02), luminance)
        # The weakest S-unit still stands apart from the white paper.
        self.assertLess(luminance[0], 0.95)

    def test_classes_of_field_strengths_follow_the_map_files_scale(self):
        # (dB above 1 uV/m, class): the lower edges of the map file's characters.
        cases = [(-41, 0), (-40, 1), (-17, 1), (-16, 2), (-11, 2), (-10, 3), (-4, 4), (1, 4),
                 (2, 5), (8, 6), (14, 7), (20, 8), (26, 9), (32, 10), (37, 10), (38, 11), (120, 11)]
        for db, cellClass in cases:
            with self.subTest(db=db):
                self.assertEqual(int(sunits.classOfDb(db)), cellClass)

    def test_legend_gives_every_s_units_range(self):
        figure = mapFigure(COVERAGE, 14, 2, "long")
        legend = figure.axes[0].get_legend()
        texts = [t.get_text() for t in legend.get_texts()]
        self.assertEqual(texts[:12], [
            "no signal (below -40 dB)", "S0 (-40 to -17 dB)", "S1 (-16 to -11 dB)",
            "S2 (-10 to -5 dB)", "S3 (-4 to 1 dB)", "S4 (2 to 7 dB)", "S5 (8 to 13 dB)",
            "S6 (14 to 19 dB)", "S7 (20 to 25 dB)", "S8 (26 to 31 dB)", "S9 (32 to 37 dB)",
            "S9+ (38 dB and up)"])
        self.assertEqual(texts[12:], ["site 1: Paris", "night", worldmap.GREY_LINE_LABEL])
        swatches = [tuple(h.get_facecolor()) for h in legendHandles(legend)[:12]]
        self.assertEqual(swatches, [tuple(c) for c in sunits.classColours()])


class EquirectangularMapTest(ColourAssertions, unittest.TestCase):
    def test_every_cell_has_the_colour_of_its_s_unit(self):
        for hour, freq, path in [(14, 2, "long"), (1, 1, "short"), (24, 2, "short")]:
            figure = mapFigure(COVERAGE, hour, freq, path)
            self.assertEqual(renderedPixels(figure).shape[:2], (560, 1160))  # 11.6 x 5.6 in
            self.assertCellsShowTheirClass(figure, figure.axes[0], COVERAGE, hour, freq, path,
                                           "equirectangular", halfWidth=6)

    def test_title_names_circuit_power_gain_percent_hour_frequency_and_path(self):
        coverage = parseCoverage(support.coverageDocument(
            ROWS, COLS, FREQS, codedClass, powerW=500.0, gainDbi=6.5, percent=90), "t.json")
        title = mapFigure(coverage, 14, 2, "long").axes[0].get_title()
        for fragment in ("Paris", "March 2024", "SSN 100", "500 W", "6.5 dBi", "90% of time",
                         "14:00 UTC", "14.1 MHz", "long path"):
            self.assertIn(fragment, title)

    def test_site_1_is_marked_at_its_place(self):
        ax = mapFigure(COVERAGE, 14, 2, "long").axes[0]
        sites = [line for line in ax.get_lines() if line.get_label().startswith("site 1")]
        self.assertEqual(len(sites), 1)
        self.assertEqual((list(sites[0].get_xdata()), list(sites[0].get_ydata())), ([2.35], [48.85]))


class AzimuthalMapTest(ColourAssertions, unittest.TestCase):
    def test_cells_have_the_colour_of_their_s_unit(self):
        hour = 14
        figure = mapFigure(COVERAGE, hour, 2, "short", "azimuthal")
        ax = figure.axes[0]
        self.assertCellsShowTheirClass(figure, ax, COVERAGE, hour, 2, "short", "azimuthal",
                                       halfWidth=7)

    def test_site_1_is_the_centre_and_distances_read_off_the_rings(self):
        ax = mapFigure(COVERAGE, 14, 2, "short", "azimuthal").axes[0]
        self.assertEqual(mapPointOf(COVERAGE, "azimuthal", 2.35, 48.85), (0.0, 0.0))
        # Rome lies 1106 km from Paris on the sphere of 6371.2 km.
        x, y = mapPointOf(COVERAGE, "azimuthal", 12.5, 41.9)
        self.assertAlmostEqual(numpy.hypot(x, y) / 1000.0, 1106.0, delta=2.0)
        rings = sorted(round(p.get_radius() / 1000.0) for p in ax.patches)
        self.assertEqual(rings, [5000, 10000, 15000, 20016])
        bearings = [t.get_text() for t in ax.texts if t.get_text().endswith("°")]
        self.assertEqual(bearings, ["%d°" % b for b in range(0, 360, 30)])

    def test_a_bearing_reads_off_its_spoke(self):
        # Due east of site 1 on the equator: the 90 degree spoke points right.
        coverage = parseCoverage(support.coverageDocument(2, 4, 1, lambda *c: 6, lat1=0.0,
                                                          long1=0.0), "eq.json")
        x, y = mapPointOf(coverage, "azimuthal", 30.0, 0.0)
        self.assertGreater(x, 0.0)
        self.assertAlmostEqual(y / x, 0.0, places=6)


class NightTest(ColourAssertions, unittest.TestCase):
    def test_the_night_side_is_opposite_the_sun(self):
        # June, 12:00 UTC: the sun stands over 23.3 N, 0 E, so the Gulf of
        # Guinea and the North Atlantic are day, the Pacific and the southern
        # Indian Ocean night, on both projections; the cells keep their colour.
        for projection in worldmap.PROJECTIONS:
            figure = mapFigure(UNIFORM, 12, 1, "short", projection)
            ax = figure.axes[0]
            pixels = renderedPixels(figure)
            for longDeg, latDeg, night in [(-5.0, 2.0, False), (-170.0, -10.0, True),
                                           (80.0, -50.0, True), (-40.0, 40.0, False)]:
                x, y = mapPointOf(UNIFORM, projection, longDeg, latDeg)
                with self.subTest(projection=projection, place=(longDeg, latDeg)):
                    self.assertEqual(inNight(ax, x, y), night)
                    self.assertColour(dominantColour(pixels, ax, x, y, 6), shownColour(6))

    def test_subsolar_point_follows_the_hour_and_the_month(self):
        # (month, UTC hour, latitude, longitude of the subsolar point)
        for month, hour, latDeg, longDeg in [(6, 12, 23.3, 0.0), (12, 24, -23.3, -180.0),
                                             (3, 6, -2.2, 90.0), (9, 18, 3.1, -90.0)]:
            with self.subTest(month=month, hour=hour):
                self.assertEqual(sun.subsolarPoint(month, hour), (latDeg, longDeg))


def labelsShown(axis):
    """Whether an axis shows the coordinates of its ticks."""
    return all(tick.label1.get_visible() for tick in axis.get_major_ticks())


class ContactSheetTest(ColourAssertions, unittest.TestCase):
    def test_one_panel_per_hour_coordinates_on_the_outer_panels(self):
        reported = []
        figure = contactSheetFigure(COVERAGE, 1, "short", progress=reported.append)
        # Progress follows the rendering, where the time is spent.
        self.assertEqual(reported, [])
        panels = [ax for ax in figure.axes if ax.images]
        self.assertEqual([ax.get_title() for ax in panels], ["%02d:00 UTC" % h for h in range(1, 25)])
        pixels = renderedPixels(figure)
        self.assertEqual(reported, list(range(1, 25)))
        self.assertEqual(pixels.shape[:2], (1600, 1600))
        for k, ax in enumerate(panels):
            row, column = divmod(k, 4)
            with self.subTest(panel=k):
                self.assertEqual(labelsShown(ax.yaxis), column == 0)
                self.assertEqual(labelsShown(ax.xaxis), row == 5)
        for hour in (1, 7, 24):
            self.assertCellsShowTheirClass(figure, panels[hour - 1], COVERAGE, hour, 1, "short",
                                           "equirectangular", halfWidth=6)
        legend = figure.legends[0]
        self.assertGreaterEqual(min(t.get_fontsize() for t in legend.get_texts()), 12)
        self.assertEqual(legend.get_texts()[0].get_text(), "no signal (below -40 dB)")

    def test_azimuthal_sheet_draws_every_hour(self):
        figure = contactSheetFigure(UNIFORM, 1, "long", "azimuthal")
        self.assertEqual(renderedPixels(figure).shape[:2], (2400, 1600))
        self.assertEqual(len([ax for ax in figure.axes if ax.images]), 24)


if __name__ == "__main__":
    unittest.main()
