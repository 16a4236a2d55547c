"""Reading a report back: the header, the hourly MUF, FOT and LUF and the
signal cells, in dB and in S-units."""

import unittest

from tests import reportdata, support
from ionhop_plot.errors import InputError
from ionhop_plot.report import parseReport


class ReportReadTest(unittest.TestCase):
    def test_hourly_figures_in_db_and_in_s_units(self):
        # Below -40 dB the report prints "..." and the reader gives None; an
        # S-unit cell is its digit, and "+" (S9+) counts as 10.
        for inDb in (True, False):
            paths = parseReport(reportdata.text(inDb), "test.txt")
            for name in ("Short", "Long"):
                report = paths[name]
                self.assertEqual((report.path, report.inDb, report.percentOfTime), (name, inDb, 50))
                self.assertEqual(report.freqsMhz, [7.0, 14.1, 0.0, 21.2])
                self.assertEqual(report.hours, list(range(1, 25)))
                rows = reportdata.PATHS[name]
                for hour, (luf, muf, fot, dbAtMuf, dbs) in enumerate(rows, start=1):
                    with self.subTest(inDb=inDb, path=name, hour=hour):
                        self.assertEqual((report.lufMhz[hour - 1], report.mufMhz[hour - 1],
                                          report.fotMhz[hour - 1]), (luf, muf, fot))
                        self.assertEqual(report.signalAtMuf[hour - 1],
                                         support.reportedSignal(dbAtMuf, inDb))
                        self.assertEqual([s[hour - 1] for s in report.signals],
                                         [support.reportedSignal(db, inDb) for db in dbs])

    def test_header(self):
        report = parseReport(reportdata.text(inDb=True), "test.txt")["Short"]
        self.assertEqual((report.txName, report.rxName, report.monthText, report.year),
                         ("Paris", "New York", "MAR.", 2024))
        self.assertEqual((report.sunspotNumber, report.solarFlux), (100.0, 145.0))

    def test_names_longer_than_their_columns_and_month_may(self):
        # (transmitter, receiver): a transmitter name of more than 24
        # characters pushes the separator " - " to the right; either name may
        # hold " - " itself.  Month 5 is printed "MAY".
        cases = [
            ("A very long transmitter name", "B - receiver"),
            ("Paris - Nord", "B - receiver"),
        ]
        for txName, rxName in cases:
            circuit = dict(reportdata.CIRCUIT, txName=txName, rxName=rxName, month=5)
            report = parseReport(reportdata.text(True, circuit), "test.txt")["Short"]
            with self.subTest(txName=txName):
                self.assertEqual((report.txName, report.rxName, report.monthText),
                                 (txName, rxName, "MAY"))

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
