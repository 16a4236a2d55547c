"""The hourly charts must show the prediction's figures: the curves are read
back from the plotted lines and compared with the JSON's hours; closed hours
are marked and carry no signal."""

import io
import math
import unittest

import matplotlib.image
import numpy

from tests import support
from ionhop_plot.chart import closedHours, reportFigure
from ionhop_plot.sources import parsePrediction

FREQS = (7.05, 14.1, 0.0, 21.2)
FREQ_LABELS = ["7.0 MHz", "14.1 MHz", "0.0 MHz", "21.2 MHz"]


def rowsOf(pathName):
    """Hourly (luf, muf, fot, dB at the MUF, [dB per frequency]); the long path
    reaches higher frequencies and weaker signals; hours 4 to 6 of the long
    path are closed (LUF at or above the MUF), hour 5 with LUF = MUF."""
    rows = []
    for hour in range(1, 25):
        muf = 8.0 + 0.5 * hour + (6.0 if pathName == "long" else 0.0)
        luf = 3.0 + 0.1 * hour
        if pathName == "long" and 4 <= hour <= 6:
            luf = muf if hour == 5 else muf + 1.0
        dbs = [(hour * 7 + 11 * n) % 90 - 50 - (10 if pathName == "long" else 0) for n in range(4)]
        rows.append((round(luf, 1), round(muf, 1), round(0.85 * muf, 1), 30 - hour, dbs))
    return rows


ROWS = {"short": rowsOf("short"), "long": rowsOf("long")}


def prediction(inDb=True, **circuit):
    return parsePrediction(support.predictionDocument(ROWS, FREQS, inDb=inDb, **circuit), "t.json")


def panel(figure, titleStart):
    found = [ax for ax in figure.axes if ax.get_title().startswith(titleStart)]
    assert len(found) == 1, titleStart
    return found[0]


def curve(ax, label):
    """The plotted figures of a curve, by hour."""
    found = [line for line in ax.get_lines() if line.get_label() == label]
    assert len(found) == 1, label
    return dict(zip(found[0].get_xdata(), found[0].get_ydata()))


def expectedSignal(db, inDb, closed):
    """What a curve shows for a field of db: nothing when closed or below
    -40 dB, else the dB or the S-unit 0 to 10 (S9+)."""
    if closed or db < -40:
        return None
    if inDb:
        return db
    edges = [-40, -16, -10, -4, 2, 8, 14, 20, 26, 32, 38]
    return sum(1 for edge in edges if db >= edge) - 1


