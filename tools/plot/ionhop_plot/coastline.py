"""World coastlines from the GSHHG data set as Debian packages it.

The crude-resolution level-1 shorelines (land against ocean) of GSHHG, shipped
as a shapefile by Debian's python-cartopy-data, in degrees of longitude and
latitude.  Nothing is fetched at run time.
"""

import functools
import os

import numpy
import shapefile

from ionhop_plot.errors import InputError

COASTLINE_SHAPEFILE = "/usr/share/cartopy/data/shapefiles/gshhs/c/GSHHS_c_L1.shp"
COASTLINE_PACKAGE = "python-cartopy-data"

# The polygons of Antarctica are closed through the south pole, along the
# +-180 degree meridians and along the meridian 0 where the continent is cut in
# two; those closing edges are no coastline.
_FRAME_LONG_DEG = 180.0
_POLE_LAT_DEG = -90.0


@functools.lru_cache(maxsize=1)
def coastlines():
    """The shorelines as a list of (n, 2) arrays of (longitude, latitude) degrees."""
    if not os.path.exists(COASTLINE_SHAPEFILE):
        raise InputError("coastline data %s is missing; install the Debian package %s"
                         % (COASTLINE_SHAPEFILE, COASTLINE_PACKAGE))
    lines = []
    with shapefile.Reader(COASTLINE_SHAPEFILE) as reader:
        for shape in reader.iterShapes():
            points = numpy.asarray(shape.points, dtype=float)
            starts = list(shape.parts) + [len(points)]
            for first, end in zip(starts[:-1], starts[1:]):
                lines.extend(_withoutFrameEdges(points[first:end]))
    return lines


def _isClosingEdge(start, end):
    """An edge from the pole, or one running along the +-180 degree frame."""
    throughPole = start[:, 1] == _POLE_LAT_DEG
    throughPole |= end[:, 1] == _POLE_LAT_DEG
    alongFrame = (numpy.abs(start[:, 0]) == _FRAME_LONG_DEG) & (end[:, 0] == start[:, 0])
    return throughPole | alongFrame


def _withoutFrameEdges(ring):
    """Splits a ring wherever it has a closing edge."""
    pieces = []
    start = 0
    for k in numpy.flatnonzero(_isClosingEdge(ring[:-1], ring[1:])):
        if k + 1 - start >= 2:
            pieces.append(ring[start:k + 1])
        start = k + 1
    if len(ring) - start >= 2:
        pieces.append(ring[start:])
    return pieces
