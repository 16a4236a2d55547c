"""Every attribute of ionhop.Prediction, ionhop.Coverage and ionhop.Circuit is
there, with the dtype and shape (or type) its docstring gives: the tables below
are the docstrings' words for a circuit of three user frequencies on a 4 x 8
grid. An attribute the module lacks, an array it has beyond the table, or a
docstring whose stated dtype or shape differs from the array fails here."""

import json
import re
import warnings

import numpy as np
import pytest

import ionhop
from conftest import COEFFICIENT_FILE

FREQUENCIES = 3
ROWS, COLS = 4, 8
PER_HOUR = (2, 24)
PER_FREQUENCY = (2, 24, 1 + FREQUENCIES)  # 0 at the MUF, n at user frequency n

# name: (dtype, shape) as the docstrings of ionhop.Prediction give them.
PREDICTION = {
    "muf_mhz": ("float64", PER_HOUR),
    "fot_mhz": ("float64", PER_HOUR),
    "luf_mhz": ("float64", PER_HOUR),
    "upper_limit_mhz": ("float64", PER_HOUR),
    "e_muf_mhz": ("float64", PER_HOUR),
    "field_strength_db": ("int16", PER_FREQUENCY),
    "elevation_deg": ("float64", PER_FREQUENCY),
    "tx_gain_dbi": ("float64", PER_FREQUENCY),
    "rx_gain_dbi": ("float64", PER_FREQUENCY),
    "mode": ("<U4", PER_FREQUENCY),
    "signal_dbw": ("float64", PER_FREQUENCY),
    "noise_dbw": ("float64", PER_FREQUENCY),
    "atmospheric_noise_dbw": ("float64", PER_FREQUENCY),
    "man_made_noise_dbw": ("float64", PER_FREQUENCY),
    "galactic_noise_dbw": ("float64", PER_FREQUENCY),
    "snr_db": ("float64", PER_FREQUENCY),
    "snr_lower_db": ("float64", PER_FREQUENCY),
    "snr_upper_db": ("float64", PER_FREQUENCY),
    "reliability": ("float64", PER_FREQUENCY),
    "reliability_normal": ("float64", PER_FREQUENCY),
    "best_freq_mhz": ("float64", PER_HOUR),
    "lowest_reliable_freq_mhz": ("float64", PER_HOUR),
    "distance_km": ("float64", (2,)),
    "azimuth_deg": ("float64", (2, 2)),
    "frequencies_mhz": ("float64", (FREQUENCIES,)),
}

# The same for ionhop.Coverage; the reception's arrays only with reception=True.
COVERAGE = {
    "field_strength_db": ("int16", (2, 24, FREQUENCIES, ROWS, COLS)),
    "muf_mhz": ("float64", (2, 24, ROWS, COLS)),
    "fot_mhz": ("float64", (2, 24, ROWS, COLS)),
    "luf_mhz": ("float64", (2, 24, ROWS, COLS)),
    "lat_deg": ("float64", (ROWS,)),
    "long_deg": ("float64", (COLS,)),
    "frequencies_mhz": ("float64", (FREQUENCIES,)),
}
COVERAGE_RECEPTION = {
    "snr_db": ("float32", (2, 24, FREQUENCIES, ROWS, COLS)),
    "reliability": ("float32", (2, 24, FREQUENCIES, ROWS, COLS)),
}

# name: Python type of the value, for ionhop.Circuit; every keyword of
# Circuit.keys() but the frequencies list is an attribute of the same value
# (a key the library adds later is one at once, so the attributes may hold
# more keys than these).
CIRCUIT = {
    "day": int, "month": int, "year": int, "ssn": float, "sunspot_number": float,
    "solar_flux_sfu": float, "txname": str, "rxname": str, "lat1": float, "long1": float,
    "lat2": float, "long2": float, "power": float, "power_kw": float, "gain": float,
    "txantenna": str, "rxantenna": str, "txheight": float, "rxheight": float,
    "txbeam": float, "rxbeam": type(None), "ground": str, "percent": int,
    "minangle": float, "s_signal": str, "output": str, "nb_lat": int, "nb_long": int,
    "method": str, "noise": str, "mode": str, "requiredsnr": float, "bandwidth": float,
    "requiredreliability": float, "rxgain": float, "frequencies": list, "map_mode": bool,
    "warnings": tuple,
}

# The docstrings' dtype words.
DTYPE_WORDS = {"float64": "float64", "float32": "float32", "int16": "int16", "unicode": "<U4"}


