#!/usr/bin/python3
"""Ionhop's whole chain (its own field strength, noise, SNR, reliability) on the
20 reference circuits against ITURHFProp (P.533-14) and voacapl (VOACAP), and the
two programs against each other. Writes the Markdown tables of docs/reliability.md.

    bench/reliability_comparison.py build/ionhop ../shared/data/snr-reference > table.md

The reference set's circuit files (100 W, isotropic antennas, the 8 frequencies)
are run with Ionhop's defaults for the rest: SSB's 45 dB-Hz, residential noise.
"""
import csv
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

ionhop, reference = sys.argv[1], pathlib.Path(sys.argv[2])
coefficients = pathlib.Path(__file__).resolve().parent.parent / "data" / "zormuf2.dat"
classes = {r["circuit"]: r["class"] for r in csv.DictReader(open(reference / "circuits.csv"))}


def rows_of(name):
    return {(r["circuit"], int(r["utc_hour"]), float(r["freq_mhz"])): r
            for r in csv.DictReader(open(reference / name))}


itu, voa = rows_of("iturhfprop.csv"), rows_of("voacapl.csv")
ours = {}
with tempfile.TemporaryDirectory() as scratch:
    for circuit in sorted(classes):
        out = pathlib.Path(scratch) / f"{circuit}.json"
        subprocess.run([ionhop, "--quiet", "--coefficients", str(coefficients), "--format", "json",
                        str(reference / "circuits" / f"{circuit}.cir"), str(out)], check=True)
        doc = json.loads(out.read_text())
        for hour in doc["paths"][0]["hours"]:
            for f in hour["frequencies"]:
                ours[(circuit, hour["utcHour"], f["freqMhz"])] = (f, hour)

cells = sorted(set(itu) & set(voa) & set(ours))


def near_usable(key):
    i, v = itu[key], voa[key]
    f = key[2]
    open_ = f < float(i["bmuf_mhz"]) and f < float(v["muf_mhz"])
    return open_ and max(float(i["snr_dbhz"]), float(v["snr_dbhz"])) >= 25.0


def summary(values):
    if not values:
        return "", "", ""
    values = sorted(values)
    absolute = sorted(abs(x) for x in values)
    p90 = absolute[min(len(absolute) - 1, int(round(0.9 * (len(absolute) - 1))))]
    return f"{statistics.median(values):+.1f}", f"{p90:.1f}", str(len(values))


comparisons = [
    ("SNR, Ionhop - ITURHFProp (dB)", lambda k: ours[k][0]["snrDbHz"] - float(itu[k]["snr_dbhz"])),
    ("SNR, Ionhop - voacapl (dB)", lambda k: ours[k][0]["snrDbHz"] - float(voa[k]["snr_dbhz"])),
    ("SNR, ITURHFProp - voacapl (dB)", lambda k: float(itu[k]["snr_dbhz"]) - float(voa[k]["snr_dbhz"])),
    ("noise, Ionhop - ITURHFProp (dB)", lambda k: ours[k][0]["noiseDbwHz"] - float(itu[k]["noise_dbw_hz"])),
    ("noise, Ionhop - voacapl (dB)", lambda k: ours[k][0]["noiseDbwHz"] - float(voa[k]["n_dbw"])),
    ("reliability, Ionhop - ITURHFProp BCR (points)",
     lambda k: 100 * ours[k][0]["reliability"] - float(itu[k]["bcr_pct"])),
    ("reliability, Ionhop normal - voacapl REL (points)",
     lambda k: 100 * ours[k][0]["reliabilityNormal"] - 100 * float(voa[k]["rel"])),
    ("reliability, ITURHFProp BCR - voacapl REL (points)",
     lambda k: float(itu[k]["bcr_pct"]) - 100 * float(voa[k]["rel"])),
]
groups = [("all", lambda k: True), ("near-usable", near_usable)] + [
    (f"near-usable, {c}", (lambda c: lambda k: near_usable(k) and classes[k[0]] == c)(c))
    for c in ("mid-lat", "equatorial", "polar", "long")]

print(f"cells: {len(cells)} (20 circuits x 24 hours x 8 frequencies); near-usable: "
      f"{sum(1 for k in cells if near_usable(k))}\n")
print("Median difference, 90th percentile of the absolute difference, cells.\n")
print("| quantity | " + " | ".join(g for g, _ in groups) + " |")
print("|---|" + "---|" * len(groups))
for name, diff in comparisons:
    cellsText = []
    for _, member in groups:
        m, p90, n = summary([diff(k) for k in cells if member(k)])
        cellsText.append(f"{m} / {p90} ({n})")
    print(f"| {name} | " + " | ".join(cellsText) + " |")
