"""Command line of ionhop-plot."""

import argparse
import os
import sys
import tempfile

from ionhop_plot.errors import InputError
from ionhop_plot.sources import HOURS_PER_DAY, LAYERS, PATH_NAMES
from ionhop_plot.worldmap import PROJECTIONS

DESCRIPTION = """\
Pictures of ionhop's predictions.

  ionhop-plot map INPUT OUT.png [--hour H] [--freq N] [--path short|long]
                                [--projection equirectangular|azimuthal]
                                [--layer signal|snr|reliability]
      World map of the signal in S-units of a map run, or of the SNR or the
      reliability (INPUT then the map run's circuit file).  Without --hour, a contact
      sheet of all 24 hours.

  ionhop-plot report INPUT OUT.png
      Hourly charts of a point-to-point prediction: MUF, FOT and LUF, and the
      signal at each user frequency, for the short and the long path.

  ionhop-plot reliability INPUT OUT.png
      Reliability chart of a point-to-point prediction: a colour table of the
      reliability by UTC hour and frequency for each path, the best
      frequency of each hour marked.

  ionhop-plot antenna INPUT OUT.png [--hour H] [--freq N] [--path short|long]
      Polar plots of the typed antennas' elevation cuts toward the other site
      at user frequency N, with the take-off angle of hour H's mode marked.

INPUT is the JSON that `ionhop --format json` writes, or a circuit file, which
the tool runs through ionhop (found as $IONHOP_BINARY, else beside the tool
in its installation's bin/, else on the PATH; the coefficient file is
--coefficients FILE, else as ionhop finds it ($IONHOP_COEFFICIENTS,
zormuf2.dat in the working folder), else share/ionhop/zormuf2.dat of the
tool's installation).
"""


def _parser():
    parser = argparse.ArgumentParser(prog="ionhop-plot", description=DESCRIPTION,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True,
                                     metavar="{map,report,reliability,antenna}")

    mapCommand = commands.add_parser(
        "map", help="world map of a map run",
        description="World map of the signal in S-units at every grid cell of an ionhop map "
                    "run, over the coastlines, with site 1, the night and the grey line.")
    mapCommand.add_argument("input", metavar="INPUT",
                            help="the JSON of a map run (ionhop --format json), or its "
                                 "circuit file ([Output] Map)")
    mapCommand.add_argument("out", metavar="OUT.png", help="picture to write (PNG)")
    mapCommand.add_argument("--hour", type=int, metavar="H",
                            help="UTC hour 1 to 24 as in the report (24 is midnight); "
                                 "without it, a contact sheet of all 24 hours")
    mapCommand.add_argument("--freq", type=int, default=1, metavar="N",
                            help="user frequency N, the N of [FreqNN] (default 1)")
    mapCommand.add_argument("--path", choices=list(PATH_NAMES), default="short",
                            help="great-circle path (default short)")
    mapCommand.add_argument("--projection", choices=list(PROJECTIONS), default=PROJECTIONS[0],
                            help="equirectangular (default) or azimuthal: azimuthal-equidistant "
                                 "centred on site 1, with distance rings and bearings")
    mapCommand.add_argument("--layer", choices=list(LAYERS), default=LAYERS[0],
                            help="signal (default): the S-unit of the field strength; snr: the "
                                 "median SNR in dB-Hz; reliability: the share of days the SNR "
                                 "reaches the mode's required SNR, in per cent (for snr and "
                                 "reliability INPUT is the circuit file, swept through ionhop's "
                                 "Python module)")

    reportCommand = commands.add_parser(
        "report", help="hourly charts of a prediction",
        description="MUF, FOT and LUF against UTC hour, and the signal at each user frequency, "
                    "for the short and the long path of an ionhop prediction.")
    reportCommand.add_argument("input", metavar="INPUT",
                               help="the JSON of a point-to-point prediction (ionhop --format "
                                    "json), or its circuit file")
    reportCommand.add_argument("out", metavar="OUT.png", help="picture to write (PNG)")
    reliabilityCommand = commands.add_parser(
        "reliability", help="reliability chart of a prediction",
        description="The reliability (the share of the month's days on which the SNR reaches "
                    "the mode's required SNR) at each user frequency, the FOT and the MUF, by "
                    "UTC hour, for the short and the long path, with each hour's best "
                    "frequency marked.")
    reliabilityCommand.add_argument("input", metavar="INPUT",
                                    help="the JSON of a point-to-point prediction (ionhop "
                                         "--format json), or its circuit file")
    reliabilityCommand.add_argument("out", metavar="OUT.png", help="picture to write (PNG)")
    antennaCommand = commands.add_parser(
        "antenna", help="polar plots of the antennas' patterns",
        description="Each typed antenna's elevation cut toward the other site (gain in dBi "
                    "against elevation) at one user frequency, with the take-off angle of "
                    "the hour's mode marked.")
    antennaCommand.add_argument("input", metavar="INPUT",
                                help="the JSON of a point-to-point prediction with an antenna "
                                     "(ionhop --format json), or its circuit file")
    antennaCommand.add_argument("out", metavar="OUT.png", help="picture to write (PNG)")
    antennaCommand.add_argument("--hour", type=int, default=12, metavar="H",
                                help="UTC hour 1 to 24 (default 12)")
    antennaCommand.add_argument("--freq", type=int, default=1, metavar="N",
                                help="user frequency N, the N of [FreqNN] (default 1)")
    antennaCommand.add_argument("--path", choices=list(PATH_NAMES), default="short",
                                help="great-circle path (default short)")
    for command in (mapCommand, reportCommand, reliabilityCommand, antennaCommand):
        command.add_argument("--coefficients", metavar="FILE",
                             help="coefficient file for ionhop when INPUT is a circuit file")
    return parser


