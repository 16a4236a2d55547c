"""Studies of many coverage maps on dask: one map per combination of the
values of the study's axes (sites, months, sunspot numbers, frequencies,
grids, any keyword of ionhop.Circuit), each computed and reduced in a dask
worker, so that only the reduced figures travel back; the results as a
labelled xarray.DataArray (writable to NetCDF, or to Zarr).

  import ionhop.study as st
  study = st.Study(
      circuit=dict(year=2026, power=1000, gain=2, percent=50, minangle=3,
                   frequencies=[7.1, 14.2]),
      axes={"site": st.sites({"London": (51.5, -0.12), "Tokyo": (35.68, 139.69)}),
            "month": [3, 6, 9, 12], "ssn": [10, 100]},
      grid=(90, 180),
      reduce=st.area_above(0.0))       # km2 with at least 0 dB, per path, hour, frequency
  result = study.compute()             # a local dask.distributed cluster
  result = study.compute("tcp://scheduler:8786")   # or any scheduler's address
  result.to_netcdf("study.nc")

A reduction is a function of one ionhop.Coverage that returns a number, a
NumPy array or an xarray.DataArray (whose dimensions and coordinates the
result keeps); area_above and region_statistics are the standard ones.
"""

import functools
import itertools
import math

import numpy as np

import ionhop

# Mean radius of the earth, km: the cell areas of area_above.
EARTH_RADIUS_KM = 6371.0

PATHS = ["short", "long"]
HOURS = list(range(1, 25))


# ---- axes ----

class Axis:
    """The values of one axis of a study: labels (the coordinate of the
    result) and, for each, the ionhop.Circuit keywords it sets (or, for the
    grid axis, the (rows, cols) grid)."""

    def __init__(self, labels, settings):
        if len(labels) != len(settings):
            raise ValueError("an axis needs one label per value: %d labels, %d values"
                             % (len(labels), len(settings)))
        if len(labels) == 0:
            raise ValueError("an axis needs at least one value")
        self.labels = list(labels)
        self.settings = list(settings)


def sites(named):
    """A site-1 axis: {name: (latitude in degrees north, longitude in degrees
    east)}; each value sets txname, lat1 and long1."""
    return Axis(list(named), [dict(txname=name, lat1=float(lat), long1=float(lon))
                              for name, (lat, lon) in named.items()])


def grids(sizes):
    """A grid axis: (rows, cols) sizes of the world grid, labelled "ROWSxCOLS"."""
    return Axis(["%dx%d" % tuple(g) for g in sizes], [tuple(int(n) for n in g) for g in sizes])


def _axis_of(name, values):
    if isinstance(values, Axis):
        return values
    values = list(values)
    if name == "grid":
        return grids(values)
    labels = [v if isinstance(v, (int, float, str)) else str(v) for v in values]
    return Axis(labels, [{name: v} for v in values])


# ---- standard reductions ----

def _cell_areas_km2(lat_deg, long_deg):
    """Area of each cell of a regular grid over the whole earth, km2, shape (rows, cols)."""
    rows, cols = len(lat_deg), len(long_deg)
    north = np.radians(90.0 - np.arange(rows) * 180.0 / rows)
    south = np.radians(90.0 - (np.arange(rows) + 1) * 180.0 / rows)
    band = EARTH_RADIUS_KM ** 2 * (2.0 * math.pi / cols) * (np.sin(north) - np.sin(south))
    return np.repeat(band[:, None], cols, axis=1)


class area_above:
    """Area of the earth where the field strength is at least threshold_db
    (dB above 1 uV/m), km2, per path, hour and user frequency: dimensions
    (path, hour, frequency_mhz)."""

    name = "area_km2"

    def __init__(self, threshold_db):
        self.threshold_db = float(threshold_db)

    def __call__(self, coverage):
        import xarray as xr
        areas = _cell_areas_km2(coverage.lat_deg, coverage.long_deg)
        above = coverage.field_strength_db >= self.threshold_db
        figures = (above * areas).sum(axis=(-2, -1))
        return xr.DataArray(figures, dims=("path", "hour", "frequency_mhz"),
                            coords={"path": PATHS, "hour": HOURS,
                                    "frequency_mhz": coverage.frequencies_mhz},
                            attrs={"units": "km2",
                                   "long_name": "area with a field strength of %g dB above "
                                                "1 uV/m or more" % self.threshold_db})

    def __repr__(self):
        return "area_above(%r)" % self.threshold_db


