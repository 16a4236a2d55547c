"""Hourly charts of a point-to-point prediction: for the short and the long
path, the MUF, FOT and LUF against UTC hour, and the signal at each user
frequency.  Hours in which the LUF is at or above the MUF are closed: no
frequency is usable, they are marked and no signal is drawn in them."""

import math

from matplotlib import colormaps
from matplotlib.figure import Figure
from matplotlib.patches import Patch
from matplotlib.ticker import MaxNLocator
from matplotlib.transforms import ScaledTranslation

from ionhop_plot.labels import monthText, transmitAntennaText
from ionhop_plot.sources import HOURS_PER_DAY, PATH_NAMES
from ionhop_plot import sunits

FIGURE_SIZE_IN = (14.0, 9.5)
FIGURE_DPI = 100
HOUR_TICKS = range(0, HOURS_PER_DAY + 1, 3)

MUF_LABEL, FOT_LABEL, LUF_LABEL = "MUF", "FOT", "LUF"
USABLE_BAND_LABEL = "LUF to MUF"
CLOSED_LABEL = "closed (LUF at or above MUF)"
SIGNAL_AT_MUF_LABEL = "at the MUF"
# The path's own frequencies in black and grey, told apart by their dashes and
# markers; colours are kept for the user frequencies.
FREQUENCY_STYLE = dict(MUF=("black", "-", "o"), FOT=("black", "--", "o"), LUF=("0.45", "-", "s"))
# The band between LUF and MUF, where the path is open, lightly shaded.
USABLE_BAND_COLOUR = "#dbe9f6"
# Closed hours, hatched in grey on both panels.
CLOSED_COLOUR = "0.88"
CLOSED_HATCH = "//"
# Field strength ticks at whole multiples of 1, 2, 5 or 10 dB (times a power of ten).
DB_TICK_STEPS = [1, 2, 5, 10]
# The frequency axis reaches this factor above the highest frequency shown.
LEGEND_HEADROOM = 1.2
# S-unit curves share whole steps; each is drawn this many points above the
# one before it (the plotted data stay the prediction's figures) so none hides another.
S_UNIT_CURVE_SPACING_PT = 1.5
POINTS_PER_INCH = 72.0


def freqLabel(mhz):
    """A user frequency as the report prints it, one decimal."""
    return "%.1f MHz" % mhz


def frequencyColours(count):
    """Distinct colours for up to 11 user frequencies (pairs of tab20, dark first)."""
    palette = colormaps["tab20"]
    order = list(range(0, 20, 2)) + list(range(1, 20, 2))
    return [palette(order[k % len(order)]) for k in range(count)]


def closedHours(path):
    """The UTC hours of a path in which the LUF is at or above the MUF."""
    return [h for h, luf, muf in zip(path.hours, path.lufMhz, path.mufMhz) if luf >= muf]


def signalValues(fieldDb, path, inDb):
    """The plotted signal of each hour: dB above 1 uV/m, or the S-unit 0 to 10
    (S9+); nan for no signal (below -40 dB) and in closed hours."""
    closed = set(closedHours(path))
    values = []
    for hour, db in zip(path.hours, fieldDb):
        if hour in closed or db < sunits.noSignalBelowDb():
            values.append(math.nan)
        else:
            values.append(float(db) if inDb else float(sunits.classOfDb(db)) - 1.0)
    return values


def highestFrequencyMhz(prediction):
    """The highest frequency either path's chart shows."""
    shown = list(prediction.circuit.userFreqMhz)
    for path in prediction.paths.values():
        shown += path.mufMhz + path.fotMhz + path.lufMhz
    return max(shown)


def _markClosed(ax, path):
    for hour in closedHours(path):
        ax.axvspan(hour - 0.5, hour + 0.5, facecolor=CLOSED_COLOUR, edgecolor="0.6",
                   hatch=CLOSED_HATCH, linewidth=0, zorder=0)


