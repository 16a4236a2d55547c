"""The S-unit scale of ionhop's map file: classes, their names and colours.

A map character is a blank (below -40 dB above 1 uV/m: no signal), a digit
"0" to "9" (one S-unit per 6 dB) or "+" (38 dB and above, S9+).  The plots
number these twelve classes 0 (no signal) to 11 (S9+).
"""

import numpy

from matplotlib import colormaps
from matplotlib.colors import ListedColormap

from ionhop_plot.errors import InputError

MAP_CHARACTERS = b" 0123456789+"
CLASS_COUNT = len(MAP_CHARACTERS)

# The S-units by name; a report's S-unit figures 0 to 10 index them.
S_UNIT_LABELS = ["S%d" % s for s in range(10)] + ["S9+"]
CLASS_LABELS = ["no signal"] + S_UNIT_LABELS

# Lower edge in dB above 1 uV/m of each class from S0 on, as ionhop's S-unit
# scale draws them: S0 from -40 dB, S1 from -16 dB, then one S-unit per 6 dB up
# to S9+ from 38 dB.  Below -40 dB there is no signal.
NO_SIGNAL_BELOW_DB = -40
S_UNIT_LOWER_EDGE_DB = [-40, -16, -10, -4, 2, 8, 14, 20, 26, 32, 38]


def classRangeDb(cellClass):
    """(lowest, highest) whole dB of a class 1 (S0) to 11 (S9+); None for an
    open end: no signal is (None, -41), S9+ is (38, None)."""
    if cellClass == 0:
        return (None, NO_SIGNAL_BELOW_DB - 1)
    low = S_UNIT_LOWER_EDGE_DB[cellClass - 1]
    high = S_UNIT_LOWER_EDGE_DB[cellClass] - 1 if cellClass < CLASS_COUNT - 1 else None
    return (low, high)


def classRangeText(cellClass):
    """The legend's text of a class: its name and its range in dB above 1 uV/m."""
    low, high = classRangeDb(cellClass)
    if low is None:
        return "%s (below %d dB)" % (CLASS_LABELS[cellClass], NO_SIGNAL_BELOW_DB)
    if high is None:
        return "%s (%d dB and up)" % (CLASS_LABELS[cellClass], low)
    return "%s (%d to %d dB)" % (CLASS_LABELS[cellClass], low, high)


def classOfDb(fieldDb):
    """The class 0 (no signal) to 11 (S9+) of whole-dB field strengths (an array)."""
    edges = numpy.asarray(S_UNIT_LOWER_EDGE_DB)
    return numpy.searchsorted(edges, numpy.asarray(fieldDb), side="right").astype(numpy.uint8)


# No signal is left empty: the cell is not painted and the white ground shows.
# The S-units run along a sequential scale whose lightness falls steadily
# from S0 (pale, weakest) to S9+ (dark, strongest), so that a stronger signal
# looks stronger and the order reads the same to colour-blind eyes (the
# ColorBrewer yellow-green-blue scale, designed for that).
NO_SIGNAL_COLOUR = (1.0, 1.0, 1.0, 0.0)
_S_UNIT_COLOURMAP = "YlGnBu"
# The part of the scale used: its palest end is too close to white to read as a signal.
_S_UNIT_SCALE_FROM, _S_UNIT_SCALE_TO = 0.12, 1.0


def classColours():
    scale = colormaps[_S_UNIT_COLOURMAP]
    steps = CLASS_COUNT - 1
    return [NO_SIGNAL_COLOUR] + [
        tuple(scale(_S_UNIT_SCALE_FROM + (_S_UNIT_SCALE_TO - _S_UNIT_SCALE_FROM) * k / (steps - 1)))
        for k in range(steps)]


def classColourmap():
    return ListedColormap(classColours(), name="ionhop-s-units")


# Lookup from a map byte to its class; 255 marks a byte that is no map character.
_INVALID = 255
_CLASS_OF_BYTE = numpy.full(256, _INVALID, dtype=numpy.uint8)
for _k, _byte in enumerate(MAP_CHARACTERS):
    _CLASS_OF_BYTE[_byte] = _k


def classesOfBytes(characters, where):
    """Classes of an array of map bytes; `where` names the source in messages."""
    classes = _CLASS_OF_BYTE[characters]
    bad = numpy.flatnonzero(classes == _INVALID)
    if bad.size:
        offset = int(bad[0])
        raise InputError("%s: byte %d after the header is %r; a map holds only blanks, "
                         "the digits 0 to 9 and '+'"
                         % (where, offset, bytes([characters.flat[offset]])))
    return classes
