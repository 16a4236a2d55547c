"""The reliability as maps and charts draw it: the share of the month's days
on which the SNR reaches the required SNR, in whole per cent, in classes of
ten points (0 to 9 %, 10 to 19 %, ..., 90 to 100 %)."""

import numpy

from ionhop_plot import colourscale

PERCENT_PER_CLASS = 10
CLASS_COUNT = 10
LEGEND_TITLE = "reliability, % of days"
# Darker is more reliable, as a stronger signal is darker on the S-unit map
# (a sequential scale that reads the same to colour-blind eyes); its palest
# end still stands apart from the white paper.
_COLOURMAP = "YlGnBu"
_SCALE_FROM = 0.12


def percentOf(reliability):
    """Whole per cent of reliabilities 0..1 (an array), as the cells show them."""
    return numpy.rint(numpy.asarray(reliability, dtype=float) * 100.0).astype(int)


def classOfReliability(reliability):
    """The class 0 (0 to 9 %) .. 9 (90 to 100 %) of reliabilities 0..1 (an
    array), from the whole per cent shown."""
    return numpy.clip(percentOf(reliability) // PERCENT_PER_CLASS, 0,
                      CLASS_COUNT - 1).astype(numpy.uint8)


def classRangeText(cellClass):
    low = cellClass * PERCENT_PER_CLASS
    high = 100 if cellClass == CLASS_COUNT - 1 else low + PERCENT_PER_CLASS - 1
    return "%d to %d %%" % (low, high)


def classColours():
    return colourscale.sequentialColours(CLASS_COUNT, _COLOURMAP, _SCALE_FROM)


def colourScale():
    return colourscale.ColourScale(LEGEND_TITLE, tuple(classColours()),
                                   tuple(classRangeText(k) for k in range(CLASS_COUNT)))