def drawFrequencyPanel(ax, path, freqsMhz, colours, highestMhz):
    """The path's MUF, FOT and LUF and the user frequencies, on an axis up to
    highestMhz and some headroom for the legend."""
    hours = path.hours
    _markClosed(ax, path)
    for label, values in ((MUF_LABEL, path.mufMhz), (FOT_LABEL, path.fotMhz),
                          (LUF_LABEL, path.lufMhz)):
        colour, style, marker = FREQUENCY_STYLE[label]
        ax.plot(hours, values, color=colour, linestyle=style, linewidth=1.8, marker=marker,
                markersize=2.5, label=label)
    open_ = [muf > luf for muf, luf in zip(path.mufMhz, path.lufMhz)]
    ax.fill_between(hours, path.lufMhz, path.mufMhz, where=open_, interpolate=True,
                    color=USABLE_BAND_COLOUR, linewidth=0, zorder=0, label=USABLE_BAND_LABEL)
    # The user frequencies in the colours of their signal curves, named on the
    # right-hand axis.
    for mhz, colour in zip(freqsMhz, colours):
        ax.axhline(mhz, color=colour, linestyle=(0, (1, 2)), linewidth=1.2, zorder=1)
    freqAxis = ax.secondary_yaxis("right")
    freqAxis.set_yticks(freqsMhz, labels=["%.1f" % mhz for mhz in freqsMhz])
    for tick, colour in zip(freqAxis.get_yticklabels(), colours):
        tick.set_color(colour)
    freqAxis.tick_params(labelsize=8, length=3)
    ax.set_ylabel("frequency (MHz)")
    ax.set_ylim(0, highestMhz * LEGEND_HEADROOM)
    ax.set_title("%s path: MUF, FOT and LUF (dotted: user frequencies)" % path.path.capitalize(),
                 fontsize=11)
    handles, labels = ax.get_legend_handles_labels()
    if closedHours(path):
        handles.append(Patch(facecolor=CLOSED_COLOUR, edgecolor="0.6", hatch=CLOSED_HATCH))
        labels.append(CLOSED_LABEL)
    ax.legend(handles, labels, loc="upper left", fontsize=9, ncol=3)


def _curveShift(ax, index, count):
    """Display transform of curve `index` of `count`, lifted off its neighbours."""
    points = (index - (count - 1) / 2.0) * S_UNIT_CURVE_SPACING_PT
    return ax.transData + ScaledTranslation(0.0, points / POINTS_PER_INCH,
                                            ax.figure.dpi_scale_trans)


def drawSignalPanel(ax, path, circuit, colours):
    hours = path.hours
    inDb = circuit.inDb
    _markClosed(ax, path)
    curves = [(path.signalAtMuf, dict(color="black", linewidth=1.2, markersize=3),
               SIGNAL_AT_MUF_LABEL)]
    curves += [(cells, dict(color=colour, linewidth=1.8, markersize=4), freqLabel(mhz))
               for mhz, cells, colour in zip(circuit.userFreqMhz, path.signals, colours)]
    for index, (cells, style, label) in enumerate(curves):
        shift = {} if inDb else dict(transform=_curveShift(ax, index, len(curves)))
        ax.plot(hours, signalValues(cells, path, inDb), marker="o", label=label, **style, **shift)
    if inDb:
        ax.set_ylabel("field strength (dB above 1 uV/m)")
        ax.yaxis.set_major_locator(MaxNLocator(integer=True, steps=DB_TICK_STEPS))
    else:
        # A report's S-unit figures: S0 as 0, and so on up to S9+.
        labels = sunits.sUnitLabels()
        ax.set_ylabel("signal (S-units)")
        ax.set_yticks(range(len(labels)))
        ax.set_yticklabels(labels)
        ax.set_ylim(-0.5, len(labels) - 0.5)
    ax.set_title("%s path: signal for %d%% of time (gaps: no signal or closed)"
                 % (path.path.capitalize(), circuit.percentOfTime), fontsize=11)
    ax.legend(loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=9, frameon=False)


def reportTitle(circuit):
    names = circuit.txName + (" - " + circuit.rxName if circuit.rxName else "")
    power = "%g kW" % (circuit.powerW / 1000.0) if circuit.powerW >= 1000.0 else "%g W" % circuit.powerW
    return "%s, %s %d, SSN %.0f (flux %.0f), %s, %s" % (
        names, monthText(circuit.month), circuit.year, circuit.sunspotNumber, circuit.solarFlux,
        power, transmitAntennaText(circuit))


def reportFigure(prediction):
    """The charts of a prediction (sources.parsePrediction): one row per path,
    frequencies on the left and signals on the right."""
    circuit = prediction.circuit
    figure = Figure(figsize=FIGURE_SIZE_IN, dpi=FIGURE_DPI, layout="constrained")
    axes = figure.subplots(len(PATH_NAMES), 2, sharex=True)
    # Both paths' signals on one scale, so that they compare at a glance.
    for row in range(1, len(PATH_NAMES)):
        axes[row][1].sharey(axes[0][1])
    # Both paths' frequencies on one scale too.
    highestMhz = highestFrequencyMhz(prediction)
    colours = frequencyColours(len(circuit.userFreqMhz))
    for row, name in enumerate(PATH_NAMES):
        path = prediction.paths[name]
        drawFrequencyPanel(axes[row][0], path, circuit.userFreqMhz, colours, highestMhz)
        drawSignalPanel(axes[row][1], path, circuit, colours)
        for ax in axes[row]:
            ax.set_xlim(0.5, HOURS_PER_DAY + 0.5)
            ax.set_xticks(HOUR_TICKS)
            ax.grid(True, alpha=0.3)
    for ax in axes[-1]:
        ax.set_xlabel("UTC hour")
    figure.suptitle(reportTitle(circuit), fontsize=14)
    return figure
