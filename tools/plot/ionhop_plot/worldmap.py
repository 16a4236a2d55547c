"""World maps of a coverage: the class of every grid cell at one hour,
frequency and path (its S-unit, or its reliability), over the world's coastlines, with the night side of the
earth and the grey line of that hour.

Two projections: the equirectangular grid of longitude (x) and latitude (y) in
degrees, and an azimuthal-equidistant map centred on site 1, on which every
great circle from site 1 is a straight line, so that the bearing and the
distance of any place read off directly (rings every few thousand km, bearings
round the rim)."""

import numpy
from matplotlib.artist import Artist
from matplotlib.collections import LineCollection
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from matplotlib.patches import Circle, Patch
import matplotlib.patheffects as patheffects

from ionhop_plot.coastline import coastlines
from ionhop_plot.labels import monthText, transmitAntennaText
from ionhop_plot.sources import HOURS_PER_DAY
from ionhop_plot import sun

WORLD_EXTENT_DEG = (-180.0, 180.0, -90.0, 90.0)
GRATICULE_STEP_DEG = 30
FIGURE_DPI = 100
PROJECTIONS = ("equirectangular", "azimuthal")

# One map with room for the title above and the legend to the right; sizes in
# inches.  Equirectangular: an axes of 2:1 (360 by 180 degrees); azimuthal: a disc.
MAP_FIGURE_SIZE_IN = {"equirectangular": (11.6, 5.6), "azimuthal": (10.4, 7.6)}
MAP_AXES_BOX_IN = {"equirectangular": (0.6, 0.45, 8.2, 4.1), "azimuthal": (0.5, 0.35, 6.4, 6.4)}

# The contact sheet of all hours: six rows of four maps.
SHEET_ROWS, SHEET_COLUMNS = 6, 4
SHEET_FIGURE_SIZE_IN = {"equirectangular": (16.0, 16.0), "azimuthal": (16.0, 24.0)}

COASTLINE_COLOUR = "black"
COASTLINE_HALO_COLOUR = "white"
SITE1_COLOUR = "red"
# The night side is hatched, not veiled, so that every cell keeps the colour of
# its S-unit (a veil would darken the weak signals into the look of strong
# ones); the terminator is a solid line and the edges of the grey line dashed.
NIGHT_HATCH = "//"
NIGHT_HATCH_COLOUR = (0.3, 0.3, 0.35)
TERMINATOR_COLOUR = "0.2"
NIGHT_LABEL = "night"
GREY_LINE_LABEL = "grey line (sun ±%g° of horizon)" % sun.GREY_LINE_HALF_WIDTH_DEG

# The azimuthal map: the sphere of the prediction (radius 6371.2 km), rings of
# equal distance from site 1 and the bearings named round the rim.
EARTH_RADIUS_M = 6371200.0
RING_STEP_KM = 5000
BEARING_STEP_DEG = 30
# Pixels across the azimuthal map's image of the grid cells.
AZIMUTHAL_IMAGE_PIXELS = 900


def hourText(hour):
    return "%02d:00 UTC" % hour


def freqText(mhz):
    return "%g MHz" % mhz


def powerText(watts):
    if watts >= 1000.0:
        return "%g kW" % (watts / 1000.0)
    return "%g W" % watts


def circuitText(circuit):
    """Transmitter, month, year, solar activity, power, gain and percent of time."""
    name = circuit.txName or "site 1"
    return "%s, %s %d, SSN %.0f, %s, %s, %d%% of time" % (
        name, monthText(circuit.month), circuit.year, circuit.sunspotNumber,
        powerText(circuit.powerW), transmitAntennaText(circuit), circuit.percentOfTime)


# How a title names the layers of reception.
LAYER_TEXT = {"snr": "median SNR", "reliability": "reliability"}


def receptionText(circuit):
    """The reception a reliability map is for: mode, required SNR, bandwidth
    and noise, as the circuit's JSON states them ("" when it states none)."""
    r = circuit.reception
    if not r:
        return ""
    noise = r["noise"] if isinstance(r["noise"], str) else "%g dBW/Hz man-made" % r["noise"]
    return "%s (%g dB-Hz in %g Hz), %s noise" % (r["mode"], r["requiredSnrDbHz"],
                                                 r["bandwidthHz"], noise)