@pytest.fixture(scope="module")
def results():
    coefficients = ionhop.load_coefficients(COEFFICIENT_FILE)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ionhop.CircuitWarning)
        circuit = ionhop.Circuit(month=6, ssn=100, lat1=51.5, long1=-0.12, lat2=40.71,
                                 long2=-74.01, power=1000, percent=50, txantenna="dipole",
                                 txheight=10, txbeam=280, frequencies=[7.1, 14.2, 21.2])
    return dict(circuit=circuit,
                prediction=ionhop.predict(circuit, coefficients),
                coverage=ionhop.coverage(circuit, coefficients, ROWS, COLS),
                reception=ionhop.coverage(circuit, coefficients, ROWS, COLS, reception=True))


def array_attributes(obj):
    return {name for name in dir(obj)
            if not name.startswith("_") and isinstance(getattr(obj, name), np.ndarray)}


def stated_shape(obj, name):
    """The shape the attribute's docstring states, with the circuit's sizes put
    in ("frequencies", "rows", "cols"); None when it states none."""
    doc = getattr(type(obj), name).__doc__
    like = re.search(r"(?:shape as|shaped like) (\w+)", doc)
    if like:
        return getattr(obj, like.group(1)).shape
    stated = re.search(r"shape (\([^)]*\))", doc)
    if not stated:
        return None
    sizes = dict(frequencies=FREQUENCIES, rows=ROWS, cols=COLS)
    return tuple(eval(stated.group(1), {}, sizes))  # noqa: S307 (the module's own text)


def stated_dtype(obj, name):
    doc = getattr(type(obj), name).__doc__
    words = [dtype for word, dtype in DTYPE_WORDS.items() if re.search(r"\b%s\b" % word, doc)]
    assert len(words) <= 1, (name, doc)
    return words[0] if words else None


@pytest.mark.parametrize("result, table", [
    ("prediction", PREDICTION),
    ("coverage", COVERAGE),
    ("reception", {**COVERAGE, **COVERAGE_RECEPTION}),
])
def test_every_array_is_there_with_its_dtype_and_shape(results, result, table):
    obj = results[result]
    assert array_attributes(obj) == set(table)
    for name, (dtype, shape) in table.items():
        array = getattr(obj, name)
        assert (str(array.dtype), array.shape) == (dtype, shape), name
        assert stated_dtype(obj, name) in (None, dtype), name
        assert stated_shape(obj, name) in (None, shape), name


def test_the_docstrings_state_the_dtype_and_shape_of_most_arrays(results):
    # The few that say neither refer to a neighbour ("The same from ...").
    obj = results["prediction"]
    assert sum(stated_shape(obj, name) is not None for name in PREDICTION) >= 20
    assert sum(stated_dtype(obj, name) is not None for name in PREDICTION) >= 18


def test_arrays_are_read_only_and_the_same_object_each_time(results):
    for result in ("prediction", "reception"):
        obj = results[result]
        for name in array_attributes(obj) - {"frequencies_mhz"}:
            assert getattr(obj, name) is getattr(obj, name), name
            assert not getattr(obj, name).flags.writeable, name


def test_without_reception_the_reception_attributes_are_none(results):
    for name in COVERAGE_RECEPTION:
        assert getattr(results["coverage"], name) is None


def test_every_circuit_attribute_is_there_with_its_type(results):
    circuit = results["circuit"]
    public = {name for name in dir(circuit)
              if not name.startswith("_") and not callable(getattr(circuit, name))}
    assert set(CIRCUIT) <= public
    assert public - set(CIRCUIT) <= set(circuit.keys())
    for name, kind in CIRCUIT.items():
        assert type(getattr(circuit, name)) is kind, name


def test_every_keyword_of_keys_reads_back_as_the_attribute(results):
    circuit = results["circuit"]
    keys = circuit.keys()
    assert set(keys) - {"frequencies"} <= set(CIRCUIT)
    for name, value in keys.items():
        assert getattr(circuit, name) == value, name
    # Every keyword the circuit takes but the locators (which set lat/long) is an attribute.
    assert set(ionhop.circuit_keys()) - {"locator1", "locator2"} <= set(CIRCUIT)


def test_the_circuits_json_is_the_predictions_circuit(results):
    # What the plotting tool titles a reliability map with: the same object
    # as the prediction's document holds, reception settings included.
    circuit = json.loads(results["circuit"].to_json())
    assert circuit == json.loads(results["prediction"].to_json())["circuit"]
    assert circuit["reception"]["mode"]