class region_statistics:
    """Area-weighted statistics of a figure over regions: regions is
    {name: (south, north, west, east)} in degrees (a cell counts when its
    centre lies inside); figure one of "muf_mhz", "fot_mhz", "luf_mhz"
    (dimensions path, hour) or "field_strength_db" (path, hour,
    frequency_mhz); statistics from "mean", "min", "max". Dimensions (region,
    statistic, then the figure's)."""

    STATISTICS = ("mean", "min", "max")
    FIGURES = {"muf_mhz": "MHz", "fot_mhz": "MHz", "luf_mhz": "MHz",
               "field_strength_db": "dB above 1 uV/m"}

    def __init__(self, regions, figure="muf_mhz", statistics=("mean", "min", "max")):
        if figure not in self.FIGURES:
            raise ValueError("figure %r: one of %s" % (figure, ", ".join(self.FIGURES)))
        for s in statistics:
            if s not in self.STATISTICS:
                raise ValueError("statistic %r: one of %s" % (s, ", ".join(self.STATISTICS)))
        for name, box in regions.items():
            if len(box) != 4 or not (-90 <= box[0] < box[1] <= 90):
                raise ValueError("region %r %r: (south, north, west, east) in degrees, "
                                 "south below north" % (name, box))
        self.regions = {name: tuple(float(v) for v in box) for name, box in regions.items()}
        self.figure = figure
        self.statistics = tuple(statistics)
        self.name = figure

    def __call__(self, coverage):
        import xarray as xr
        values = np.asarray(getattr(coverage, self.figure), dtype=float)
        areas = _cell_areas_km2(coverage.lat_deg, coverage.long_deg)
        lat = coverage.lat_deg[:, None]
        lon = coverage.long_deg[None, :]
        out = []
        for south, north, west, east in self.regions.values():
            inside_long = (lon >= west) & (lon <= east) if west <= east else (lon >= west) | (lon <= east)
            inside = (lat >= south) & (lat <= north) & inside_long
            if not inside.any():
                out.append(np.full((len(self.statistics),) + values.shape[:-2], np.nan))
                continue
            cells = values[..., inside]
            weights = areas[inside]
            per = {"mean": (cells * weights).sum(axis=-1) / weights.sum(),
                   "min": cells.min(axis=-1), "max": cells.max(axis=-1)}
            out.append(np.stack([per[s] for s in self.statistics]))
        dims = ("region", "statistic", "path", "hour")
        coords = {"region": list(self.regions), "statistic": list(self.statistics),
                  "path": PATHS, "hour": HOURS}
        if self.figure == "field_strength_db":
            dims += ("frequency_mhz",)
            coords["frequency_mhz"] = coverage.frequencies_mhz
        return xr.DataArray(np.stack(out), dims=dims, coords=coords,
                            attrs={"units": self.FIGURES[self.figure]})

    def __repr__(self):
        return "region_statistics(%r, %r, %r)" % (self.regions, self.figure, self.statistics)


# ---- the work of one map (in a worker) ----

@functools.lru_cache(maxsize=4)
def _coefficients(path):
    return ionhop.load_coefficients(path)


def _reduced_map(keywords, grid, coefficient_path, reduce, threads):
    """Computes one map in the worker and reduces it there: (the reduction's
    figures as an xarray.DataArray, the coefficient file's SHA-256)."""
    import xarray as xr
    coefficients = _coefficients(coefficient_path)
    coverage = ionhop.coverage(ionhop.Circuit(**keywords), coefficients, grid[0], grid[1],
                               threads=threads)
    figures = reduce(coverage)
    if not isinstance(figures, xr.DataArray):
        figures = np.asarray(figures)
        figures = xr.DataArray(figures, dims=tuple("dim_%d" % i for i in range(figures.ndim)))
    return figures, coefficients.sha256


# ---- the study ----

