"""Reading a report back: the header, the hourly MUF, FOT and LUF and the
signal cells, in dB and in S-units."""

import unittest

from tests import reportdata, support
from ionhop_plot.errors import InputError
from ionhop_plot.report import parseReport


class ReportReadTest(unittest.TestCase):
    def test_hourly_figures_in_db(self):
        paths = parseReport(reportdata.text(inDb=True), "test.txt")
        for name in ("Short", "Long"):
            report = paths[name]
            self.assertEqual((report.path, report.inDb, report.percentOfTime), (name, True, 50))
            self.assertEqual(report.freqsMhz, [7.0, 14.1, 0.0, 21.2])
            self.assertEqual(report.hours, list(range(1, 25)))
            for hour, (luf, muf, fot, dbAtMuf, dbs) in enumerate(reportdata.PATHS[name], start=1):
                with self.subTest(path=name, hour=hour):
                    self.assertEqual(report.lufMhz[hour - 1], luf)
                    self.assertEqual(report.mufMhz[hour - 1], muf)
                    self.assertEqual(report.fotMhz[hour - 1], fot)
                    self.assertEqual(report.signalAtMuf[hour - 1], dbAtMuf)
                    # Below -40 dB the report prints "..." and the reader gives None.
                    self.assertEqual([s[hour - 1] for s in report.signals],
                                     [None if db < -40 else db for db in dbs])

    def test_signals_in_s_units(self):
        report = parseReport(reportdata.text(inDb=False), "test.txt")["Long"]
        self.assertFalse(report.inDb)
        for hour, (_, _, _, _, dbs) in enumerate(reportdata.PATHS["Long"], start=1):
            # The S-unit of a cell is its digit; "+" (S9+) counts as 10.
            expected = [None if db < -40 else float("0123456789+".index(support.sUnitChar(db)))
                        for db in dbs]
            self.assertEqual([s[hour - 1] for s in report.signals], expected)

    def test_header(self):
        report = parseReport(reportdata.text(inDb=True), "test.txt")["Short"]
        self.assertEqual((report.txName, report.rxName, report.monthText, report.year),
                         ("Paris", "New York", "MAR.", 2024))
        self.assertEqual((report.sunspotNumber, report.solarFlux), (100.0, 145.0))

    def test_names_longer_than_their_columns_and_month_may(self):
        # A transmitter name of more than 24 characters pushes the separator
        # " - " to the right; the receiver name may hold " - " itself.
        circuit = dict(reportdata.CIRCUIT, txName="A very long transmitter name",
                       rxName="B - receiver", month=5)
        report = parseReport(reportdata.text(True, circuit), "test.txt")["Short"]
        self.assertEqual((report.txName, report.rxName, report.monthText),
                         ("A very long transmitter name", "B - receiver", "MAY"))
        circuit = dict(circuit, txName="Paris - Nord")
        report = parseReport(reportdata.text(True, circuit), "test.txt")["Short"]
        self.assertEqual((report.txName, report.rxName), ("Paris - Nord", "B - receiver"))

    def test_refused_reports(self):
        good = reportdata.text(inDb=True)
        longStart = good.rindex("\f", 0, good.index("Path    : Long"))
        cases = [
            ("ionhop 2 4 3\n" + "5" * 100, "no field-strength section of the short path"),
            (good[:longStart + 1], "no field-strength section of the long path"),
            (good.replace("  ...", "  xyz", 1), "'xyz'"),
            (good.replace(" 7 ", " 8 ", 1), "expected hour 7"),
        ]
        for text, fragment in cases:
            with self.subTest(fragment=fragment):
                with self.assertRaises(InputError) as caught:
                    parseReport(text, "bad.txt")
                self.assertIn(fragment, str(caught.exception))
                self.assertIn("bad.txt", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
