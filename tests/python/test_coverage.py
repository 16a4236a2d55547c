"""ionhop.coverage: the command line's map mode as arrays."""

import json
import threading
import warnings

import numpy as np
import pytest

import ionhop
from conftest import EXAMPLES, LONDON_NEW_YORK, circuit_text

SMALL = dict(LONDON_NEW_YORK, frequencies=[3.6, 7.1, 14.2, 28.5])


def grid_lines(rows, cols):
    return ["[Output] Map", "[Nb-Lat] %d" % rows, "[Nb-Long] %d" % cols]


@pytest.mark.parametrize("rows,cols", [(18, 36), (5, 7), (1, 1)])
def test_map_file_bytes_are_the_command_lines_map_file(rows, cols, run_cli, coefficients):
    circuit = ionhop.Circuit(**SMALL)
    cli, _ = run_cli(circuit_text(SMALL), extra_lines=grid_lines(rows, cols))
    assert cli.status == 0, cli.stderr
    swept = ionhop.coverage(circuit, coefficients, rows, cols)
    assert swept.map_file_bytes() == cli.output


def test_map_file_of_a_map_mode_example(run_cli, coefficients):
    path = EXAMPLES / "world-map-london.txt"
    cli, _ = run_cli(circuit_path=path)
    assert cli.status == 0, cli.stderr
    circuit = ionhop.read_circuit(path)
    swept = ionhop.coverage(circuit, coefficients, circuit.nb_lat, circuit.nb_long)
    assert swept.map_file_bytes() == cli.output
    assert swept.field_strength_db.shape == (2, 24, 4, 36, 72)


def test_grid_points_are_predictions_of_site_2_there(coefficients):
    rows, cols = 6, 10
    swept = ionhop.coverage(ionhop.Circuit(**SMALL), coefficients, rows, cols)
    assert swept.field_strength_db.shape == (2, 24, 4, rows, cols)
    assert swept.muf_mhz.shape == swept.fot_mhz.shape == swept.luf_mhz.shape == \
        (2, 24, rows, cols)
    assert np.allclose(swept.lat_deg, 90 - (np.arange(rows) + 0.5) * 180 / rows)
    assert np.allclose(swept.long_deg, -180 + (np.arange(cols) + 0.5) * 360 / cols)
    # A point in each corner and one inside: row and column must not be swapped.
    for i, j in [(0, 0), (0, cols - 1), (rows - 1, 0), (rows - 1, cols - 1), (2, 7)]:
        at = ionhop.Circuit(**dict(SMALL, lat2=float(swept.lat_deg[i]),
                                   long2=float(swept.long_deg[j])))
        p = ionhop.predict(at, coefficients)
        assert np.array_equal(swept.muf_mhz[:, :, i, j], p.muf_mhz), (i, j)
        assert np.array_equal(swept.fot_mhz[:, :, i, j], p.fot_mhz), (i, j)
        assert np.array_equal(swept.luf_mhz[:, :, i, j], p.luf_mhz), (i, j)
        assert np.array_equal(swept.field_strength_db[:, :, :, i, j],
                              p.field_strength_db[:, :, 1:]), (i, j)


def test_reception_arrays_are_the_predictions_at_the_grid_points(coefficients):
    # The SNR and reliability of a point are predict()'s with site 2 there and the
    # circuit's reception settings (FT8, rural: not the defaults), as float32.
    rows, cols = 6, 10
    settings = dict(SMALL, mode="FT8", noise="rural")
    plain = ionhop.coverage(ionhop.Circuit(**settings), coefficients, rows, cols)
    assert plain.snr_db is None and plain.reliability is None
    swept = ionhop.coverage(ionhop.Circuit(**settings), coefficients, rows, cols, reception=True)
    assert swept.snr_db.shape == swept.reliability.shape == swept.field_strength_db.shape
    assert swept.snr_db.dtype == swept.reliability.dtype == np.float32
    assert not swept.snr_db.flags.writeable
    assert np.array_equal(swept.field_strength_db, plain.field_strength_db)
    for i, j in [(0, 0), (rows - 1, cols - 1), (2, 7), (4, 3)]:
        at = ionhop.Circuit(**dict(settings, lat2=float(swept.lat_deg[i]),
                                   long2=float(swept.long_deg[j])))
        p = ionhop.predict(at, coefficients)
        assert np.array_equal(swept.snr_db[:, :, :, i, j],
                              p.snr_db[:, :, 1:].astype(np.float32)), (i, j)
        assert np.array_equal(swept.reliability[:, :, :, i, j],
                              p.reliability[:, :, 1:].astype(np.float32)), (i, j)
    assert 0 < np.count_nonzero(swept.reliability > 0.5) < swept.reliability.size
    with pytest.raises(TypeError, match="'reception'.*True or False"):
        ionhop.coverage(ionhop.Circuit(**settings), coefficients, 2, 2, reception=1)


