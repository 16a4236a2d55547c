#!/usr/bin/env python3
"""Ionhop against measurements and against an established predictor.

Runs the ionhop command line on
  - ../shared/data/d1-dev: measured monthly-median field strengths of the CCIR
    data bank D1 (74 circuits, 8,220 measured hours), and prints, as the data's
    README prescribes (ITU-R P.1148), prediction - measurement per measured
    hour: count, mean, standard deviation and rms by distance class and
    overall, with the ITU's P.533-14 program on the same hours beside it;
  - ../shared/data/muf-reference: 500 random circuits with VOACAP's hourly
    MUF, and prints the path MUF's relative difference from it (median, 90th
    percentile and worst of |ionhop / VOACAP - 1|, and the mean bias) by class.
Each for every method and coefficient file asked for (default: the methods
defined and ccir, the files data/zormuf2.dat and data/zormuf2-maps.dat).

  bench/realism.py [--ionhop build/ionhop] [--data ../shared/data]
                   [--method M ...] [--coefficients FILE ...] [--jobs N]
                   [--only d1|muf]

The data are read where they lie (they are other programs' and measured
figures, not part of Ionhop); nothing is tuned here.
"""

import argparse
import concurrent.futures
import csv
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

D1_CLASSES = ["<2000", "2000-7000", "7000-9000", ">9000"]
MUF_CLASSES = ["mid-lat", "equatorial", "polar", "long"]
# Daytime for the class table of the issue: the hour's local mean time at the
# path midpoint between 06 and 18.
DAY_FIRST_HOUR, DAY_LAST_HOUR = 6, 18


def circuit_text(name1, lat1, long1, name2, lat2, long2, month, year, ssn, freqs, min_angle):
    lines = [
        "[Day] 15",
        f"[Month] {month}",
        f"[Year] {year}",
        f"[SSN] {ssn}",
        f"[TXName] {name1[:24]}",
        f"[Lat1] {lat1}",
        f"[Long1] {long1}",
        f"[RXName] {name2[:24]}",
        f"[Lat2] {lat2}",
        f"[Long2] {long2}",
        "[Power] 1000",
        "[Gain] 0",
        "[Percent] 50",
        f"[MinAngle] {min_angle}",
        "[S-Signal] N",
        "[Output] Normal",
    ]
    for i, f in enumerate(freqs, start=1):
        lines.append(f"[Freq{i:02d}] {f}")
    return "\n".join(lines) + "\n"


def run_ionhop(ionhop, coefficients, method, text, workdir, tag):
    cpath = os.path.join(workdir, tag + ".txt")
    opath = os.path.join(workdir, tag + ".json")
    with open(cpath, "w") as f:
        f.write(text)
    subprocess.run([ionhop, "--quiet", "--format", "json", "--coefficients", coefficients,
                    "--method", method, cpath, opath], check=True, capture_output=True)
    with open(opath) as f:
        doc = json.load(f)
    os.remove(cpath)
    os.remove(opath)
    return doc


def stats_line(values):
    n = len(values)
    if n == 0:
        return "| 0 | | | |"
    mean = sum(values) / n
    sd = statistics.pstdev(values) if n > 1 else 0.0
    rms = math.sqrt(sum(v * v for v in values) / n)
    return f"| {n} | {mean:+.1f} | {sd:.1f} | {rms:.1f} |"


def local_hour(utc_hour, long_deg):
    return (utc_hour + long_deg / 15.0) % 24.0


def midpoint(lat1, long1, lat2, long2):
    p1, l1, p2, l2 = map(math.radians, (lat1, long1, lat2, long2))
    x = math.cos(p1) * math.cos(l1) + math.cos(p2) * math.cos(l2)
    y = math.cos(p1) * math.sin(l1) + math.cos(p2) * math.sin(l2)
    z = math.sin(p1) + math.sin(p2)
    return math.degrees(math.atan2(z, math.hypot(x, y))), math.degrees(math.atan2(y, x))


# ---------------------------------------------------------------- D1
def read_d1(data):
    folder = os.path.join(data, "d1-dev")
    rows = list(csv.DictReader(open(os.path.join(folder, "d1-measurements-dev.csv"))))
    p533 = {}
    for r in csv.DictReader(open(os.path.join(folder, "p533-predictions-dev.csv"))):
        p533[(r["id"], r["year"], r["month"], r["utc_hour"])] = float(r["iturhfprop_dbu"])
    return rows, p533


def d1_predictions(ionhop, coefficients, method, rows, jobs, workdir):
    """Ionhop's field strength at every measured hour, {row index: dB}."""
    groups = defaultdict(list)
    for i, r in enumerate(rows):
        groups[(r["id"], r["year"], r["month"])].append(i)

    def one(key):
        first = rows[groups[key][0]]
        text = circuit_text(first["tx_name"], first["tx_lat"], first["tx_lon"], first["rx_name"],
                            first["rx_lat"], first["rx_lon"], int(first["month"]),
                            int(first["year"]), first["ssn_r12"], [first["freq_mhz"]], 3)
        doc = run_ionhop(ionhop, coefficients, method, text, workdir,
                         f"d1-{method}-{os.getpid()}-{'-'.join(key)}")
        path = doc["paths"][1 if first["path"] == "long" else 0]
        out = {}
        for i in groups[key]:
            hour = path["hours"][int(rows[i]["utc_hour"]) - 1]
            out[i] = (hour["frequencies"][0]["fieldStrengthDb"], hour["mufMhz"])
        return out

    result = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for part in pool.map(one, sorted(groups)):
            result.update(part)
    return result


