"""World maps of a map file: the S-unit class of every grid cell at one hour,
frequency and path, over the world's coastlines, on an equirectangular grid of
longitude (x) and latitude (y) in degrees."""

from matplotlib.artist import Artist
from matplotlib.collections import LineCollection
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from matplotlib.patches import Patch
import matplotlib.patheffects as patheffects

from ionhop_plot.coastline import coastlines
from ionhop_plot.labels import monthText
from ionhop_plot.mapfile import HOURS_PER_DAY
from ionhop_plot import sunits

WORLD_EXTENT_DEG = (-180.0, 180.0, -90.0, 90.0)
GRATICULE_STEP_DEG = 30
FIGURE_DPI = 100

# One map: an axes of 2:1 (360 by 180 degrees) with room for the title above
# and the legend to the right; sizes in inches.
MAP_FIGURE_SIZE_IN = (10.4, 5.25)
MAP_AXES_BOX_IN = (0.6, 0.4, 8.2, 4.1)  # left, bottom, width, height

# The contact sheet of all hours: six rows of four maps.
SHEET_ROWS, SHEET_COLUMNS = 6, 4
SHEET_FIGURE_SIZE_IN = (16.0, 15.2)

COASTLINE_COLOUR = "black"
COASTLINE_HALO_COLOUR = "white"
SITE1_COLOUR = "red"


def hourText(hour):
    return "%02d:00 UTC" % hour


def freqText(mhz):
    return "%g MHz" % mhz


def circuitText(circuit):
    """Transmitter, month, year and solar activity of a circuit."""
    name = circuit.txName or "site 1"
    return "%s, %s %d, SSN %.0f" % (name, monthText(circuit.month), circuit.year,
                                    circuit.effectiveSunspotNumber)


def mapTitle(circuit, hour, userFreq, path):
    return "%s\n%s, %s, %s path" % (circuitText(circuit), hourText(hour),
                                    freqText(circuit.userFreqMhz[userFreq - 1]), path)


def sheetTitle(circuit, userFreq, path):
    return "%s\n%s, %s path, hours 01 to 24 UTC" % (
        circuitText(circuit), freqText(circuit.userFreqMhz[userFreq - 1]), path)


def legendHandles(circuit):
    colours = sunits.classColours()
    handles = [Patch(facecolor=colours[k], edgecolor="0.4", linewidth=0.5, label=label)
               for k, label in enumerate(sunits.CLASS_LABELS)]
    handles.append(_site1Marker(circuit, []))
    return handles


def _site1Marker(circuit, xy, size=13):
    return Line2D(xy[:1], xy[1:], linestyle="none", marker="*", markersize=size,
                  markerfacecolor=SITE1_COLOUR, markeredgecolor="black",
                  markeredgewidth=0.8, label="site 1" + (": " + circuit.txName if circuit.txName else ""))


def drawMapPanel(ax, circuit, cellClasses, small=False):
    """Draws the cells of one grid (rows north to south, columns west to east),
    the coastlines above them and site 1 on top; a small panel (of the contact
    sheet) has thinner lines and no graticule labels."""
    ax.imshow(cellClasses, cmap=sunits.classColourmap(), vmin=-0.5,
              vmax=sunits.CLASS_COUNT - 0.5, extent=WORLD_EXTENT_DEG, origin="upper",
              interpolation="nearest", zorder=1)
    lineWidth, haloWidth, siteMarkerSize = (0.4, 1.1, 9) if small else (0.6, 1.8, 13)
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
    ax.set_xticks(range(-180, 181, GRATICULE_STEP_DEG))
    ax.set_yticks(range(-90, 91, GRATICULE_STEP_DEG))
    ax.grid(True, color="black", linewidth=0.4, alpha=0.25, zorder=2)
    ax.set_axisbelow(False)
    if not small:
        ax.set_xticklabels([_longLabel(d) for d in range(-180, 181, GRATICULE_STEP_DEG)])
        ax.set_yticklabels([_latLabel(d) for d in range(-90, 91, GRATICULE_STEP_DEG)])
        ax.tick_params(labelsize=8)
    else:
        ax.tick_params(labelbottom=False, labelleft=False, length=0)


def _longLabel(deg):
    return "%d°%s" % (abs(deg), "" if deg in (0, 180, -180) else ("E" if deg > 0 else "W"))


def _latLabel(deg):
    return "%d°%s" % (abs(deg), "" if deg == 0 else ("N" if deg > 0 else "S"))


def mapFigure(circuit, mapFile, hour, userFreq, path):
    """One world map: the cells at an hour 1 to 24, a user frequency 1 to
    mapFile.userFreqCount and the path "short" or "long"."""
    figure = Figure(figsize=MAP_FIGURE_SIZE_IN, dpi=FIGURE_DPI)
    width, height = MAP_FIGURE_SIZE_IN
    left, bottom, axesWidth, axesHeight = MAP_AXES_BOX_IN
    ax = figure.add_axes([left / width, bottom / height, axesWidth / width, axesHeight / height])
    drawMapPanel(ax, circuit, mapFile.grid(hour, userFreq, path))
    ax.set_title(mapTitle(circuit, hour, userFreq, path), fontsize=12)
    ax.legend(handles=legendHandles(circuit), loc="center left", bbox_to_anchor=(1.02, 0.5),
              title="signal (S-units)", fontsize=9, title_fontsize=9, frameon=False)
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


def contactSheetFigure(circuit, mapFile, userFreq, path, progress=None):
    """All 24 hours of one user frequency and path, one small map each; while
    the figure is rendered, calls progress(hour) as each hour's map is drawn."""
    figure = Figure(figsize=SHEET_FIGURE_SIZE_IN, dpi=FIGURE_DPI)
    axes = figure.subplots(SHEET_ROWS, SHEET_COLUMNS, gridspec_kw=dict(
        left=0.02, right=0.98, top=0.92, bottom=0.06, wspace=0.04, hspace=0.16))
    for hour in range(1, HOURS_PER_DAY + 1):
        ax = axes.flat[hour - 1]
        drawMapPanel(ax, circuit, mapFile.grid(hour, userFreq, path), small=True)
        if progress:
            ax.add_artist(_DrawnMark(lambda hour=hour: progress(hour)))
        ax.set_title(hourText(hour), fontsize=10, pad=3)
    figure.suptitle(sheetTitle(circuit, userFreq, path), fontsize=15)
    figure.legend(handles=legendHandles(circuit), loc="lower center", ncol=len(sunits.CLASS_LABELS) + 1,
                  fontsize=10, frameon=False, handlelength=1.6, columnspacing=1.2)
    return figure
