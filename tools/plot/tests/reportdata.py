"""A report fixture: hourly figures chosen so that every hour, path and
frequency differs, with some cells below -40 dB (no signal)."""

import math

from tests import support

CIRCUIT = dict(txName="Paris", rxName="New York", month=3, year=2024, lat1=48.85,
               long1=2.35, lat2=40.7, long2=-74.0, ssn=100, flux=145.4, percent=50,
               freqsMhz=[7.0, 14.1, 0.0, 21.2])


def hourlyRows(pathOffset):
    rows = []
    for hour in range(1, 25):
        day = math.sin((hour - 6) / 24.0 * 2.0 * math.pi)
        luf = round(3.0 + 4.0 * max(day, 0.0) + 0.1 * pathOffset, 1)
        muf = round(12.0 + 9.0 * day + pathOffset, 1)
        fot = round(0.85 * muf, 1)
        dbAtMuf = int(30 + 10 * day) - 3 * pathOffset
        dbs = [-56 + 4 * hour - 5 * pathOffset + 7 * n for n in range(len(CIRCUIT["freqsMhz"]))]
        rows.append((luf, muf, fot, dbAtMuf, dbs))
    return rows


PATHS = {"Short": hourlyRows(0), "Long": hourlyRows(2)}


def text(inDb, circuit=CIRCUIT):
    return support.reportText(circuit, PATHS, inDb)