def _layerText(coverage):
    """What a map of another layer than the signal shows: a line of its own
    after the hour, frequency and path."""
    if coverage.layer == "signal":
        return ""
    return "\n%s for %s" % (LAYER_TEXT[coverage.layer], receptionText(coverage.circuit))


def mapTitle(coverage, hour, userFreq, path):
    circuit = coverage.circuit
    return "%s\n%s, %s, %s path%s" % (circuitText(circuit), hourText(hour),
                                      freqText(circuit.userFreqMhz[userFreq - 1]), path,
                                      _layerText(coverage))


def sheetTitle(coverage, userFreq, path):
    circuit = coverage.circuit
    return "%s\n%s, %s path, hours 01 to 24 UTC%s" % (
        circuitText(circuit), freqText(circuit.userFreqMhz[userFreq - 1]), path,
        _layerText(coverage))


def legendHandles(coverage):
    """Every class with its range, site 1, the night and the grey line."""
    circuit, scale = coverage.circuit, coverage.scale
    handles = [Patch(facecolor=scale.colours[k], edgecolor="0.4", linewidth=0.5,
                     label=scale.labels[k]) for k in range(scale.count)]
    handles.append(_site1Marker(circuit, []))
    handles.append(Patch(facecolor="white", edgecolor=NIGHT_HATCH_COLOUR, hatch=NIGHT_HATCH,
                         linewidth=0.5, label=NIGHT_LABEL))
    handles.append(Line2D([], [], color=TERMINATOR_COLOUR, linewidth=0.7, linestyle=(0, (3, 2)),
                          label=GREY_LINE_LABEL))
    return handles


def _site1Marker(circuit, xy, size=13):
    return Line2D(xy[:1], xy[1:], linestyle="none", marker="*", markersize=size,
                  markerfacecolor=SITE1_COLOUR, markeredgecolor="black",
                  markeredgewidth=0.8, label="site 1" + (": " + circuit.txName if circuit.txName else ""))


def _lineWidths(small):
    """Coastline width, its halo and the site marker's size."""
    return (0.4, 1.1, 9) if small else (0.6, 1.8, 13)


def _longLabel(deg):
    return "%d°%s" % (abs(deg), "" if deg in (0, 180, -180) else ("E" if deg > 0 else "W"))


def _latLabel(deg):
    return "%d°%s" % (abs(deg), "" if deg == 0 else ("N" if deg > 0 else "S"))


# ---- equirectangular -------------------------------------------------------

def _drawNight(ax, x, y, elevation):
    """The night hatched, the terminator and the edges of the grey line, from
    the sun's elevation (degrees) at the points x, y of the panel."""
    halfWidth = sun.GREY_LINE_HALF_WIDTH_DEG
    night = ax.contourf(x, y, elevation, levels=[-90.0, 0.0], colors="none",
                        hatches=[NIGHT_HATCH], zorder=2)
    for collection in night.collections:
        collection.set_edgecolor(NIGHT_HATCH_COLOUR)
        collection.set_linewidth(0.0)
    ax.contour(x, y, elevation, levels=[0.0], colors=[TERMINATOR_COLOUR], linewidths=1.2, zorder=2)
    ax.contour(x, y, elevation, levels=[-halfWidth, halfWidth], colors=[TERMINATOR_COLOUR],
               linewidths=0.7, linestyles=[(0, (3, 2))], zorder=2)


def _drawNightEquirectangular(ax, month, hour):
    longDeg, latDeg, elevation = sun.elevationGrid(month, hour)
    _drawNight(ax, longDeg, latDeg, elevation)


