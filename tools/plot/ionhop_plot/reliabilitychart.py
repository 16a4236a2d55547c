"""The reliability chart of a point-to-point prediction: for the short and
the long path, a colour table of the reliability by UTC hour (across) and
frequency (up: the user frequencies from the lowest, then the hour's FOT and
MUF), each cell its whole per cent, and the best frequency of each hour (the
prediction's, among the user frequencies and the FOT) framed."""

from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from matplotlib.patches import Rectangle
import numpy

from ionhop_plot.errors import InputError
from ionhop_plot.labels import monthText, transmitAntennaText
from ionhop_plot.sources import HOURS_PER_DAY, PATH_NAMES, parseReliability  # noqa: F401
from ionhop_plot import reliabilityscale
from ionhop_plot.worldmap import powerText, receptionText

FIGURE_SIZE_IN = (14.0, 9.5)
FIGURE_DPI = 100
FOT_LABEL, MUF_LABEL = "FOT", "MUF"
BEST_COLOUR = "#d62728"
BEST_LINE_WIDTH = 2.4
BEST_GID = "best-frequency"
BEST_LABEL = "best frequency of the hour (unmarked: all 0 %)"
# Cells darker than this luminance carry white figures, the others black.
DARK_CELL_LUMINANCE = 0.45
HOUR_TICKS = range(1, HOURS_PER_DAY + 1)


def rowsOf(circuit):
    """The chart's rows from the bottom: (label, user frequency index or the
    label of FOT / MUF), user frequencies from the lowest (unused 0 MHz slots
    left out), then the FOT and the MUF."""
    used = sorted((mhz, n) for n, mhz in enumerate(circuit.userFreqMhz) if mhz > 0.0)
    return [("%g MHz" % mhz, n) for mhz, n in used] + [(FOT_LABEL, FOT_LABEL),
                                                       (MUF_LABEL, MUF_LABEL)]


def reliabilityTable(path, rows):
    """The reliabilities 0..1 of a path, one row per chart row, one column per hour."""
    table = []
    for _, source in rows:
        if source == FOT_LABEL:
            table.append(path.atFot)
        elif source == MUF_LABEL:
            table.append(path.atMuf)
        else:
            table.append(path.atFreqs[source])
    return numpy.array(table, dtype=float)


def bestCells(path, circuit, rows):
    """(hour, row) of each hour's best frequency: the user frequency's row
    when it is one, else the FOT's; none for an hour whose best is 0 % or
    that names none."""
    cells = []
    for h, (mhz, reliability) in enumerate(zip(path.bestFreqMhz, path.bestReliability)):
        if mhz is None or not reliability > 0.0:
            continue
        row = next((r for r, (_, source) in enumerate(rows)
                    if source not in (FOT_LABEL, MUF_LABEL) and circuit.userFreqMhz[source] == mhz),
                   None)
        if row is None and mhz == path.fotMhz[h]:
            row = [source for _, source in rows].index(FOT_LABEL)
        if row is None:
            raise InputError("%s path, hour %d: the best frequency %g MHz is neither a user "
                             "frequency nor the hour's FOT (%g MHz)"
                             % (path.path, path.hours[h], mhz, path.fotMhz[h]))
        cells.append((path.hours[h], row))
    return cells


def _luminance(rgba):
    return 0.2126 * rgba[0] + 0.7152 * rgba[1] + 0.0722 * rgba[2]


def drawPanel(ax, path, circuit, rows):
    scale = reliabilityscale.colourScale()
    table = reliabilityTable(path, rows)
    classes = reliabilityscale.classOfReliability(table)
    percent = reliabilityscale.percentOf(table)
    image = ax.imshow(classes, cmap=scale.colourmap(), vmin=-0.5, vmax=scale.count - 0.5,
                      origin="lower", aspect="auto", interpolation="nearest",
                      extent=(0.5, HOURS_PER_DAY + 0.5, -0.5, len(rows) - 0.5))
    fotRow = [source for _, source in rows].index(FOT_LABEL)
    for r in range(len(rows)):
        for h in range(HOURS_PER_DAY):
            dark = _luminance(scale.colours[classes[r, h]]) < DARK_CELL_LUMINANCE
            text = "%d" % percent[r, h]
            if r == fotRow:
                text += "\n%.1f" % path.fotMhz[h]
            ax.text(h + 1, r, text, ha="center", va="center", fontsize=7 if r == fotRow else 8,
                    color="white" if dark else "black")
    for hour, row in bestCells(path, circuit, rows):
        ax.add_patch(Rectangle((hour - 0.5, row - 0.5), 1.0, 1.0, fill=False,
                               edgecolor=BEST_COLOUR, linewidth=BEST_LINE_WIDTH, gid=BEST_GID,
                               zorder=3))
    ax.set_yticks(range(len(rows)), labels=[label for label, _ in rows])
    ax.set_xticks(HOUR_TICKS)
    ax.tick_params(labelsize=8)
    ax.set_ylabel("frequency")
    ax.set_title("%s path: reliability in %% of days (FOT row: its MHz below)"
                 % path.path.capitalize(), fontsize=11)
    return image


def chartTitle(circuit):
    names = circuit.txName + (" - " + circuit.rxName if circuit.rxName else "")
    r = circuit.reception
    return "%s, %s %d, SSN %.0f, %s, %s\n%s, required reliability %g %%" % (
        names, monthText(circuit.month), circuit.year, circuit.sunspotNumber,
        powerText(circuit.powerW), transmitAntennaText(circuit), receptionText(circuit),
        r["requiredReliability"] * 100.0)


def reliabilityFigure(prediction):
    """The chart of a prediction (sources.parseReliability): one panel per
    path, short above long, and the legend of the colours and the mark."""
    circuit = prediction.circuit
    rows = rowsOf(circuit)
    figure = Figure(figsize=FIGURE_SIZE_IN, dpi=FIGURE_DPI, layout="constrained")
    axes = figure.subplots(len(PATH_NAMES), 1, sharex=True)
    for ax, name in zip(axes, PATH_NAMES):
        image = drawPanel(ax, prediction.paths[name], circuit, rows)
    axes[-1].set_xlabel("UTC hour")
    scale = reliabilityscale.colourScale()
    bar = figure.colorbar(image, ax=list(axes), shrink=0.8, pad=0.01,
                          boundaries=numpy.arange(scale.count + 1) - 0.5,
                          ticks=numpy.arange(scale.count + 1) - 0.5)
    bar.set_ticklabels(["%d %%" % (k * reliabilityscale.PERCENT_PER_CLASS)
                        for k in range(scale.count + 1)])
    bar.set_label(scale.title)
    figure.legend(handles=[Line2D([], [], color=BEST_COLOUR, linewidth=BEST_LINE_WIDTH,
                                  label=BEST_LABEL)],
                  loc="lower right", fontsize=9, frameon=False)
    figure.suptitle(chartTitle(circuit), fontsize=13)
    return figure
