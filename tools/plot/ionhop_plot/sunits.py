"""The S-unit scale of ionhop's map file, as the library defines it: classes,
their names, ranges and colours.

The library gives the scale (ionhop.s_unit_scale(), the "sUnitScale" of the
server's /api/v1/keys): no signal below a threshold, then S0 to S9+, each
from its lower edge in whole dB above 1 uV/m.  The plots number the classes
0 (no signal), 1 (S0) ... up to the last, S9+.
"""

import functools

import numpy

from ionhop_plot import colourscale, library


@functools.cache
def _scale():
    """(no-signal threshold in dB, S-unit labels, their lower edges in dB)."""
    scale = library.ionhopModule().s_unit_scale()
    units = scale["sUnits"]
    return (int(scale["noSignalBelowDb"]), tuple(u["label"] for u in units),
            tuple(int(u["fromDb"]) for u in units))


def noSignalBelowDb():
    """Below this field strength (dB above 1 uV/m) there is no signal."""
    return _scale()[0]


def sUnitLabels():
    """The S-units by name, S0 first; a report's S-unit figures 0, 1, ... index them."""
    return list(_scale()[1])


def lowerEdgesDb():
    """Lower edge of each S-unit, S0 first, in dB above 1 uV/m."""
    return list(_scale()[2])


def classCount():
    """No signal and every S-unit."""
    return 1 + len(_scale()[1])


def classLabels():
    return ["no signal"] + sUnitLabels()


def classRangeDb(cellClass):
    """(lowest, highest) whole dB of a class 1 (S0) to classCount() - 1 (S9+);
    None for an open end: no signal is (None, threshold - 1), S9+ is (edge, None)."""
    edges = lowerEdgesDb()
    if cellClass == 0:
        return (None, noSignalBelowDb() - 1)
    low = edges[cellClass - 1]
    high = edges[cellClass] - 1 if cellClass < len(edges) else None
    return (low, high)


def classRangeText(cellClass):
    """The legend's text of a class: its name and its range in dB above 1 uV/m."""
    low, high = classRangeDb(cellClass)
    label = classLabels()[cellClass]
    if low is None:
        return "%s (below %d dB)" % (label, noSignalBelowDb())
    if high is None:
        return "%s (%d dB and up)" % (label, low)
    return "%s (%d to %d dB)" % (label, low, high)


def classOfDb(fieldDb):
    """The class 0 (no signal) to classCount() - 1 (S9+) of whole-dB field
    strengths (an array): S0 starts at the no-signal threshold."""
    edges = numpy.asarray(lowerEdgesDb())
    return numpy.searchsorted(edges, numpy.asarray(fieldDb), side="right").astype(numpy.uint8)


# No signal is left empty: the cell is not painted and the white ground shows.
# The S-units run along a sequential scale whose lightness falls steadily
# from S0 (pale, weakest) to S9+ (dark, strongest), so that a stronger signal
# looks stronger and the order reads the same to colour-blind eyes (the
# ColorBrewer yellow-green-blue scale, designed for that).
NO_SIGNAL_COLOUR = (1.0, 1.0, 1.0, 0.0)
_S_UNIT_COLOURMAP = "YlGnBu"
# The part of the scale used: its palest end is too close to white to read as a signal.
_S_UNIT_SCALE_FROM = 0.12
LEGEND_TITLE = "signal, dB above 1 uV/m"


def classColours():
    return [NO_SIGNAL_COLOUR] + colourscale.sequentialColours(classCount() - 1, _S_UNIT_COLOURMAP,
                                                              _S_UNIT_SCALE_FROM)


def colourScale():
    """The S-unit classes as a map draws them."""
    return colourscale.ColourScale(LEGEND_TITLE, tuple(classColours()),
                                   tuple(classRangeText(k) for k in range(classCount())))
