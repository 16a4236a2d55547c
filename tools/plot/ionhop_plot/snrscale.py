"""The SNR as maps draw it: the median signal-to-noise ratio in dB-Hz in
classes of 10 dB (below 0, 0 to 9, ..., 70 to 79, 80 and up), as the page
draws its SNR layer."""

import numpy

from ionhop_plot import colourscale

DB_PER_CLASS = 10
CLASS_COUNT = 10
LEGEND_TITLE = "SNR, dB-Hz"
# Darker is a higher SNR, as a stronger signal is darker on the S-unit map.
_COLOURMAP = "YlGnBu"
_SCALE_FROM = 0.12


def classOfSnr(snrDbHz):
    """The class 0 (below 0 dB-Hz) .. 9 (80 dB-Hz and up) of SNRs in dB-Hz (an array)."""
    snr = numpy.asarray(snrDbHz, dtype=float)
    return numpy.clip(1 + numpy.floor(snr / DB_PER_CLASS), 0, CLASS_COUNT - 1).astype(numpy.uint8)


def classRangeText(cellClass):
    if cellClass == 0:
        return "below 0 dB-Hz"
    low = (cellClass - 1) * DB_PER_CLASS
    if cellClass == CLASS_COUNT - 1:
        return "%d dB-Hz and up" % low
    return "%d to %d dB-Hz" % (low, low + DB_PER_CLASS - 1)


def colourScale():
    return colourscale.ColourScale(
        LEGEND_TITLE, tuple(colourscale.sequentialColours(CLASS_COUNT, _COLOURMAP, _SCALE_FROM)),
        tuple(classRangeText(k) for k in range(CLASS_COUNT)))
