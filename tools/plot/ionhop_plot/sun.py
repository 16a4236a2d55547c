"""Where the sun stands at an hour of a month: the subsolar point and the sun's
elevation over the earth, for the day/night terminator and the grey line.

The sun's declination of a month is the one the prediction itself uses (ionhop's
monthly table, in tenths of a degree), and the sun stands over the meridian
180 - 15 h degrees east at UTC hour h, as in the prediction's hour angle, so
that the night drawn on a map is the night the prediction computed with.
"""

import numpy

# Solar declination of each month (January first), tenths of a degree.
MONTH_DECLINATION_TENTHS_DEG = [-212, -127, -22, 97, 188, 233, 216, 141, 31, -84, -184, -233]
DEG_PER_HOUR = 15.0
# The sun stands over longitude 0 at 12:00 UTC.
NOON_LONG_DEG = 180.0

# The grey line: the twilight band where the sun is within this many degrees
# of the horizon (civil twilight), where HF paths along the terminator open.
GREY_LINE_HALF_WIDTH_DEG = 6.0


def declinationDeg(month):
    return MONTH_DECLINATION_TENTHS_DEG[month - 1] / 10.0


def subsolarPoint(month, utcHour):
    """(latitude, longitude) in degrees of the point with the sun overhead at a
    UTC hour 1 to 24 of a month 1 to 12; longitude within -180 to 180."""
    longDeg = (NOON_LONG_DEG - DEG_PER_HOUR * utcHour + 180.0) % 360.0 - 180.0
    return declinationDeg(month), longDeg


def sunElevationDeg(month, utcHour, latDeg, longDeg):
    """The sun's elevation in degrees (negative below the horizon) at the
    places latDeg, longDeg (arrays of degrees)."""
    subLat, subLong = subsolarPoint(month, utcHour)
    phi, delta = numpy.radians(latDeg), numpy.radians(subLat)
    hourAngle = numpy.radians(numpy.asarray(longDeg) - subLong)
    cosZenith = numpy.sin(phi) * numpy.sin(delta) + numpy.cos(phi) * numpy.cos(delta) * numpy.cos(hourAngle)
    return numpy.degrees(numpy.arcsin(numpy.clip(cosZenith, -1.0, 1.0)))


def elevationGrid(month, utcHour, stepDeg=1.0):
    """The sun's elevation on a world grid: (longitudes, latitudes, elevation
    of shape (latitudes, longitudes)), degrees."""
    longDeg = numpy.arange(-180.0, 180.0 + stepDeg / 2, stepDeg)
    latDeg = numpy.arange(-90.0, 90.0 + stepDeg / 2, stepDeg)
    lon, lat = numpy.meshgrid(longDeg, latDeg)
    return longDeg, latDeg, sunElevationDeg(month, utcHour, lat, lon)
