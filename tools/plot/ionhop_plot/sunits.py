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

# No signal is a light neutral grey that no S-unit colour comes near; the
# S-units run along a perceptually uniform sequential colormap from dark
# (S0, weakest) to bright (S9+, strongest).
NO_SIGNAL_COLOUR = (0.86, 0.86, 0.86, 1.0)
_S_UNIT_COLOURMAP = "viridis"


def classColours():
    sequence = colormaps[_S_UNIT_COLOURMAP].resampled(CLASS_COUNT - 1)
    return [NO_SIGNAL_COLOUR] + [tuple(sequence(k)) for k in range(CLASS_COUNT - 1)]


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
