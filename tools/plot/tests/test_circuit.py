"""The circuit reader must see the circuit ionhop sees: same keys, same values."""

import unittest

from tests import support  # noqa: F401  (puts the tool on the import path)
from ionhop_plot.circuit import parseCircuit


class CircuitLineTest(unittest.TestCase):
    def test_line_rules(self):
        # (file text, field, expected value); the rules of the keyed lines:
        # the value follows the first "]" of the line, keys match anywhere.
        cases = [
            ("[Day]15\n", "day", 15),
            ("[Day]   15 (comment)\n", "day", 15),
            ("note] [Day] 15\n", "day", 0),               # value after the first "]"
            ("[Lat1] -33.9 south\n", "lat1", -33.9),
            ("[Lat1] 1.5e1\n", "lat1", 15.0),
            ("[Lat1] north\n", "lat1", 0.0),              # no number: 0
            ("[Nb-Lat] 18.9\n", "gridLatCount", 18),      # integer stops at the point
            ("[Nb-Lat] 70000\n", "gridLatCount", 4464),   # kept in 16 bits: 70000 - 65536
            ("[Nb-Lat] -3\n", "gridLatCount", -3),
            ("[TXName] \t Station A  \n", "txName", "Station A  "),  # trailing blanks kept
            ("[TXName]Paris\r\n", "txName", "Paris"),     # CR belongs to the line end
            ("[TXName]First\n[TXName]Second\n", "txName", "Second"),  # last line wins
            ("[TXName]Last line", "txName", "Last line"),  # no newline at the end
            ("[TXName]" + "abcdefghij" * 3 + "\n", "txName", "abcdefghij" * 2 + "abcd"),  # 24 kept
            ("[Output]" + "M" * 25 + "\n", "outputMode", "M" * 19),
            ("", "gridLongCount", 1),                     # defaults
            ("", "txName", ""),
        ]
        for text, field, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(getattr(parseCircuit(text), field), expected)

    def test_several_keys_on_one_line_share_the_first_value(self):
        circuit = parseCircuit("[Freq01] 7.05 [Freq02] 14.1\n")
        self.assertEqual(circuit.userFreqMhz[:2], [7.05, 7.05])

    def test_long_line_is_read_in_pieces_of_79_characters(self):
        # 79 characters form the first piece; "[Lat1] 12" starts the second
        # piece and is applied as a line of its own.
        text = "[Gain] 3 " + "x" * 70 + "[Lat1] 12\n"
        circuit = parseCircuit(text)
        self.assertEqual((circuit.gainDbi, circuit.lat1), (3.0, 12.0))
        # Not split: the line fits in one piece and its value is the first one.
        circuit = parseCircuit("[Gain] 3 " + "x" * 60 + "[Lat1] 12\n")
        self.assertEqual((circuit.gainDbi, circuit.lat1), (3.0, 3.0))

    def test_carriage_return_line_end_takes_no_room_in_a_piece(self):
        # 78 characters, then CR LF: CR LF is one line end, so the piece ends
        # at the newline and the value is "Map", not "Map" and a CR.
        line = "[Output]" + " " * 67 + "Map"
        self.assertEqual(len(line), 78)
        self.assertEqual(parseCircuit(line + "\r\n").outputMode, "Map")


class UserFrequencyCountTest(unittest.TestCase):
    def test_count_is_the_highest_non_zero_slot(self):
        cases = [
            ("", 0),
            ("[Freq01]7\n", 1),
            ("[Freq01]7\n[Freq02]0\n[Freq03]14\n", 3),  # the 0 MHz slot stays in use
            ("[Freq11]28\n", 11),
            ("[Freq01]7\n[Freq05]0\n", 1),
        ]
        for text, count in cases:
            with self.subTest(text=text):
                self.assertEqual(parseCircuit(text).userFreqCount, count)


class SolarActivityTest(unittest.TestCase):
    def test_sunspot_number_and_flux(self):
        # (file text, sunspot number of the prediction); a negative "[SSN]" is
        # minus a solar flux, and a flux of 150 is a sunspot number of 104.96.
        cases = [
            ("[SSN] 100\n", 100.0),
            ("[SSN] -150\n", 104.96),
            ("", 0.0),
        ]
        for text, sunspotNumber in cases:
            with self.subTest(text=text):
                self.assertAlmostEqual(parseCircuit(text).effectiveSunspotNumber, sunspotNumber,
                                       places=2)


if __name__ == "__main__":
    unittest.main()