class Study:
    """Maps of every combination of the axes' values (the first axis
    outermost), each reduced by reduce.

    circuit: ionhop.Circuit keywords common to every map (site 2 plays no
    part in a coverage map: without lat2 and long2 it is put on the equator
    90 degrees east of site 1); axes: {name: values}, where a name is a keyword
    of ionhop.Circuit (its values set it), "grid" (values (rows, cols)), or
    any name for an Axis (sites(), grids(), or Axis(labels, settings));
    grid: (rows, cols) of the world grid when no axis sets it; reduce: a
    function of an ionhop.Coverage (see the module's help); coefficients: the
    coefficient file's path as the workers see it (None: each worker's
    shipped file; every task reports the SHA-256 of the file it read, and
    files that differ are refused); threads_per_map: sweep threads of one map
    in its worker (1: the worker's cores are used by tasks side by side).
    """

    def __init__(self, circuit, axes, reduce, grid=(90, 180), coefficients=None,
                 threads_per_map=1):
        if not axes:
            raise ValueError("axes: a study needs at least one axis")
        if not callable(reduce):
            raise ValueError("reduce %r: a function of an ionhop.Coverage" % (reduce,))
        self.circuit = dict(circuit)
        self.axes = {name: _axis_of(name, values) for name, values in axes.items()}
        self.reduce = reduce
        self.grid = tuple(int(n) for n in grid)
        self.coefficients = None if coefficients is None else str(coefficients)
        self.threads_per_map = int(threads_per_map)
        # Every map's circuit is checked here, before any task is sent: a
        # refused value is a ValueError naming the keyword now, not in a worker.
        for keywords, g in self._maps():
            ionhop.Circuit(**keywords)
            if len(g) != 2 or min(g) < 1:
                raise ValueError("grid %r: (rows, cols), whole numbers from 1" % (g,))

    def _maps(self):
        """(keywords, grid) of every map, the first axis outermost."""
        for combination in itertools.product(*(a.settings for a in self.axes.values())):
            keywords = dict(self.circuit)
            grid = self.grid
            for setting in combination:
                if isinstance(setting, tuple):
                    grid = setting
                else:
                    keywords.update(setting)
            if "lat2" not in keywords and "long2" not in keywords and "locator2" not in keywords:
                # The sweep moves site 2 over the grid; the circuit still needs
                # one apart from site 1 and its antipode: on the equator, a
                # quarter of the way round.
                keywords["lat2"] = 0.0
                keywords["long2"] = math.remainder(float(keywords.get("long1", 0.0)) + 90.0, 360.0)
            yield keywords, grid

    @property
    def shape(self):
        return tuple(len(a.labels) for a in self.axes.values())

    def __len__(self):
        return math.prod(self.shape)

    def compute(self, client=None, n_workers=None):
        """Runs the maps as dask tasks and returns the labelled result.

        client: None for a local dask.distributed cluster of n_workers
        single-threaded worker processes (None: the CPUs this process may
        run on), started and closed here; a scheduler's address
        ("tcp://host:8786"); or a distributed.Client.
        """
        from distributed import Client, LocalCluster
        own = []
        if client is None:
            cluster = LocalCluster(n_workers=n_workers or ionhop.available_cpu_count(),
                                   threads_per_worker=1, processes=True,
                                   dashboard_address=None)
            own.append(cluster)
            client = Client(cluster)
            own.append(client)
        elif isinstance(client, str):
            client = Client(client)
            own.append(client)
        try:
            futures = client.map(_reduced_map, *zip(*[
                (keywords, grid, self.coefficients, self.reduce, self.threads_per_map)
                for keywords, grid in self._maps()]), pure=False)
            results = client.gather(futures)
        finally:
            for thing in reversed(own):
                thing.close()
        return self._assemble(results)

    def compute_in_loop(self):
        """The same result, every map computed here one after the other (no dask)."""
        return self._assemble([_reduced_map(keywords, grid, self.coefficients, self.reduce,
                                            self.threads_per_map)
                               for keywords, grid in self._maps()])

    def _assemble(self, results):
        import xarray as xr
        digests = sorted({sha for _, sha in results})
        if len(digests) != 1:
            raise RuntimeError("the workers read different coefficient files (SHA-256 %s): "
                               "give every machine the same file" % ", ".join(digests))
        first = results[0][0]
        for figures, _ in results:
            if figures.dims != first.dims or figures.shape != first.shape:
                raise ValueError("the reduction gave figures of dimensions %s %s and %s %s: "
                                 "every map's must have the same"
                                 % (first.dims, first.shape, figures.dims, figures.shape))
        stacked = np.stack([figures.values for figures, _ in results])
        stacked = stacked.reshape(self.shape + first.shape)
        coords = {name: axis.labels for name, axis in self.axes.items()}
        coords.update({name: c for name, c in first.coords.items()})
        name = getattr(self.reduce, "name", None) or getattr(self.reduce, "__name__", "figure")
        attrs = dict(first.attrs)
        attrs.update({"coefficient_sha256": digests[0], "reduction": repr(self.reduce),
                      "ionhop_version": ionhop.__version__})
        return xr.DataArray(stacked, dims=tuple(self.axes) + first.dims, coords=coords,
                            name=name, attrs=attrs)
