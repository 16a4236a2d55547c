"""Command line of ionhop-plot."""

import argparse
import os
import sys
import tempfile

from ionhop_plot.errors import InputError
from ionhop_plot.mapfile import HOURS_PER_DAY, PATH_INDEX

DESCRIPTION = """\
Pictures of ionhop's output.

  ionhop-plot map CIRCUIT MAPFILE OUT.png [--hour H] [--freq N] [--path short|long]
      World map of the signal in S-units from a map file, with the circuit file
      it was computed from.  Without --hour, a contact sheet of all 24 hours.

  ionhop-plot report REPORTFILE OUT.png
      Hourly charts of a circuit report: MUF, FOT and LUF, and the signal at
      each user frequency, for the short and the long path.
"""


def _parser():
    parser = argparse.ArgumentParser(prog="ionhop-plot", description=DESCRIPTION,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True, metavar="{map,report}")

    mapCommand = commands.add_parser(
        "map", help="world map from a map file",
        description="World map of the signal in S-units at every grid cell of an ionhop map "
                    "file, over the coastlines, with site 1 marked.")
    mapCommand.add_argument("circuit", metavar="CIRCUIT",
                            help="the circuit file the map was computed from (frequencies, "
                                 "site 1, names, date)")
    mapCommand.add_argument("mapfile", metavar="MAPFILE", help="ionhop's map file")
    mapCommand.add_argument("out", metavar="OUT.png", help="picture to write (PNG)")
    mapCommand.add_argument("--hour", type=int, metavar="H",
                            help="UTC hour 1 to 24 as in the report (24 is midnight); "
                                 "without it, a contact sheet of all 24 hours")
    mapCommand.add_argument("--freq", type=int, default=1, metavar="N",
                            help="user frequency N, the N of [FreqNN] (default 1)")
    mapCommand.add_argument("--path", choices=sorted(PATH_INDEX), default="short",
                            help="great-circle path (default short)")

    reportCommand = commands.add_parser(
        "report", help="hourly charts from a report",
        description="MUF, FOT and LUF against UTC hour, and the signal at each user frequency, "
                    "for the short and the long path of an ionhop report.")
    reportCommand.add_argument("report", metavar="REPORTFILE", help="ionhop's circuit report")
    reportCommand.add_argument("out", metavar="OUT.png", help="picture to write (PNG)")
    return parser


def _progress(hour):
    sys.stderr.write("\rionhop-plot: hour %2d of %d drawn" % (hour, HOURS_PER_DAY))
    if hour == HOURS_PER_DAY:
        sys.stderr.write("\n")
    sys.stderr.flush()


def runMap(args):
    from ionhop_plot.circuit import readCircuit
    from ionhop_plot.mapfile import checkCircuitMatchesMap, readMapFile
    from ionhop_plot.worldmap import contactSheetFigure, mapFigure

    circuit = readCircuit(args.circuit)
    mapFile = readMapFile(args.mapfile)
    checkCircuitMatchesMap(circuit, args.circuit, mapFile, args.mapfile)
    if not 1 <= args.freq <= mapFile.userFreqCount:
        raise InputError("--freq %d: the circuit has user frequencies 1 to %d (%s MHz)"
                         % (args.freq, mapFile.userFreqCount,
                            ", ".join("%g" % f for f in circuit.userFreqMhz[:mapFile.userFreqCount])))
    if args.hour is None:
        figure = contactSheetFigure(circuit, mapFile, args.freq, args.path, progress=_progress)
    else:
        if not 1 <= args.hour <= HOURS_PER_DAY:
            raise InputError("--hour %d: the UTC hours of a map are 1 to %d"
                             % (args.hour, HOURS_PER_DAY))
        figure = mapFigure(circuit, mapFile, args.hour, args.freq, args.path)
    return figure


def runReport(args):
    from ionhop_plot.chart import reportFigure
    from ionhop_plot.report import readReport

    return reportFigure(readReport(args.report))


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
        figure = runMap(args) if args.command == "map" else runReport(args)
        savePicture(figure, args.out)
    except InputError as error:
        sys.stderr.write("ionhop-plot: %s\n" % error)
        return 1
    return 0
