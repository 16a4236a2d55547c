"""Hourly charts of a circuit report: for the short and the long path, the MUF,
FOT and LUF against UTC hour, and the signal at each user frequency."""

import math

from matplotlib import colormaps
from matplotlib.figure import Figure
from matplotlib.ticker import MaxNLocator
from matplotlib.transforms import ScaledTranslation

from ionhop_plot.labels import monthOfReportText, monthText
from ionhop_plot.report import HOURS_PER_DAY, PATH_NAMES, S9_PLUS
from ionhop_plot.sunits import S_UNIT_LABELS

FIGURE_SIZE_IN = (14.0, 9.5)
FIGURE_DPI = 100
HOUR_TICKS = range(0, HOURS_PER_DAY + 1, 3)

MUF_LABEL, FOT_LABEL, LUF_LABEL = "MUF", "FOT", "LUF"
USABLE_BAND_LABEL = "LUF to MUF"
SIGNAL_AT_MUF_LABEL = "at the MUF"
# The path's own frequencies in black and grey, told apart by their dashes and
# markers; colours are kept for the user frequencies.
FREQUENCY_STYLE = dict(MUF=("black", "-", "o"), FOT=("black", "--", "o"), LUF=("0.45", "-", "s"))
# The band between LUF and MUF, where the path is open, lightly shaded.
USABLE_BAND_COLOUR = "#dbe9f6"
# Field strength ticks at whole multiples of 1, 2, 5 or 10 dB (times a power of ten).
DB_TICK_STEPS = [1, 2, 5, 10]
# The frequency axis reaches this factor above the highest frequency shown.
LEGEND_HEADROOM = 1.2
# S-unit curves share whole steps; each is drawn this many points above the
# one before it (the plotted data stay the report's figures) so none hides another.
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


def _values(cells):
    return [math.nan if v is None else v for v in cells]


def highestFrequencyMhz(report):
    return max(report.mufMhz + report.fotMhz + report.lufMhz + report.freqsMhz)


def drawFrequencyPanel(ax, report, colours, highestMhz):
    """The path's MUF, FOT and LUF and the user frequencies, on an axis up to
    highestMhz and some headroom for the legend."""
    hours = report.hours
    for label, values in ((MUF_LABEL, report.mufMhz), (FOT_LABEL, report.fotMhz),
                          (LUF_LABEL, report.lufMhz)):
        colour, style, marker = FREQUENCY_STYLE[label]
        ax.plot(hours, values, color=colour, linestyle=style, linewidth=1.8, marker=marker,
                markersize=2.5, label=label)
    open_ = [muf > luf for muf, luf in zip(report.mufMhz, report.lufMhz)]
    ax.fill_between(hours, report.lufMhz, report.mufMhz, where=open_, interpolate=True,
                    color=USABLE_BAND_COLOUR, linewidth=0, zorder=0, label=USABLE_BAND_LABEL)
    # The user frequencies in the colours of their signal curves, named on the
    # right-hand axis.
    for mhz, colour in zip(report.freqsMhz, colours):
        ax.axhline(mhz, color=colour, linestyle=(0, (1, 2)), linewidth=1.2, zorder=1)
    freqAxis = ax.secondary_yaxis("right")
    freqAxis.set_yticks(report.freqsMhz, labels=["%.1f" % mhz for mhz in report.freqsMhz])
    for tick, colour in zip(freqAxis.get_yticklabels(), colours):
        tick.set_color(colour)
    freqAxis.tick_params(labelsize=8, length=3)
    ax.set_ylabel("frequency (MHz)")
    ax.set_ylim(0, highestMhz * LEGEND_HEADROOM)
    ax.set_title("%s path: MUF, FOT and LUF (dotted: user frequencies)" % report.path,
                 fontsize=11)
    ax.legend(loc="upper left", fontsize=9, ncol=4)


def _curveShift(ax, index, count):
    """Display transform of curve `index` of `count`, lifted off its neighbours."""
    points = (index - (count - 1) / 2.0) * S_UNIT_CURVE_SPACING_PT
    return ax.transData + ScaledTranslation(0.0, points / POINTS_PER_INCH,
                                            ax.figure.dpi_scale_trans)


def drawSignalPanel(ax, report, colours):
    hours = report.hours
    curves = [(report.signalAtMuf, dict(color="black", linewidth=1.2, markersize=3),
               SIGNAL_AT_MUF_LABEL)]
    curves += [(cells, dict(color=colour, linewidth=1.8, markersize=4), freqLabel(mhz))
               for mhz, cells, colour in zip(report.freqsMhz, report.signals, colours)]
    for index, (cells, style, label) in enumerate(curves):
        shift = {} if report.inDb else dict(transform=_curveShift(ax, index, len(curves)))
        ax.plot(hours, _values(cells), marker="o", label=label, **style, **shift)
    if report.inDb:
        ax.set_ylabel("field strength (dB above 1 uV/m)")
        ax.yaxis.set_major_locator(MaxNLocator(integer=True, steps=DB_TICK_STEPS))
    else:
        ax.set_ylabel("signal (S-units)")
        ax.set_yticks(range(S9_PLUS + 1))
        ax.set_yticklabels(S_UNIT_LABELS)
        ax.set_ylim(-0.5, S9_PLUS + 0.5)
    ax.set_title("%s path: signal for %d%% of time (gaps: no signal)"
                 % (report.path, report.percentOfTime), fontsize=11)
    ax.legend(loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=9, frameon=False)


def reportTitle(report):
    circuit = report.txName + (" - " + report.rxName if report.rxName else "")
    month = monthOfReportText(report.monthText)
    date = " ".join(part for part in (monthText(month) if month else report.monthText,
                                      "%d" % report.year) if part)
    return "%s, %s, SSN %.0f (flux %.0f)" % (circuit, date,
                                                report.sunspotNumber, report.solarFlux)


def reportFigure(paths):
    """The charts of a report read by report.parseReport: one row per path,
    frequencies on the left and signals on the right."""
    figure = Figure(figsize=FIGURE_SIZE_IN, dpi=FIGURE_DPI, layout="constrained")
    axes = figure.subplots(len(PATH_NAMES), 2, sharex=True)
    # Both paths' signals on one scale, so that they compare at a glance.
    for row in range(1, len(PATH_NAMES)):
        axes[row][1].sharey(axes[0][1])
    # Both paths' frequencies on one scale too.
    highestMhz = max(highestFrequencyMhz(paths[name]) for name in PATH_NAMES)
    for row, name in enumerate(PATH_NAMES):
        report = paths[name]
        colours = frequencyColours(len(report.freqsMhz))
        drawFrequencyPanel(axes[row][0], report, colours, highestMhz)
        drawSignalPanel(axes[row][1], report, colours)
        for ax in axes[row]:
            ax.set_xlim(0.5, HOURS_PER_DAY + 0.5)
            ax.set_xticks(HOUR_TICKS)
            ax.grid(True, alpha=0.3)
    for ax in axes[-1]:
        ax.set_xlabel("UTC hour")
    figure.suptitle(reportTitle(paths[PATH_NAMES[0]]), fontsize=14)
    return figure