def d1_table(title, rows, predicted):
    """predicted: {row index: dB}. Prints the P.1148 table, and the daytime
    2000-7000 km line."""
    by_class = defaultdict(list)
    day = []
    for i, r in enumerate(rows):
        if i not in predicted:
            continue
        d = predicted[i] - float(r["measured_dbu"])
        by_class[r["dist_class"]].append(d)
        if r["dist_class"] == "2000-7000":
            lat, lon = midpoint(float(r["tx_lat"]), float(r["tx_lon"]), float(r["rx_lat"]),
                                float(r["rx_lon"]))
            if DAY_FIRST_HOUR <= local_hour(int(r["utc_hour"]) % 24, lon) < DAY_LAST_HOUR:
                day.append(d)
    print(f"\n{title}\n")
    print("| class | hours | mean dB | sd dB | rms dB |")
    print("|---|---|---|---|---|")
    everything = []
    for c in D1_CLASSES:
        everything += by_class[c]
        print(f"| {c} km " + stats_line(by_class[c]))
    print("| all " + stats_line(everything))
    print("| 2000-7000 km by day " + stats_line(day))


# ---------------------------------------------------------------- MUF
def read_muf_reference(data):
    rows = list(csv.DictReader(open(os.path.join(data, "muf-reference", "voacapl-muf-dev.csv"))))
    circuits = defaultdict(list)
    for r in rows:
        circuits[r["circuit"]].append(r)
    return circuits


def muf_predictions(ionhop, coefficients, method, circuits, jobs, workdir):
    def one(name):
        rs = circuits[name]
        r = rs[0]
        text = circuit_text("site 1", r["lat1"], r["long1"], "site 2", r["lat2"], r["long2"],
                            int(r["month"]), 2000, r["ssn"], [], r["min_angle_deg"])
        doc = run_ionhop(ionhop, coefficients, method, text, workdir,
                         f"muf-{method}-{os.getpid()}-{name}")
        hours = doc["paths"][0]["hours"]
        return name, [(float(x["muf_mhz"]), hours[int(x["utc_hour"]) - 1]["mufMhz"],
                       float(x["fot_mhz"]), hours[int(x["utc_hour"]) - 1]["fotMhz"]) for x in rs]

    result = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, pairs in pool.map(one, sorted(circuits)):
            result[name] = pairs
    return result


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = (len(sorted_values) - 1) * p
    lo = math.floor(k)
    hi = min(lo + 1, len(sorted_values) - 1)
    return sorted_values[lo] + (sorted_values[hi] - sorted_values[lo]) * (k - lo)


def muf_line(label, rel):
    a = sorted(abs(x) for x in rel)
    if not a:
        return f"| {label} | 0 | | | | |"
    return (f"| {label} | {len(a)} | {100 * percentile(a, 0.5):.1f} | "
            f"{100 * percentile(a, 0.9):.1f} | {100 * a[-1]:.0f} | "
            f"{100 * sum(rel) / len(rel):+.1f} |")


def muf_table(title, circuits, predicted, column=0):
    """column 0: the MUF, 1: the FOT."""
    by_class = defaultdict(list)
    everything = []
    for name, pairs in predicted.items():
        cls = circuits[name][0]["class"]
        for quad in pairs:
            ref, ours = quad[2 * column], quad[2 * column + 1]
            if ref <= 0:
                continue
            rel = ours / ref - 1.0
            by_class[cls].append(rel)
            everything.append(rel)
    print(f"\n{title}\n")
    print("| class | hours | median % | 90th percentile % | worst % | mean bias % |")
    print("|---|---|---|---|---|---|")
    for c in MUF_CLASSES:
        print(muf_line(c, by_class[c]))
    print(muf_line("all", everything))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--ionhop", default=os.path.join(ROOT, "build", "ionhop"))
    ap.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "data"))
    ap.add_argument("--method", action="append", help="defined, ccir, ccir-p533 (repeatable)")
    ap.add_argument("--coefficients", action="append", help="coefficient file (repeatable)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", choices=["d1", "muf"])
    args = ap.parse_args()
    methods = args.method or ["defined", "ccir"]
    files = args.coefficients or [os.path.join(ROOT, "data", "zormuf2.dat"),
                                  os.path.join(ROOT, "data", "zormuf2-maps.dat")]
    for f in [args.ionhop] + files:
        if not os.path.exists(f):
            sys.exit(f"realism.py: {f} not found")
    with tempfile.TemporaryDirectory(prefix="ionhop-realism-") as workdir:
        if args.only in (None, "d1"):
            rows, p533 = read_d1(args.data)
            print("## Field strength against D1 (prediction - measurement, dB)")
            reference = {}
            for i, r in enumerate(rows):
                key = (r["id"], r["year"], r["month"], r["utc_hour"])
                if key in p533:
                    reference[i] = p533[key]
            d1_table("P.533-14 (ITURHFProp), on the same hours", rows, reference)
            for f in files:
                for m in methods:
                    got = d1_predictions(args.ionhop, f, m, rows, args.jobs, workdir)
                    d1_table(f"Ionhop, method {m}, {os.path.basename(f)}", rows,
                             {i: v[0] for i, v in got.items()})
        if args.only in (None, "muf"):
            circuits = read_muf_reference(args.data)
            print("\n## Path MUF and FOT against VOACAP's (|ionhop / VOACAP - 1| and mean bias)")
            for f in files:
                for m in methods:
                    got = muf_predictions(args.ionhop, f, m, circuits, args.jobs, workdir)
                    muf_table(f"Ionhop, method {m}, {os.path.basename(f)}: MUF", circuits, got)
                    muf_table(f"Ionhop, method {m}, {os.path.basename(f)}: FOT", circuits, got, 1)


if __name__ == "__main__":
    main()