def _progress(hour):
    sys.stderr.write("\rionhop-plot: hour %2d of %d drawn" % (hour, HOURS_PER_DAY))
    if hour == HOURS_PER_DAY:
        sys.stderr.write("\n")
    sys.stderr.flush()


def _document(args):
    from ionhop_plot.sources import documentOf
    try:
        return documentOf(args.input, args.coefficients)
    except OSError as error:
        raise InputError("cannot read '%s': %s" % (args.input, error.strerror)) from None


class _SweepProgress:
    """Says on standard error how far the sweep is, at each whole per cent."""

    def __init__(self):
        self.shown = None

    def __call__(self, done, count):
        percent = 100 * done // count
        if percent == self.shown:
            return
        self.shown = percent
        sys.stderr.write("\rionhop-plot: %3d %% of %d points swept" % (percent, count))
        if done == count:
            sys.stderr.write("\n")
        sys.stderr.flush()


def _coverage(args):
    """The coverage of the layer asked for: the signal from a map run's JSON
    or its circuit file run through ionhop, the SNR or the reliability from
    the circuit file swept through ionhop's Python module."""
    from ionhop_plot.sources import parseCoverage, receptionCoverage

    if args.layer == "signal":
        return parseCoverage(_document(args), args.input)
    try:
        with open(args.input, "rb") as stream:
            isJson = stream.read(64).lstrip().startswith(b"{")
    except OSError as error:
        raise InputError("cannot read '%s': %s" % (args.input, error.strerror)) from None
    if isJson:
        raise InputError("%s: --layer %s: a map run's JSON holds no %s; give the map run's "
                         "circuit file instead"
                         % (args.input, args.layer, "SNR" if args.layer == "snr" else args.layer))
    return receptionCoverage(args.input, args.layer, args.coefficients, progress=_SweepProgress())


def runMap(args):
    from ionhop_plot.worldmap import contactSheetFigure, mapFigure

    if args.hour is not None and not 1 <= args.hour <= HOURS_PER_DAY:
        raise InputError("--hour %d: the UTC hours of a map are 1 to %d"
                         % (args.hour, HOURS_PER_DAY))
    coverage = _coverage(args)
    circuit = coverage.circuit
    if not 1 <= args.freq <= coverage.userFreqCount:
        raise InputError("--freq %d: the circuit has user frequencies 1 to %d (%s MHz)"
                         % (args.freq, coverage.userFreqCount,
                            ", ".join("%g" % f for f in circuit.userFreqMhz)))
    if args.hour is None:
        return contactSheetFigure(coverage, args.freq, args.path, args.projection,
                                  progress=_progress)
    return mapFigure(coverage, args.hour, args.freq, args.path, args.projection)


def runReport(args):
    from ionhop_plot.chart import reportFigure
    from ionhop_plot.sources import parsePrediction

    return reportFigure(parsePrediction(_document(args), args.input))


def runReliability(args):
    from ionhop_plot.reliabilitychart import reliabilityFigure, parseReliability

    return reliabilityFigure(parseReliability(_document(args), args.input))


def runAntenna(args):
    from ionhop_plot.antennaplot import antennaFigure

    return antennaFigure(_document(args), args.hour, args.freq, args.path)


# A new file is readable and writable by all, less what the umask takes away.
_NEW_FILE_MODE = 0o666


def _currentUmask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def savePicture(figure, out):
    """Writes the PNG beside OUT first and then puts it in OUT's place, so
    that a failed run leaves an existing OUT as it was."""
    directory, name = os.path.split(os.path.abspath(out))
    try:
        descriptor, partial = tempfile.mkstemp(prefix="." + name + ".", suffix=".partial",
                                               dir=directory)
    except OSError as error:
        raise InputError("cannot write '%s': %s" % (out, error.strerror)) from None
    try:
        os.chmod(partial, _NEW_FILE_MODE & ~_currentUmask())
        with os.fdopen(descriptor, "wb") as stream:
            figure.savefig(stream, format="png")
        os.replace(partial, out)
    except OSError as error:
        raise InputError("cannot write '%s': %s" % (out, error.strerror)) from None
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def main(argv=None):
    args = _parser().parse_args(argv)
    try:
        runs = {"map": runMap, "report": runReport, "reliability": runReliability,
                "antenna": runAntenna}
        figure = runs[args.command](args)
        savePicture(figure, args.out)
    except InputError as error:
        sys.stderr.write("ionhop-plot: %s\n" % error)
        return 1
    except KeyboardInterrupt:
        sys.stderr.write("ionhop-plot: interrupted\n")
        return 130
    except Exception as error:  # whatever else stops the run ends it with a line, not a traceback
        sys.stderr.write("ionhop-plot: stopped: %s: %s\n" % (type(error).__name__, error))
        return 1
    return 0
