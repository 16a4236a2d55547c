#!/usr/bin/env python3
"""Benchmark of ionhop.study on a local dask.distributed cluster (not a test):
a 60-map study of 1-degree world maps (5 sites x 4 months x 3 sunspot numbers,
4 frequencies, reduced in the workers to the area above 0 dB per path, hour and
frequency) with 1, 4 and 15 single-threaded workers, against the same maps in
a plain loop; and the per-task overhead, from 600 maps of a 1 x 1 grid.

    PYTHONPATH=build/python python3 bench/python/bench_study.py [WORKERS ...]

Figures and how they were taken: docs/performance.md, "Studies on dask".
"""

import sys
import time

import distributed

import ionhop
import ionhop.study as st

BASE = dict(year=2026, power=1000, gain=2, percent=50, minangle=3,
            frequencies=[7.1, 14.2, 21.2, 28.5])
SITES = {"London": (51.5, -0.12), "New York": (40.71, -74.01), "Tokyo": (35.68, 139.69),
         "Sydney": (-33.87, 151.21), "Nairobi": (-1.29, 36.82)}
AXES = {"site": st.sites(SITES), "month": [1, 4, 7, 10], "ssn": [10, 80, 160]}


def timed(f):
    start = time.perf_counter()
    value = f()
    return time.perf_counter() - start, value


def main():
    workers = [int(a) for a in sys.argv[1:]] or [1, 4, 15]
    print("machine: %d CPUs for this process, load average %s" % (
        ionhop.available_cpu_count(), open("/proc/loadavg").read().split()[:3]))
    study = st.Study(circuit=BASE, axes=AXES, grid=(180, 360), reduce=st.area_above(0.0))
    tiny = st.Study(circuit=BASE, axes={"site": st.sites(SITES), "month": list(range(1, 13)),
                                        "ssn": list(range(0, 200, 20))},
                    grid=(1, 1), reduce=st.area_above(0.0))
    one_map, _ = timed(lambda: st.Study(circuit=BASE, axes={"month": [6]}, grid=(180, 360),
                                        reduce=st.area_above(0.0),
                                        ).compute_in_loop())
    print("one 1-degree map on one thread, reduced: %.2f s" % one_map)
    loop_tiny, _ = timed(tiny.compute_in_loop)
    print("%d maps of 1 x 1 in a plain loop: %.3f s (%.2f ms a map)"
          % (len(tiny), loop_tiny, 1000 * loop_tiny / len(tiny)))
    reference = None
    for n in workers:
        with distributed.LocalCluster(n_workers=n, threads_per_worker=1, processes=True,
                                      dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            client.run(lambda: __import__("ionhop.study"))  # workers import before timing
            seconds, result = timed(lambda: study.compute(client))
            tiny_seconds, _ = timed(lambda: tiny.compute(client))
        if reference is None:
            reference = result
        same = bool(result.equals(reference))
        print("%2d workers: %d maps in %.1f s (%.2f maps/s, %.2f s a map per worker); "
              "%d 1 x 1 maps in %.3f s: %.2f ms a task above the loop's; same result: %s"
              % (n, len(study), seconds, len(study) / seconds, seconds * n / len(study),
                 len(tiny), tiny_seconds, 1000 * (tiny_seconds * n - loop_tiny) / len(tiny),
                 same))


if __name__ == "__main__":
    main()