def drawEquirectangularPanel(ax, coverage, cellClasses, hour, small=False, labelLeft=True,
                             labelBottom=True):
    """The cells of one grid, the night and the grey line, the coastlines above
    them and site 1 on top; a small panel (of the contact sheet) has thinner
    lines, and coordinates only where labelLeft / labelBottom say."""
    circuit = coverage.circuit
    ax.imshow(cellClasses, cmap=coverage.scale.colourmap(), vmin=-0.5,
              vmax=coverage.scale.count - 0.5, extent=WORLD_EXTENT_DEG, origin="upper",
              interpolation="nearest", zorder=1)
    _drawNightEquirectangular(ax, circuit.month, hour)
    lineWidth, haloWidth, siteMarkerSize = _lineWidths(small)
    coast = LineCollection(coastlines(), colors=COASTLINE_COLOUR, linewidths=lineWidth, zorder=3)
    coast.set_path_effects([patheffects.withStroke(linewidth=haloWidth, foreground=COASTLINE_HALO_COLOUR)])
    ax.add_collection(coast)
    site = _site1Marker(circuit, [circuit.long1, circuit.lat1], siteMarkerSize)
    site.set_zorder(4)
    site.set_clip_on(False)
    ax.add_line(site)
    ax.set_xlim(WORLD_EXTENT_DEG[0], WORLD_EXTENT_DEG[1])
    ax.set_ylim(WORLD_EXTENT_DEG[2], WORLD_EXTENT_DEG[3])
    ax.set_aspect("equal")
    # A small panel names every other meridian and leaves out the frame's
    # 180 degrees, which its neighbour's labels would run into.
    longTicks = range(-180, 181, GRATICULE_STEP_DEG) if not small else range(-120, 121, 2 * GRATICULE_STEP_DEG)
    latTicks = range(-90, 91, GRATICULE_STEP_DEG)
    ax.set_xticks(longTicks)
    ax.set_yticks(latTicks)
    ax.grid(True, color="black", linewidth=0.4, alpha=0.25, zorder=2)
    ax.set_axisbelow(False)
    ax.set_xticklabels([_longLabel(d) for d in longTicks])
    ax.set_yticklabels([_latLabel(d) for d in latTicks])
    ax.tick_params(labelsize=7 if small else 8, labelleft=labelLeft, labelbottom=labelBottom,
                   length=2 if small else 3.5)


# ---- azimuthal equidistant -------------------------------------------------

def azimuthalProjection(circuit):
    """The azimuthal-equidistant projection centred on site 1, on the sphere."""
    import cartopy.crs as ccrs
    globe = ccrs.Globe(ellipse=None, semimajor_axis=EARTH_RADIUS_M, semiminor_axis=EARTH_RADIUS_M)
    return ccrs.AzimuthalEquidistant(central_longitude=circuit.long1,
                                     central_latitude=circuit.lat1, globe=globe)


def _rimRadiusM():
    """The map's rim, site 1's antipode: half the circumference."""
    return numpy.pi * EARTH_RADIUS_M


def _lonLatOfMapPoints(projection, x, y):
    import cartopy.crs as ccrs
    points = ccrs.PlateCarree(globe=projection.globe).transform_points(projection, x, y)
    return points[..., 0], points[..., 1]


def _mapPointsOf(projection, longDeg, latDeg):
    import cartopy.crs as ccrs
    points = projection.transform_points(ccrs.PlateCarree(globe=projection.globe),
                                         numpy.asarray(longDeg, dtype=float),
                                         numpy.asarray(latDeg, dtype=float))
    return points[..., 0], points[..., 1]


def _imageGrid(pixels):
    """Pixel centres (x, y in metres, y from north down) across the map's disc,
    and which of them lie inside it."""
    rim = _rimRadiusM()
    centres = (numpy.arange(pixels) + 0.5) / pixels * 2.0 * rim - rim
    x, y = numpy.meshgrid(centres, centres[::-1])
    return x, y, numpy.hypot(x, y) < rim


def cellOfLonLat(coverage, longDeg, latDeg):
    """Row and column of the grid cell holding each place (arrays of degrees)."""
    rows, cols = coverage.gridLatCount, coverage.gridLongCount
    row = numpy.clip(numpy.floor((90.0 - latDeg) / 180.0 * rows), 0, rows - 1).astype(int)
    col = numpy.clip(numpy.floor((longDeg + 180.0) / 360.0 * cols), 0, cols - 1).astype(int)
    return row, col


def _azimuthalImage(projection, coverage, values, pixels):
    """values (rows x columns) drawn onto the map's disc: each pixel takes the
    value of the grid cell under it; -1 outside the disc."""
    x, y, inside = _imageGrid(pixels)
    longDeg, latDeg = _lonLatOfMapPoints(projection, x, y)
    row, col = cellOfLonLat(coverage, numpy.nan_to_num(longDeg), numpy.nan_to_num(latDeg))
    image = numpy.where(inside, values[row, col], -1)
    return image