class ChartTest(unittest.TestCase):
    def test_muf_fot_luf_curves_follow_the_prediction(self):
        figure = reportFigure(prediction())
        for name in ("short", "long"):
            ax = panel(figure, "%s path: MUF" % name.capitalize())
            for label, column in (("MUF", 1), ("FOT", 2), ("LUF", 0)):
                plotted = curve(ax, label)
                for hour in (1, 6, 12, 19, 24):
                    with self.subTest(path=name, curve=label, hour=hour):
                        self.assertEqual(plotted[hour], ROWS[name][hour - 1][column])

    def test_signal_curves_follow_the_prediction_in_db_and_in_s_units(self):
        for inDb, axisLabel in [(True, "field strength (dB above 1 uV/m)"),
                                (False, "signal (S-units)")]:
            figure = reportFigure(prediction(inDb))
            for name in ("short", "long"):
                ax = panel(figure, "%s path: signal" % name.capitalize())
                self.assertEqual(ax.get_ylabel(), axisLabel)
                self.assertEqual([t.get_text() for t in ax.get_legend().get_texts()],
                                 ["at the MUF"] + FREQ_LABELS)
                closed = {4, 5, 6} if name == "long" else set()
                curves = [("at the MUF", [row[3] for row in ROWS[name]])]
                curves += [(label, [row[4][n] for row in ROWS[name]])
                           for n, label in enumerate(FREQ_LABELS)]
                for label, dbs in curves:
                    plotted = curve(ax, label)
                    for hour, db in enumerate(dbs, start=1):
                        expected = expectedSignal(db, inDb, hour in closed)
                        with self.subTest(inDb=inDb, path=name, curve=label, hour=hour, db=db):
                            if expected is None:
                                self.assertTrue(math.isnan(plotted[hour]), plotted[hour])
                            else:
                                self.assertEqual(plotted[hour], expected)

    def test_closed_hours_are_marked_on_both_panels(self):
        closedPath = prediction().paths["long"]
        self.assertEqual(closedHours(closedPath), [4, 5, 6])
        self.assertEqual(closedHours(prediction().paths["short"]), [])
        figure = reportFigure(prediction())
        for kind in ("MUF", "signal"):
            for name, hours in (("long", [4, 5, 6]), ("short", [])):
                ax = panel(figure, "%s path: %s" % (name.capitalize(), kind))
                spans = [p for p in ax.patches if p.get_hatch() and p.get_visible()]
                marked = sorted(numpy.mean(p.get_xy()[:, 0]) for p in spans)
                with self.subTest(panel=kind, path=name):
                    self.assertEqual([round(x) for x in marked], hours)
        legend = panel(figure, "Long path: MUF").get_legend()
        self.assertIn("closed (LUF at or above MUF)", [t.get_text() for t in legend.get_texts()])

    def test_open_band_is_shaded_only_where_the_muf_is_above_the_luf(self):
        ax = panel(reportFigure(prediction()), "Long path: MUF")
        band = [c for c in ax.collections if c.get_label() == "LUF to MUF"]
        self.assertEqual(len(band), 1)
        hours = numpy.concatenate([p.vertices[:, 0] for p in band[0].get_paths()])
        # Open before hour 4 and after hour 6; no part of the band lies within 4 to 6.
        self.assertFalse(numpy.any((hours > 4.0) & (hours < 6.0)), hours)

    def test_both_paths_share_their_scales(self):
        figure = reportFigure(prediction())
        figure.canvas.draw()
        for kind in ("MUF", "signal"):
            short, long_ = (panel(figure, "%s path: %s" % (n, kind)) for n in ("Short", "Long"))
            with self.subTest(panel=kind):
                self.assertEqual(short.get_ylim(), long_.get_ylim())
        longestMuf = max(row[1] for row in ROWS["long"])
        self.assertGreater(panel(figure, "Short path: MUF").get_ylim()[1], longestMuf)

    def test_title_names_the_transmitting_antenna(self):
        # A typed antenna takes the place of [Gain]: the title gives the antenna, not [Gain].
        cases = [
            (None, "400 W, 2.5 dBi"),
            ({"type": "isotropic", "heightM": None, "ground": None, "beamDeg": None}, "400 W, 2.5 dBi"),
            ({"type": "dipole", "heightM": 10.0, "ground": "average", "beamDeg": None}, "400 W, dipole at 10 m"),
            ({"type": "vertical", "heightM": None, "ground": "sea", "beamDeg": None}, "400 W, vertical"),
        ]
        for antenna, expected in cases:
            with self.subTest(antenna=antenna):
                figure = reportFigure(prediction(month=6, powerW=400.0, gainDbi=2.5, txAntenna=antenna))
                title = [text.get_text() for text in figure.texts if "SSN" in text.get_text()]
                self.assertEqual(len(title), 1)
                self.assertTrue(title[0].endswith(expected), title[0])

    def test_title_and_size(self):
        figure = reportFigure(prediction(month=6, powerW=400.0, gainDbi=2.5))
        titles = [text.get_text() for text in figure.texts]
        self.assertIn("Paris - Rome, June 2024, SSN 100 (flux 150), 400 W, 2.5 dBi", titles)
        png = io.BytesIO()
        figure.savefig(png, format="png")
        png.seek(0)
        self.assertEqual(matplotlib.image.imread(png, format="png").shape[:2], (950, 1400))


if __name__ == "__main__":
    unittest.main()
