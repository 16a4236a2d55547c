#!/usr/bin/env python3
"""A coverage map and an hourly chart drawn with the ionhop module.

    PYTHONPATH=build/python python3 examples/coverage_plot.py [OUTDIR]

writes OUTDIR/coverage-map.png, the signal from London at 21:00 UTC on
14.2 MHz (short path) over a 2-degree world grid, and OUTDIR/hourly-chart.png,
the MUF, FOT and LUF of London to New York through the day on both paths.
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import ionhop  # noqa: E402

# Coastlines from Debian's python-cartopy-data (read with python3-pyshp) when installed.
COASTLINES = "/usr/share/cartopy/data/shapefiles/gshhs/c/GSHHS_c_L1.shp"
# Lowest field strength of S0, S1, ... S9, S9+, dB above 1 uV/m.
S_UNIT_FLOORS_DB = [-40, -16, -10, -4, 2, 8, 14, 20, 26, 32, 38]
S_UNIT_NAMES = ["none"] + ["S%d" % n for n in range(10)] + ["S9+"]
SHORT_PATH, LONG_PATH = 0, 1
HOUR_UTC, FREQ_INDEX = 21, 1  # 21:00 UTC, the second user frequency (14.2 MHz)

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
out.mkdir(parents=True, exist_ok=True)
coefficients = ionhop.load_coefficients()
circuit = ionhop.Circuit(month=6, year=2026, ssn=100, txname="London", rxname="New York",
                         lat1=51.5, long1=-0.12, lat2=40.71, long2=-74.01, power=1000,
                         gain=2, percent=50, minangle=3, frequencies=[7.1, 14.2, 21.2])

# The map: S-unit of every cell, grey where there is no signal.
swept = ionhop.coverage(circuit, coefficients, 90, 180)
field_db = swept.field_strength_db[SHORT_PATH, HOUR_UTC - 1, FREQ_INDEX]
s_units = np.digitize(field_db, S_UNIT_FLOORS_DB)  # 0 no signal, 1 S0 ... 11 S9+
colours = matplotlib.colors.ListedColormap(
    ["#d9d9d9"] + list(plt.get_cmap("viridis")(np.linspace(0, 1, 11))))
figure, ax = plt.subplots(figsize=(11, 5.8))
image = ax.imshow(s_units, cmap=colours, vmin=-0.5, vmax=11.5, extent=(-180, 180, -90, 90),
                  origin="upper", interpolation="nearest")
try:
    import shapefile

    with shapefile.Reader(COASTLINES) as coast:
        for shape in coast.iterShapes():
            points = np.array(shape.points)
            points[points[:, 1] <= -89.0] = np.nan  # the polar ring's frame edges
            ax.plot(points[:, 0], points[:, 1], color="black", linewidth=0.4)
except (ImportError, OSError):
    pass  # no coastlines: the grid alone
ax.plot(circuit.long1, circuit.lat1, marker="*", color="red", markersize=14)
ax.set(xlim=(-180, 180), ylim=(-90, 90), xlabel="longitude (degrees east)",
       ylabel="latitude (degrees north)",
       title="Signal from %s, %02d:00 UTC, %.1f MHz, short path (June, SSN 100)"
       % (circuit.txname, HOUR_UTC, swept.frequencies_mhz[FREQ_INDEX]))
bar = figure.colorbar(image, ax=ax, ticks=range(12), shrink=0.8)
bar.ax.set_yticklabels(S_UNIT_NAMES)
figure.savefig(out / "coverage-map.png", dpi=100, bbox_inches="tight")

# The chart: MUF, FOT and LUF of each hour, the user frequencies dotted.
p = ionhop.predict(circuit, coefficients)
hours = np.arange(1, 25)
figure, axes = plt.subplots(1, 2, figsize=(12, 4.5), sharey=True)
for path, ax in zip((SHORT_PATH, LONG_PATH), axes):
    open_hours = p.luf_mhz[path] < p.muf_mhz[path]  # the band from the LUF to the MUF
    ax.fill_between(hours, p.luf_mhz[path], p.muf_mhz[path], where=open_hours,
                    interpolate=True, color="tab:blue", alpha=0.15)
    ax.plot(hours, p.muf_mhz[path], label="MUF", color="tab:blue")
    ax.plot(hours, p.fot_mhz[path], label="FOT", color="tab:green")
    ax.plot(hours, p.luf_mhz[path], label="LUF", color="tab:red")
    for mhz in p.frequencies_mhz:
        ax.axhline(mhz, color="grey", linestyle=":", linewidth=0.8)
    ax.set(xlabel="UTC hour", xlim=(1, 24), xticks=range(2, 25, 2),
           title="%s path, %.0f km" % (("Short", "Long")[path], p.distance_km[path]))
axes[0].set_ylabel("frequency (MHz)")
axes[0].legend(loc="upper left")
figure.suptitle("%s to %s, June 2026" % (circuit.txname, circuit.rxname))
figure.savefig(out / "hourly-chart.png", dpi=100, bbox_inches="tight")
print("wrote %s and %s" % (out / "coverage-map.png", out / "hourly-chart.png"))
