"""Reading the map file: the character of each cell, hour, path and frequency,
and the refusal of files and circuits that do not fit together."""

import unittest

from tests import support
from ionhop_plot.circuit import parseCircuit
from ionhop_plot.errors import InputError
from ionhop_plot.mapfile import (cellCentreLatDeg, cellCentreLongDeg, checkCircuitMatchesMap,
                                 parseMapFile)


def codedCharacter(i, j, p, h, n):
    """A character that changes with every index, so a wrong offset shows."""
    return support.MAP_CHARACTERS[(i * 7 + j * 5 + p * 3 + h + n * 2) % 12]


class MapLayoutTest(unittest.TestCase):
    def test_grid_follows_the_offset_formula(self):
        latCount, longCount, freqCount = 3, 5, 2
        raw = support.mapBytes(latCount, longCount, freqCount, codedCharacter)
        body = raw[raw.index(b"\n") + 1:]
        mapFile = parseMapFile(raw, "test.map")
        # (i, j, p, h, n) picked at the corners of every index range.
        for i, j, p, h, n in [(0, 0, 0, 1, 1), (2, 4, 1, 24, 2), (1, 3, 0, 13, 2),
                              (2, 0, 1, 1, 1), (0, 4, 1, 24, 1)]:
            offset = (((i * longCount + j) * 2 + p) * 24 + (h - 1)) * freqCount + (n - 1)
            expectedClass = support.MAP_CHARACTERS.index(chr(body[offset]))
            grid = mapFile.grid(h, n, ("short", "long")[p])
            with self.subTest(cell=(i, j, p, h, n)):
                self.assertEqual(grid.shape, (latCount, longCount))
                self.assertEqual(grid[i, j], expectedClass)

    def test_cell_centres(self):
        # A 2 x 4 grid has its points at latitudes 45, -45 and longitudes
        # -135, -45, 45, 135.
        mapFile = parseMapFile(support.mapBytes(2, 4, 1, lambda *index: "5"), "test.map")
        self.assertEqual([cellCentreLatDeg(mapFile, i) for i in range(2)], [45.0, -45.0])
        self.assertEqual([cellCentreLongDeg(mapFile, j) for j in range(4)],
                         [-135.0, -45.0, 45.0, 135.0])


class MapRefusalTest(unittest.TestCase):
    def assertRefused(self, raw, *fragments):
        with self.assertRaises(InputError) as caught:
            parseMapFile(raw, "bad.map")
        message = str(caught.exception)
        self.assertNotIn("\n", message)
        for fragment in ("bad.map",) + fragments:
            self.assertIn(fragment, message)

    def test_refused_files(self):
        good = support.mapBytes(2, 4, 3, lambda *index: "7")
        self.assertEqual(len(good), len(b"ionhop 2 4 3\n") + 1152)  # 16 records of 72
        # (map file, what its refusal names)
        cases = [
            (good[:-1], ("1151 characters", "1152")),
            (good + b"\n", ("1153 characters",)),
            (b"Ionhop v0.3\n" + good[13:], ("no map header",)),
            (good[:20] + b"x" + good[21:], ("byte 7", "'x'")),  # byte 7 after the 13-byte header
            (b"ionhop 2 4 0\n", ("no user frequency",)),
        ]
        for raw, fragments in cases:
            with self.subTest(fragments=fragments):
                self.assertRefused(raw, *fragments)


class CircuitMatchTest(unittest.TestCase):
    def test_circuit_must_fit_the_map(self):
        mapFile = parseMapFile(support.mapBytes(4, 8, 2, lambda *index: "3"), "run.map")
        fitting = parseCircuit(support.circuitText(gridLatCount=4, gridLongCount=8,
                                                   freqsMhz=(7.05, 14.1)))
        checkCircuitMatchesMap(fitting, "run.cir", mapFile, "run.map")
        for circuitText, key in [
                (support.circuitText(gridLatCount=5), "[Nb-Lat]"),
                (support.circuitText(gridLongCount=9), "[Nb-Long]"),
                (support.circuitText(freqsMhz=(7.05, 14.1, 21.2)), "[FreqNN]"),
                (support.circuitText(freqsMhz=(7.05,)), "[FreqNN]")]:
            with self.subTest(key=key, circuit=circuitText[-40:]):
                with self.assertRaises(InputError) as caught:
                    checkCircuitMatchesMap(parseCircuit(circuitText), "other.cir", mapFile, "run.map")
                self.assertIn(key, str(caught.exception))
                self.assertIn("other.cir", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
