"""The report charts must show the report's figures: the curves are read back
from the plotted lines and compared with the rows of the report."""

import io
import math
import unittest

import matplotlib.image
import numpy

from tests import reportdata, support
from ionhop_plot.chart import reportFigure, reportTitle
from ionhop_plot.report import parseReport

# Hours checked against the report: night, sunrise, noon, evening, midnight.
HOURS = (1, 6, 12, 19, 24)
# The user frequencies of the fixture as the signal panels name them.
FREQ_LABELS = ["7.0 MHz", "14.1 MHz", "0.0 MHz", "21.2 MHz"]


def panel(figure, titleStart):
    found = [ax for ax in figure.axes if ax.get_title().startswith(titleStart)]
    assert len(found) == 1, titleStart
    return found[0]


def plottedLine(ax, label):
    found = [line for line in ax.get_lines() if line.get_label() == label]
    assert len(found) == 1, label
    return found[0]


def curve(ax, label):
    """The plotted figures of a curve, by hour."""
    found = plottedLine(ax, label)
    return dict(zip(found.get_xdata(), found.get_ydata()))


def same(value, expected):
    """Equal figures, or no signal (None in the report, a gap in the curve)."""
    return math.isnan(value) if expected is None else value == expected


class ChartTest(unittest.TestCase):
    def test_muf_fot_luf_curves_follow_the_report(self):
        figure = reportFigure(parseReport(reportdata.text(inDb=True), "test.txt"))
        for name in ("Short", "Long"):
            ax = panel(figure, "%s path: MUF" % name)
            rows = reportdata.PATHS[name]
            for label, column in (("MUF", 1), ("FOT", 2), ("LUF", 0)):
                plotted = curve(ax, label)
                for hour in HOURS:
                    with self.subTest(path=name, curve=label, hour=hour):
                        self.assertEqual(plotted[hour], rows[hour - 1][column])
            self.assertEqual([t.get_text() for t in ax.get_legend().get_texts()],
                             ["MUF", "FOT", "LUF", "LUF to MUF"])

    def test_user_frequencies_are_named_on_the_frequency_panel(self):
        # Each user frequency is a line at its height, named on the right-hand
        # axis in the colour of its signal curve.
        figure = reportFigure(parseReport(reportdata.text(inDb=True), "test.txt"))
        figure.canvas.draw()
        freqs = reportdata.CIRCUIT["freqsMhz"]
        for name in ("Short", "Long"):
            ax = panel(figure, "%s path: MUF" % name)
            levels = [line.get_ydata()[0] for line in ax.get_lines() if line.get_label().startswith("_")]
            self.assertEqual(levels, freqs)
            freqAxis = ax.child_axes[0]
            self.assertEqual(list(freqAxis.get_yticks()), freqs)
            ticks = freqAxis.get_yticklabels()
            self.assertEqual([t.get_text() for t in ticks], ["7.0", "14.1", "0.0", "21.2"])
            signalPanel = panel(figure, "%s path: signal" % name)
            for tick, mhz in zip(ticks, freqs):
                with self.subTest(path=name, freq=mhz):
                    self.assertEqual(tick.get_color(),
                                     plottedLine(signalPanel, "%.1f MHz" % mhz).get_color())

    def test_open_band_is_shaded_only_where_the_muf_is_above_the_luf(self):
        rows = [(luf, muf, round(0.85 * muf, 1), 20, [10, 10, 10, 10])
                for luf, muf in [(5.0, 12.0)] * 12 + [(14.0, 10.0)] * 12]
        text = support.reportText(reportdata.CIRCUIT, {"Short": rows, "Long": rows}, inDb=True)
        ax = panel(reportFigure(parseReport(text, "test.txt")), "Short path: MUF")
        band = [c for c in ax.collections if c.get_label() == "LUF to MUF"]
        self.assertEqual(len(band), 1)
        hours = numpy.concatenate([path.vertices[:, 0] for path in band[0].get_paths()])
        frequencies = numpy.concatenate([path.vertices[:, 1] for path in band[0].get_paths()])
        # Open from hour 1 to where the curves cross between hours 12 and 13.
        self.assertEqual(hours.min(), 1.0)
        self.assertTrue(12.0 < hours.max() < 13.0, hours.max())
        self.assertEqual((frequencies.min(), frequencies.max()), (5.0, 12.0))

    def test_signal_curves_follow_the_report_in_db_and_in_s_units(self):
        # (signals in dB, axis label); an S-unit curve is drawn a point or two
        # off its neighbours, but its data stay the report's figures.
        for inDb, axisLabel in [(True, "field strength (dB above 1 uV/m)"),
                                (False, "signal (S-units)")]:
            figure = reportFigure(parseReport(reportdata.text(inDb), "test.txt"))
            for name in ("Short", "Long"):
                ax = panel(figure, "%s path: signal" % name)
                self.assertEqual(ax.get_ylabel(), axisLabel)
                self.assertEqual([t.get_text() for t in ax.get_legend().get_texts()],
                                 ["at the MUF"] + FREQ_LABELS)
                if not inDb:
                    self.assertEqual([t.get_text() for t in ax.get_yticklabels()],
                                     ["S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9",
                                      "S9+"])
                rows = reportdata.PATHS[name]
                # Each curve with the fixture's dB figures of hours 1 to 24.
                curves = [("at the MUF", [row[3] for row in rows])]
                curves += [(label, [row[4][n] for row in rows])
                           for n, label in enumerate(FREQ_LABELS)]
                for label, dbs in curves:
                    plotted = curve(ax, label)
                    for hour, db in enumerate(dbs, start=1):
                        with self.subTest(inDb=inDb, path=name, curve=label, hour=hour, db=db):
                            self.assertTrue(same(plotted[hour], support.reportedSignal(db, inDb)),
                                            plotted[hour])

    def test_both_paths_share_their_scales(self):
        # The long path of the fixture reaches higher frequencies and lower
        # signals than the short path; both rows must still read on one scale.
        figure = reportFigure(parseReport(reportdata.text(inDb=True), "test.txt"))
        figure.canvas.draw()
        for kind in ("MUF", "signal"):
            short, long_ = (panel(figure, "%s path: %s" % (name, kind)) for name in ("Short", "Long"))
            with self.subTest(panel=kind):
                self.assertEqual(short.get_ylim(), long_.get_ylim())
        longestMuf = max(row[1] for row in reportdata.PATHS["Long"])
        self.assertGreater(longestMuf, max(row[1] for row in reportdata.PATHS["Short"]))
        self.assertGreater(panel(figure, "Short path: MUF").get_ylim()[1], longestMuf)

    def test_title_and_size(self):
        figure = reportFigure(parseReport(reportdata.text(inDb=True), "test.txt"))
        titles = [text.get_text() for text in figure.texts]
        self.assertIn("Paris - New York, March 2024, SSN 100 (flux 145)", titles)
        png = io.BytesIO()
        figure.savefig(png, format="png")
        png.seek(0)
        self.assertEqual(matplotlib.image.imread(png, format="png").shape[:2], (950, 1400))

    def test_title_names_the_month_of_the_report_text(self):
        # (month, report's month text, month in the title); the report pads
        # "MAY" with a blank and writes no text for a month outside 1 to 12.
        for month, reportText, titleMonth in [(1, "JAN.", "January"), (5, "MAY", "May"),
                                              (6, "JUNE", "June"), (12, "DEC.", "December"),
                                              (13, "", "")]:
            circuit = dict(reportdata.CIRCUIT, month=month)
            paths = parseReport(reportdata.text(True, circuit), "test.txt")
            with self.subTest(month=month):
                self.assertEqual(paths["Short"].monthText, reportText)
                self.assertEqual(reportTitle(paths["Short"]),
                                 "Paris - New York, %s2024, SSN 100 (flux 145)"
                                 % (titleMonth + " " if titleMonth else ""))


if __name__ == "__main__":
    unittest.main()