def test_json_document_of_a_sweep_holds_the_arrays(coefficients):
    rows, cols = 3, 4
    swept = ionhop.coverage(ionhop.Circuit(**SMALL), coefficients, rows, cols)
    document = json.loads(swept.to_json())
    assert document["grid"]["rowLatDeg"] == swept.lat_deg.tolist()
    assert document["grid"]["colLongDeg"] == swept.long_deg.tolist()
    assert document["pointArrays"] == ["mufMhz", "fotMhz", "lufMhz", "fieldStrengthDb"]
    assert len(document["points"]) == rows * cols
    for p, (muf, fot, luf, field) in enumerate(document["points"]):
        i, j = divmod(p, cols)
        assert muf == swept.muf_mhz[:, :, i, j].ravel().tolist()
        assert fot == swept.fot_mhz[:, :, i, j].ravel().tolist()
        assert luf == swept.luf_mhz[:, :, i, j].ravel().tolist()
        assert field == swept.field_strength_db[:, :, :, i, j].ravel().tolist()


def test_thread_counts_give_identical_arrays(coefficients):
    circuit = ionhop.Circuit(**SMALL)
    one = ionhop.coverage(circuit, coefficients, 12, 24, threads=1)
    two = ionhop.coverage(circuit, coefficients, 12, 24, threads=2)
    for name in ("field_strength_db", "muf_mhz", "fot_mhz", "luf_mhz"):
        assert np.array_equal(getattr(one, name), getattr(two, name)), name
    assert one.map_file_bytes() == two.map_file_bytes()


def test_progress_reaches_the_point_count(coefficients):
    seen = []
    ionhop.coverage(ionhop.Circuit(**SMALL), coefficients, 20, 30, threads=2,
                    progress=lambda done, total: seen.append((done, total)))
    assert seen and all(total == 600 for _, total in seen)
    done = [d for d, _ in seen]
    assert done == sorted(done) and done[-1] == 600


def test_an_exception_in_progress_stops_the_sweep(coefficients):
    calls = []

    def progress(done, total):
        calls.append(done)
        raise RuntimeError("stop here")

    with pytest.raises(RuntimeError, match="stop here"):
        ionhop.coverage(ionhop.Circuit(**SMALL), coefficients, 90, 180, threads=1,
                        progress=progress)
    assert len(calls) == 1


def test_the_sweep_runs_without_the_gil(coefficients):
    """Another Python thread keeps running while a sweep computes."""
    circuit = ionhop.Circuit(**SMALL)
    in_sweep = threading.Event()
    finished = threading.Event()

    def sweep():
        in_sweep.set()
        ionhop.coverage(circuit, coefficients, 60, 120, threads=1)
        finished.set()

    worker = threading.Thread(target=sweep)
    steps = 0
    worker.start()
    in_sweep.wait()
    while not finished.is_set():
        steps += 1
    worker.join()
    # With the GIL held from the call to its return this thread could not
    # take a single step between the two events.
    assert steps > 1000


@pytest.mark.parametrize("lines,kwargs", [
    (grid_lines(0, 10), dict(rows=0, cols=10)),
    (grid_lines(10, -3), dict(rows=10, cols=-3)),
    (grid_lines(40000, 10), dict(rows=40000, cols=10)),
])
def test_refused_grids_give_the_command_lines_message(lines, kwargs, run_cli, coefficients):
    cli, path = run_cli(circuit_text(SMALL), extra_lines=lines)
    assert cli.status == 2, cli.stderr
    with pytest.raises(ValueError) as refused:
        ionhop.coverage(ionhop.Circuit(**SMALL), coefficients, **kwargs)
    assert str(refused.value) == cli.message(path)


@pytest.mark.parametrize("kwargs,error,words", [
    (dict(rows="10", cols=10), TypeError, "rows"),
    (dict(rows=10, cols=2.5), TypeError, "cols"),
    (dict(rows=10, cols=10, threads=0), ValueError, "threads 0"),
    (dict(rows=10, cols=10, threads=2 ** 70), ValueError, "threads %d" % 2 ** 70),
    (dict(rows=10, cols=10, threads=True), TypeError, "threads"),
    (dict(rows=10, cols=10, progress=5), TypeError, "progress"),
])
def test_arguments_that_are_not_accepted(kwargs, error, words, coefficients):
    with pytest.raises(error) as refused:
        ionhop.coverage(ionhop.Circuit(**SMALL), coefficients, **kwargs)
    assert words in str(refused.value)


def test_the_circuits_warnings_are_not_given_again(coefficients):
    # Warned once when the circuit was made; the sweep reads the same circuit
    # again in map mode and must not repeat them.
    with warnings.catch_warnings(record=True) as made:
        warnings.simplefilter("always")
        circuit = ionhop.Circuit(**dict(SMALL, percent=75))
    assert [w for w in made if issubclass(w.category, ionhop.CircuitWarning)], made
    with warnings.catch_warnings(record=True) as swept:
        warnings.simplefilter("always")
        ionhop.coverage(circuit, coefficients, 2, 2)
    assert [str(w.message) for w in swept if issubclass(w.category, ionhop.CircuitWarning)] == []