def _projectedCoastlines(projection):
    """The coastlines in map metres, cut where a line jumps across the rim."""
    rim = _rimRadiusM()
    segments = []
    for line in coastlines():
        x, y = _mapPointsOf(projection, line[:, 0], line[:, 1])
        points = numpy.column_stack([x, y])
        good = numpy.all(numpy.isfinite(points), axis=1)
        jumps = numpy.hypot(numpy.diff(x), numpy.diff(y)) > 0.05 * rim
        breaks = numpy.flatnonzero(jumps | ~good[1:] | ~good[:-1]) + 1
        for piece in numpy.split(points, breaks):
            piece = piece[numpy.all(numpy.isfinite(piece), axis=1)]
            if len(piece) > 1:
                segments.append(piece)
    return segments


def _drawNightAzimuthal(ax, projection, circuit, hour, pixels):
    x, y, inside = _imageGrid(pixels // 3)
    longDeg, latDeg = _lonLatOfMapPoints(projection, x, y)
    elevation = sun.sunElevationDeg(circuit.month, hour, latDeg, longDeg)
    _drawNight(ax, x, y, numpy.where(inside, elevation, numpy.nan))


def _drawRingsAndBearings(ax, projection, circuit, small):
    rim = _rimRadiusM()
    fontSize = 6 if small else 8
    # Rings every RING_STEP_KM up to half a step short of the rim (the antipode).
    for km in range(RING_STEP_KM, int(rim / 1000.0 - RING_STEP_KM / 2), RING_STEP_KM):
        ax.add_patch(Circle((0.0, 0.0), km * 1000.0, fill=False, edgecolor="0.3", linewidth=0.5,
                            linestyle=(0, (4, 3)), zorder=3))
        if not small:
            ax.text(0.0, km * 1000.0, "%d km" % km, fontsize=fontSize, ha="center", va="bottom",
                    color="0.2", zorder=5,
                    path_effects=[patheffects.withStroke(linewidth=2, foreground="white")])
    ax.add_patch(Circle((0.0, 0.0), rim, fill=False, edgecolor="black", linewidth=0.8, zorder=3))
    # Bearings from site 1: the direction of a great circle that leaves site 1
    # on that bearing, found by following it with the geodesic of the sphere.
    from pyproj import Geod
    geod = Geod(a=EARTH_RADIUS_M, b=EARTH_RADIUS_M)
    for bearing in range(0, 360, BEARING_STEP_DEG):
        longDeg, latDeg, _ = geod.fwd(circuit.long1, circuit.lat1, bearing, 1000.0e3)
        x, y = _mapPointsOf(projection, [longDeg], [latDeg])
        direction = numpy.array([x[0], y[0]]) / numpy.hypot(x[0], y[0])
        ax.plot([0.0, direction[0] * rim], [0.0, direction[1] * rim], color="0.3",
                linewidth=0.4, alpha=0.5, zorder=3)
        labelAt = direction * rim * 1.07
        ax.text(labelAt[0], labelAt[1], "%d°" % bearing, fontsize=fontSize, ha="center",
                va="center", zorder=5)


def drawAzimuthalPanel(ax, coverage, cellClasses, hour, small=False):
    """The azimuthal-equidistant map centred on site 1: the cells, the night
    and the grey line, the coastlines, distance rings and bearings, site 1."""
    circuit = coverage.circuit
    projection = azimuthalProjection(circuit)
    rim = _rimRadiusM()
    pixels = AZIMUTHAL_IMAGE_PIXELS // (3 if small else 1)
    image = _azimuthalImage(projection, coverage, cellClasses, pixels)
    colours = numpy.array(coverage.scale.colours)
    rgba = numpy.where((image >= 0)[..., None], colours[numpy.clip(image, 0, None)], 0.0)
    ax.imshow(rgba, extent=(-rim, rim, -rim, rim), origin="upper", interpolation="nearest", zorder=1)
    _drawNightAzimuthal(ax, projection, circuit, hour, pixels)
    lineWidth, haloWidth, siteMarkerSize = _lineWidths(small)
    coast = LineCollection(_projectedCoastlines(projection), colors=COASTLINE_COLOUR,
                           linewidths=lineWidth, zorder=3)
    coast.set_path_effects([patheffects.withStroke(linewidth=haloWidth, foreground=COASTLINE_HALO_COLOUR)])
    ax.add_collection(coast)
    _drawRingsAndBearings(ax, projection, circuit, small)
    site = _site1Marker(circuit, [0.0, 0.0], siteMarkerSize)
    site.set_zorder(6)
    ax.add_line(site)
    margin = 1.14 * rim
    ax.set_xlim(-margin, margin)
    ax.set_ylim(-margin, margin)
    ax.set_aspect("equal")
    ax.set_axis_off()
    return projection


def mapPointOf(coverage, projection, longDeg, latDeg):
    """Where a place lies in the data coordinates of a panel drawn with this projection."""
    if projection == "equirectangular":
        return longDeg, latDeg
    x, y = _mapPointsOf(azimuthalProjection(coverage.circuit), [longDeg], [latDeg])
    return x[0], y[0]


def drawPanel(ax, coverage, hour, userFreq, path, projection, small=False, **labels):
    cells = coverage.grid(hour, userFreq, path)
    if projection == "azimuthal":
        drawAzimuthalPanel(ax, coverage, cells, hour, small)
    else:
        drawEquirectangularPanel(ax, coverage, cells, hour, small, **labels)


def mapFigure(coverage, hour, userFreq, path, projection="equirectangular"):
    """One world map: the cells at an hour 1 to 24, a user frequency 1 to
    coverage.userFreqCount and the path "short" or "long"."""
    figure = Figure(figsize=MAP_FIGURE_SIZE_IN[projection], dpi=FIGURE_DPI)
    width, height = MAP_FIGURE_SIZE_IN[projection]
    left, bottom, axesWidth, axesHeight = MAP_AXES_BOX_IN[projection]
    ax = figure.add_axes([left / width, bottom / height, axesWidth / width, axesHeight / height])
    drawPanel(ax, coverage, hour, userFreq, path, projection)
    ax.set_title(mapTitle(coverage, hour, userFreq, path), fontsize=12)
    ax.legend(handles=legendHandles(coverage), loc="center left", bbox_to_anchor=(1.02, 0.5),
              title=coverage.scale.title, fontsize=9, title_fontsize=9, frameon=False)
    return figure


class _DrawnMark(Artist):
    """Draws nothing; calls report() when its panel has been drawn, so that
    progress follows the rendering, which is where the time goes."""

    # Above everything else of a panel, so it is drawn last.
    PANEL_LAST_ZORDER = 100

    def __init__(self, report):
        super().__init__()
        self._report = report
        self.set_zorder(self.PANEL_LAST_ZORDER)

    def draw(self, renderer):
        self._report()


def contactSheetFigure(coverage, userFreq, path, projection="equirectangular", progress=None):
    """All 24 hours of one user frequency and path, one small map each; while
    the figure is rendered, calls progress(hour) as each hour's map is drawn.
    The outer panels carry the coordinates; the legend is set below the maps
    in type readable at the sheet's size."""
    figure = Figure(figsize=SHEET_FIGURE_SIZE_IN[projection], dpi=FIGURE_DPI)
    axes = figure.subplots(SHEET_ROWS, SHEET_COLUMNS, gridspec_kw=dict(
        left=0.045, right=0.985, top=0.93, bottom=0.13, wspace=0.06, hspace=0.2))
    for hour in range(1, HOURS_PER_DAY + 1):
        row, column = divmod(hour - 1, SHEET_COLUMNS)
        ax = axes[row][column]
        labels = dict(labelLeft=column == 0, labelBottom=row == SHEET_ROWS - 1)
        drawPanel(ax, coverage, hour, userFreq, path, projection, small=True, **labels)
        if progress:
            ax.add_artist(_DrawnMark(lambda hour=hour: progress(hour)))
        ax.set_title(hourText(hour), fontsize=11, pad=3)
    figure.suptitle(sheetTitle(coverage, userFreq, path), fontsize=15)
    figure.legend(handles=legendHandles(coverage), loc="lower center", ncol=5,
                  fontsize=12, frameon=False, handlelength=2.0, columnspacing=1.6,
                  title=coverage.scale.title, title_fontsize=12)
    return figure
