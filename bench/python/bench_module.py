#!/usr/bin/env python3
"""Benchmarks of the Python module: what predict() costs above the library's
own prediction, and a 180 x 360 coverage against the command line's map run.

    PYTHONPATH=build/python python3 bench/python/bench_module.py [build/ionhop]

Figures and how they were taken: docs/performance.md, "The Python module".
"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import ionhop

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
CLI = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else SOURCE_DIR / "build" / "ionhop").resolve()
COEFFICIENT_FILE = SOURCE_DIR / "data" / "zormuf2.dat"
REPEATS = 5

KEYS = dict(month=6, year=2026, ssn=100, txname="London", rxname="New York", lat1=51.5,
            long1=-0.12, lat2=40.71, long2=-74.01, power=1000, gain=2, percent=50,
            minangle=3, frequencies=[7.1, 14.2, 21.2, 28.5])


def best_of(run, repeats=REPEATS):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times), statistics.median(times)


def predict_overhead(coefficients):
    """Blocks of calls of the library alone and through the module, taken in
    turn so that both see the same load; the best block of each counts."""
    circuit = ionhop.Circuit(**KEYS)
    calls, blocks = 500, 20
    library, python = [], []
    for _ in range(blocks):
        library.append(ionhop._predict_seconds(circuit, coefficients, calls))
        start = time.perf_counter()
        for _ in range(calls):
            ionhop.predict(circuit, coefficients)
        python.append((time.perf_counter() - start) / calls)
    differences = sorted(p - lib for p, lib in zip(python, library))
    print("predict: library %.1f us, from Python %.1f us (best of %d blocks of %d calls); "
          "overhead %.1f us (best blocks), %.1f us (median of the blocks' differences)"
          % (min(library) * 1e6, min(python) * 1e6, blocks, calls,
             (min(python) - min(library)) * 1e6, statistics.median(differences) * 1e6))


def coverage_against_cli(coefficients):
    circuit = ionhop.Circuit(**KEYS)
    rows, cols = 180, 360
    sweep_min, sweep_median = best_of(lambda: ionhop.coverage(circuit, coefficients, rows, cols))
    swept = ionhop.coverage(circuit, coefficients, rows, cols)
    bytes_min, _ = best_of(swept.map_file_bytes)
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        shutil.copyfile(COEFFICIENT_FILE, folder / "zormuf2.dat")
        lines = ["%s %s" % (key, value) for key, value in [
            ("[Month]", 6), ("[Year]", 2026), ("[SSN]", 100), ("[TXName]", "London"),
            ("[Lat1]", 51.5), ("[Long1]", -0.12), ("[Power]", 1000), ("[Gain]", 2),
            ("[Percent]", 50), ("[MinAngle]", 3), ("[Output]", "Map"),
            ("[Nb-Lat]", rows), ("[Nb-Long]", cols), ("[Freq01]", 7.1), ("[Freq02]", 14.2),
            ("[Freq03]", 21.2), ("[Freq04]", 28.5)]]
        (folder / "map.txt").write_text("\n".join(lines) + "\n")
        cli_min, cli_median = best_of(lambda: subprocess.run(
            [str(CLI), "map.txt", "map.out"], cwd=folder, check=True,
            stderr=subprocess.DEVNULL))
        same = (folder / "map.out").read_bytes() == swept.map_file_bytes()
    print("coverage %dx%d (%d points, %d threads): module %.3f s (median %.3f), "
          "map_file_bytes %.3f s; command line %.3f s (median %.3f); map files identical: %s"
          % (rows, cols, rows * cols, ionhop.available_cpu_count(), sweep_min, sweep_median,
             bytes_min, cli_min, cli_median, same))


if __name__ == "__main__":
    coefficients = ionhop.load_coefficients(COEFFICIENT_FILE)
    print("machine: %d CPUs, load average %.1f" % (os.cpu_count(), os.getloadavg()[0]))
    predict_overhead(coefficients)
    coverage_against_cli(coefficients)
