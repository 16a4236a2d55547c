"""Polar plots of a prediction's antennas: each typed antenna's elevation cut
toward the other site (the gain in dBi at elevations 0 to 90 degrees, as the
prediction's JSON holds it in each path's "antennaCuts"), with the take-off
angle of the hour's mode marked, as the page draws them."""

from matplotlib.figure import Figure

from ionhop_plot.errors import InputError

FLOOR_DBI = -30.0
FIGURE_SIZE_IN = (9.0, 4.8)
FIGURE_DPI = 100
CUT_COLOUR = "#1f77b4"
TAKEOFF_COLOUR = "#ff7f0e"
ENDS = (("tx", "Site 1", "site 2"), ("rx", "Site 2", "site 1"))


def scaleTopDbi(gains):
    """The scale's top: the next 5 dB above the largest gain, at least 0 dBi."""
    return max(0.0, 5.0 * -(-max(gains) // 5.0))


def gainAt(gains, elevationDeg):
    """The cut's gain at an elevation, linear between its whole degrees."""
    e = min(max(elevationDeg, 0.0), 90.0)
    e0 = min(89, int(e))
    return gains[e0] + (gains[e0 + 1] - gains[e0]) * (e - e0)


def antennaFigure(document, hour, freq, pathName):
    """The figure of the prediction document's antenna cuts on path pathName
    ("short" / "long") at user frequency freq (1-based) and UTC hour (1..24)."""
    paths = [p for p in document.get("paths", []) if p.get("path") == pathName]
    if not paths or "antennaCuts" not in paths[0]:
        raise InputError("the prediction has no antenna other than the isotrope at either "
                         "site (give [TXAntenna] or [RXAntenna]): there is no pattern to draw")
    path = paths[0]
    freqs = document["circuit"]["frequenciesMhz"]
    if not 1 <= freq <= len(freqs):
        raise InputError("--freq %d: the circuit has user frequencies 1 to %d" % (freq, len(freqs)))
    if not 1 <= hour <= 24:
        raise InputError("--hour %d: the UTC hours are 1 to 24" % hour)
    signal = path["hours"][hour - 1]["frequencies"][freq - 1]
    takeoff = signal["elevationDeg"] if signal.get("mode") else None
    ends = [(end, name, other) for end, name, other in ENDS if path["antennaCuts"].get(end)]
    figure = Figure(figsize=FIGURE_SIZE_IN, dpi=FIGURE_DPI)
    for k, (end, name, other) in enumerate(ends):
        gains = path["antennaCuts"][end]["gainsDbi"][freq - 1]
        if len(gains) != 91:
            raise InputError("user frequency %d is 0 MHz: it has no pattern" % freq)
        antenna = document["circuit"]["%sAntenna" % end]
        top = scaleTopDbi(gains)
        axes = figure.add_subplot(1, len(ends), k + 1, projection="polar")
        axes.set_thetamin(0)
        axes.set_thetamax(90)
        axes.set_rlim(FLOOR_DBI, top)
        angles = [e * 3.141592653589793 / 180.0 for e in range(91)]
        axes.plot(angles, gains, color=CUT_COLOUR, linewidth=1.5)
        axes.fill_between(angles, FLOOR_DBI, gains, color=CUT_COLOUR, alpha=0.2)
        if takeoff is not None:
            theta = max(takeoff, 0.0) * 3.141592653589793 / 180.0
            axes.plot([theta, theta], [FLOOR_DBI, top], color=TAKEOFF_COLOUR, linestyle="--",
                      label="take-off %.1f°: %.1f dBi" % (takeoff, gainAt(gains, takeoff)))
            axes.legend(loc="upper right", fontsize="small")
        height = " %g m" % antenna["heightM"] if antenna.get("heightM") is not None else ""
        axes.set_title("%s: %s%s, %g MHz, %s path, %02d:00 UTC\ntoward %s, %.0f° off the beam (dBi)"
                       % (name, antenna["type"], height, freqs[freq - 1], pathName, hour % 24,
                          other, path["antennaCuts"][end]["offBeamDeg"]), fontsize="medium")
    figure.tight_layout()
    return figure
