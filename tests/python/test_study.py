"""ionhop.study: a study on a local dask.distributed cluster of two workers
equals the same maps computed and reduced in a plain loop here; its results
are labelled and survive NetCDF and Zarr; refusals come before any task."""

import math

import numpy as np
import pytest

# Debian's packages of src/python/debian-packages.txt; missing ones fail here.
import distributed
import xarray as xr

import ionhop
import ionhop.study as st

BASE = dict(year=2026, power=1000, gain=2, percent=50, minangle=3, frequencies=[7.1, 14.2, 21.2])
SITES = {"London": (51.5, -0.12), "Tokyo": (35.68, 139.69)}
MONTHS = [3, 9]
SSNS = [10, 150]
GRID = (6, 12)
EARTH_KM = 6371.0


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as c:
        yield c


def loop_maps(grid=GRID):
    """Every map of the study here, in the study's order: (site, month, ssn, coverage)."""
    coefficients = ionhop.load_coefficients()
    for name, (lat, lon) in SITES.items():
        for month in MONTHS:
            for ssn in SSNS:
                circuit = ionhop.Circuit(**dict(BASE, txname=name, lat1=lat, long1=lon,
                                                month=month, ssn=ssn))
                yield name, month, ssn, ionhop.coverage(circuit, coefficients, *grid)


def cell_areas_km2(rows, cols):
    """Each cell of the world grid: R^2 x its longitude span x the difference of the
    sines of its edge latitudes."""
    edges = [math.radians(90 - 180 * i / rows) for i in range(rows + 1)]
    return np.array([[EARTH_KM ** 2 * (2 * math.pi / cols) * (math.sin(edges[i]) - math.sin(edges[i + 1]))
                      for _ in range(cols)] for i in range(rows)])


def study(reduce, **kwargs):
    return st.Study(circuit=BASE, axes={"site": st.sites(SITES), "month": MONTHS, "ssn": SSNS},
                    grid=GRID, reduce=reduce, **kwargs)


def test_area_above_on_the_cluster_equals_the_loop(cluster):
    # The cells cover the earth: 4 pi R^2.
    assert cell_areas_km2(*GRID).sum() == pytest.approx(4 * math.pi * EARTH_KM ** 2, rel=1e-12)
    with distributed.Client(cluster) as client:
        result = study(st.area_above(10.0)).compute(client)
    assert result.dims == ("site", "month", "ssn", "path", "hour", "frequency_mhz")
    assert result.shape == (2, 2, 2, 2, 24, 3)
    assert list(result.site.values) == list(SITES)
    assert list(result.frequency_mhz.values) == BASE["frequencies"]
    assert result.attrs["units"] == "km2"
    areas = cell_areas_km2(*GRID)
    checked = 0
    for name, month, ssn, coverage in loop_maps():
        want = np.zeros((2, 24, 3))
        for path in range(2):
            for hour in range(24):
                for f in range(3):
                    want[path, hour, f] = areas[coverage.field_strength_db[path, hour, f] >= 10].sum()
        got = result.sel(site=name, month=month, ssn=ssn).values
        np.testing.assert_allclose(got, want, rtol=1e-12)
        checked += 1
    assert checked == 8
    # Some hours have signal somewhere and some places have none: the figures are not trivial.
    assert 0 < float(result.max()) < 4 * math.pi * EARTH_KM ** 2


def test_a_scheduler_address_and_a_users_function(cluster):
    peak_muf = lambda coverage: coverage.muf_mhz.max(axis=(-2, -1))  # noqa: E731
    result = study(peak_muf).compute(cluster.scheduler_address)
    assert result.dims == ("site", "month", "ssn", "dim_0", "dim_1")
    for name, month, ssn, coverage in loop_maps():
        np.testing.assert_array_equal(result.sel(site=name, month=month, ssn=ssn).values,
                                      coverage.muf_mhz.max(axis=(-2, -1)))
    assert study(peak_muf).compute_in_loop().equals(result)


def test_region_statistics_and_a_grid_axis(cluster):
    regions = {"Europe": (35.0, 72.0, -25.0, 45.0), "Pacific": (-40.0, 40.0, 150.0, -120.0)}
    reduce = st.region_statistics(regions, "muf_mhz")
    s = st.Study(circuit=dict(BASE, txname="London", lat1=51.5, long1=-0.12, ssn=80),
                 axes={"month": [6], "grid": [(6, 12), (9, 18)]}, reduce=reduce)
    with distributed.Client(cluster) as client:
        result = s.compute(client)
    assert list(result.grid.values) == ["6x12", "9x18"]
    assert result.dims == ("month", "grid", "region", "statistic", "path", "hour")
    coefficients = ionhop.load_coefficients()
    for rows, cols in [(6, 12), (9, 18)]:
        coverage = ionhop.coverage(ionhop.Circuit(**dict(s.circuit, month=6)), coefficients, rows, cols)
        lat, lon = coverage.lat_deg, coverage.long_deg
        areas = cell_areas_km2(rows, cols)
        for region, (south, north, west, east) in regions.items():
            inside_long = (lon >= west) & (lon <= east) if west <= east else (lon >= west) | (lon <= east)
            inside = ((lat >= south) & (lat <= north))[:, None] & inside_long[None, :]
            assert inside.any(), region
            cells = coverage.muf_mhz[..., inside]
            got = result.sel(month=6, grid="%dx%d" % (rows, cols), region=region)
            np.testing.assert_allclose(got.sel(statistic="mean").values,
                                       (cells * areas[inside]).sum(-1) / areas[inside].sum(), rtol=1e-12)
            np.testing.assert_array_equal(got.sel(statistic="min").values, cells.min(-1))
            np.testing.assert_array_equal(got.sel(statistic="max").values, cells.max(-1))


def test_results_survive_netcdf_and_zarr(tmp_path):
    result = st.Study(circuit=dict(BASE, txname="London", lat1=51.5, long1=-0.12, month=6),
                      axes={"ssn": [20, 120]}, grid=(4, 8), reduce=st.area_above(0.0)).compute_in_loop()
    result.to_netcdf(tmp_path / "study.nc")
    with xr.open_dataarray(tmp_path / "study.nc") as back:
        assert back.load().identical(result)
    result.to_dataset().to_zarr(tmp_path / "study.zarr")
    assert xr.open_zarr(tmp_path / "study.zarr")["area_km2"].load().identical(result)


@pytest.mark.parametrize("make, message", [
    (lambda: st.Study(circuit=dict(BASE, txname="London", lat1=51.5, long1=-0.12),
                      axes={"month": [6, 13]}, reduce=st.area_above(0.0)), r"\[Month\] 13"),
    (lambda: st.Study(circuit=BASE, axes={"month": [6]}, reduce=None), "reduce None"),
    (lambda: st.Study(circuit=BASE, axes={}, reduce=st.area_above(0.0)), "at least one axis"),
    (lambda: st.Study(circuit=dict(BASE, month=6), axes={"grid": [(0, 12)]},
                      reduce=st.area_above(0.0)), r"grid \(0, 12\)"),
    (lambda: st.region_statistics({"Box": (10.0, 5.0, 0.0, 1.0)}), "south below north"),
    (lambda: st.region_statistics({"Box": (0.0, 5.0, 0.0, 1.0)}, figure="snr"), "figure 'snr'"),
])
def test_refusals_come_before_any_task(make, message):
    with pytest.raises(ValueError, match=message):
        make()
