"""ionhop.predict: the arrays hold what the report prints, and the report is the
command line's, byte for byte."""

import json
import math

import numpy as np
import pytest

import ionhop
from conftest import EXAMPLES, LONDON_NEW_YORK, circuit_text

# S-unit thresholds, dB above 1 uV/m: the lowest value of S0, S1, ... S9, S9+.
S_UNIT_FLOORS = [-40, -16, -10, -4, 2, 8, 14, 20, 26, 32, 38]
S_UNIT_CHARS = "0123456789+"
NO_SIGNAL_BELOW_DB = -40


def s_unit(db):
    if db < NO_SIGNAL_BELOW_DB:
        return " "
    return S_UNIT_CHARS[sum(1 for floor in S_UNIT_FLOORS if db >= floor) - 1]


def signal_cell(db, decibels):
    if db < NO_SIGNAL_BELOW_DB:
        return "  ..."
    return "%5d" % db if decibels else "   %s " % s_unit(db)


def mode_cell(mode, elevation_deg):
    if mode == "":
        return "  ...."
    rounded = math.floor(elevation_deg + 0.5)
    return " %2d%s%02d" % (int(mode[:-1]), mode[-1], max(rounded, 0))


def hour_rows(section_text):
    """The 24 hourly rows of one report section."""
    lines = section_text.split("\n")
    heading = next(i for i, line in enumerate(lines) if line.startswith("UTC "))
    return lines[heading + 2:heading + 2 + 24]


def expected_rows(p, path, section, decibels):
    rows = []
    for h in range(24):
        cells = []
        for k in range(p.field_strength_db.shape[2]):
            if section == 0:
                cells.append(signal_cell(int(p.field_strength_db[path, h, k]), decibels))
            else:
                cells.append(mode_cell(str(p.mode[path, h, k]), p.elevation_deg[path, h, k]))
        rows.append("%2d %4.1f %4.1f" % (h + 1, p.luf_mhz[path, h], p.muf_mhz[path, h]) +
                    cells[0] + " %4.1f " % p.fot_mhz[path, h] +
                    "".join("%6s" % cell for cell in cells[1:]))
    return rows


CIRCUITS = [
    ("London-New York, S-units", LONDON_NEW_YORK),
    ("London-New York, dB", dict(LONDON_NEW_YORK, s_signal="N")),
    ("no user frequency", {k: v for k, v in LONDON_NEW_YORK.items() if k != "frequencies"}),
    ("Johannesburg-London, long hops, flux given",
     dict(month=12, ssn=-180, txname="Johannesburg", rxname="London", lat1=-26.2, long1=28.05,
          lat2=51.5, long2=-0.12, power=500, gain=6, percent=90, minangle=1,
          s_signal="No", frequencies=[3.6, 7.05, 0, 14.1, 21.1, 28.3, 9.5, 11.7, 13.6, 15.4,
                                      17.7])),
]


@pytest.mark.parametrize("name,keys", CIRCUITS, ids=[c[0] for c in CIRCUITS])
def test_arrays_hold_the_reports_figures(name, keys, coefficients):
    circuit = ionhop.Circuit(**keys)
    p = ionhop.predict(circuit, coefficients)
    frequencies = len(keys.get("frequencies", []))
    assert p.muf_mhz.shape == p.fot_mhz.shape == p.luf_mhz.shape == (2, 24)
    assert p.upper_limit_mhz.shape == (2, 24)
    assert p.field_strength_db.shape == p.mode.shape == p.elevation_deg.shape == \
        (2, 24, 1 + frequencies)
    assert p.frequencies_mhz.tolist() == list(keys.get("frequencies", []))
    decibels = keys.get("s_signal", "Y").startswith("N")

    sections = p.report().split("\f")
    assert len(sections) == 4
    for path in (0, 1):
        for section in (0, 1):
            text = sections[2 * path + section]
            assert hour_rows(text) == expected_rows(p, path, section, decibels)
            assert ("Azimuth : %5.1f Deg.                 %5.1f Deg." %
                    tuple(p.azimuth_deg[path])) in text
            assert "Distance: %5.0f km" % p.distance_km[path] in text


def test_modes_and_elevations_are_empty_together(coefficients):
    p = ionhop.predict(ionhop.Circuit(**CIRCUITS[3][1]), coefficients)
    none = p.mode == ""
    assert none.any() and (~none).any()
    assert np.isnan(p.elevation_deg[none]).all()
    assert not np.isnan(p.elevation_deg[~none]).any()
    assert set(np.unique(p.mode[~none].astype(str))) <= {"%d%s" % (n, layer)
                                                       for n in range(1, 30) for layer in "EF"}


EXAMPLE_FILES = ["london-newyork.txt", "paris-rome.txt", "oslo-anchorage.txt",
                 "johannesburg-london.txt"]


@pytest.mark.parametrize("example", EXAMPLE_FILES)
def test_report_is_the_command_lines_file(example, run_cli, coefficients):
    cli, path = run_cli(circuit_path=EXAMPLES / example)
    assert cli.status == 0, cli.stderr
    p = ionhop.predict(ionhop.read_circuit(path), coefficients)
    assert p.report().encode("utf-8", "surrogateescape") == cli.output


def test_report_of_keywords_is_the_command_lines_file(run_cli, coefficients):
    keys = CIRCUITS[3][1]
    cli, _ = run_cli(circuit_text(keys))
    assert cli.status == 0, cli.stderr
    assert ionhop.predict(ionhop.Circuit(**keys), coefficients).report().encode() == cli.output


def test_sites_given_as_locators(run_cli, coefficients):
    keys = {k: v for k, v in LONDON_NEW_YORK.items() if k not in ("lat1", "long1", "lat2", "long2")}
    keys.update(locator1="IO91wm", locator2="FN30as")
    cli, _ = run_cli(circuit_text(keys))
    assert cli.status == 0, cli.stderr
    circuit = ionhop.Circuit(**keys)
    assert ionhop.predict(circuit, coefficients).report().encode() == cli.output
    # IO91wm: the centre of its subsquare, 50 + 1 + 12 x 2.5' + 1.25' north and
    # -20 + 18 + 22 x 5' + 2.5' east.
    assert (round(circuit.lat1, 4), round(circuit.long1, 4)) == (51.5208, -0.125)


@pytest.mark.parametrize("antennas", [{}, dict(txantenna="dipole", txheight=10,
                                              rxantenna="vertical", ground="good")])
def test_json_document_holds_the_arrays_to_the_bit(antennas, coefficients):
    keys = dict(CIRCUITS[3][1], **antennas)
    p = ionhop.predict(ionhop.Circuit(**keys), coefficients)
    document = json.loads(p.to_json())
    assert document["coefficients"]["sha256"] == coefficients.sha256
    assert document["circuit"]["frequenciesMhz"] == p.frequencies_mhz.tolist()
    for path, kind in enumerate(("short", "long")):
        paths = document["paths"][path]
        assert paths["path"] == kind
        assert paths["distanceKm"] == p.distance_km[path]
        assert [paths["azimuth1Deg"], paths["azimuth2Deg"]] == p.azimuth_deg[path].tolist()
        for h, hour in enumerate(paths["hours"]):
            assert hour["utcHour"] == h + 1
            for name, array in [("mufMhz", p.muf_mhz), ("fotMhz", p.fot_mhz),
                                ("lufMhz", p.luf_mhz), ("upperLimitMhz", p.upper_limit_mhz),
                                ("eMufMhz", p.e_muf_mhz)]:
                assert hour[name] == array[path, h], (kind, h, name)
            for k, cell in enumerate([hour["atMuf"]] + hour["frequencies"]):
                assert cell["fieldStrengthDb"] == p.field_strength_db[path, h, k]
                assert (cell["mode"] or "") == p.mode[path, h, k]
                for name, array in [("elevationDeg", p.elevation_deg),
                                    ("txGainDbi", p.tx_gain_dbi), ("rxGainDbi", p.rx_gain_dbi)]:
                    if not antennas and name != "elevationDeg":
                        # A circuit without antennas writes what it always wrote.
                        assert name not in cell
                    elif cell["mode"] is None:
                        assert cell[name] is None and np.isnan(array[path, h, k])
                    else:
                        assert cell[name] == array[path, h, k]


def test_ccir_method_gives_the_command_lines_document(run_cli, coefficients):
    """method='ccir' predicts what --method ccir does: another MUF, the same
    LUF, and a JSON document that names the method."""
    keys = dict(LONDON_NEW_YORK, method="ccir")
    p = ionhop.predict(ionhop.Circuit(**keys), coefficients)
    defined = ionhop.predict(ionhop.Circuit(**LONDON_NEW_YORK), coefficients)
    assert (p.luf_mhz == defined.luf_mhz).all()
    assert (abs(p.muf_mhz / defined.muf_mhz - 1) > 0.02).sum() > 12
    assert ((p.muf_mhz > 5) & (p.muf_mhz < 40)).all()
    document = json.loads(p.to_json())
    assert document["circuit"]["method"] == "ccir"
    assert document["circuit"]["asRead"]["method"] == "ccir"
    assert "method" not in json.loads(defined.to_json())["circuit"]
    cli, _ = run_cli(circuit_text(keys))
    assert cli.status == 0, cli.stderr
    assert p.report().encode() == cli.output


def test_names_that_are_not_utf8(tmp_path, coefficients):
    """A Latin-1 name read from a file: the circuit gives it as a lone
    surrogate (surrogateescape), the report keeps its byte, the JSON documents
    give U+FFFD for it, and the name given back as a keyword is the same byte."""
    path = tmp_path / "latin1.txt"
    path.write_bytes(circuit_text(LONDON_NEW_YORK).encode()
                     + b"[TXName] Troms\xf8\n[RXName] \xc5lesund\n")
    circuit = ionhop.read_circuit(path)
    assert (circuit.txname, circuit.rxname) == ("Troms\udcf8", "\udcc5lesund")
    p = ionhop.predict(circuit, coefficients)
    assert b"Circuit : Troms\xf8" in p.report().encode("utf-8", "surrogateescape")
    document = json.loads(p.to_json())
    assert (document["circuit"]["txName"], document["circuit"]["rxName"]) == \
        ("Troms\ufffd", "\ufffdlesund")
    coverage = json.loads(ionhop.coverage(circuit, coefficients, rows=2, cols=2).to_json())
    assert coverage["circuit"]["txName"] == "Troms\ufffd"
    again = ionhop.Circuit(**circuit.keys())
    assert ionhop.predict(again, coefficients).report() == p.report()


def test_name_with_a_surrogate_that_is_no_byte_is_refused():
    with pytest.raises(ValueError) as refused:
        ionhop.Circuit(**dict(LONDON_NEW_YORK, txname="Oslo\ud800"))
    assert "'txname'" in str(refused.value)


@pytest.mark.parametrize("call,words", [
    (lambda co: ionhop.predict("London", co), "predict() argument 'circuit': 'London' (str)"),
    (lambda co: ionhop.predict(ionhop.Circuit(**LONDON_NEW_YORK), "zormuf2.dat"),
     "predict() argument 'coefficients': 'zormuf2.dat' (str)"),
    (lambda co: ionhop.coverage(None, co, 2, 2), "coverage() argument 'circuit': None"),
    (lambda co: ionhop.coverage(ionhop.Circuit(**LONDON_NEW_YORK), 5, 2, 2),
     "coverage() argument 'coefficients': 5 (int)"),
])
def test_arguments_of_the_wrong_type_are_named(call, words, coefficients):
    with pytest.raises(TypeError) as refused:
        call(coefficients)
    assert words in str(refused.value)


def test_result_arrays_cannot_be_made_writable(coefficients):
    """The arrays stand for one prediction or sweep: writing is refused, and
    so is setflags(write=True), so that map_file_bytes() and to_json() keep
    giving the sweep's figures."""
    p = ionhop.predict(ionhop.Circuit(**LONDON_NEW_YORK), coefficients)
    coverage = ionhop.coverage(ionhop.Circuit(**LONDON_NEW_YORK), coefficients, rows=2, cols=3)
    map_file = coverage.map_file_bytes()
    arrays = [p.muf_mhz, p.fot_mhz, p.luf_mhz, p.upper_limit_mhz, p.e_muf_mhz,
              p.field_strength_db, p.elevation_deg, p.mode, p.distance_km, p.azimuth_deg,
              p.frequencies_mhz, coverage.field_strength_db, coverage.muf_mhz,
              coverage.fot_mhz, coverage.luf_mhz, coverage.lat_deg, coverage.long_deg]
    for array in arrays:
        assert not array.flags.writeable
        with pytest.raises(ValueError):
            array.setflags(write=True)
        with pytest.raises(ValueError):
            array.flat[0] = array.flat[-1]
    # A copy is the caller's own, and leaves the result as it was.
    mine = coverage.field_strength_db.copy()
    mine[...] = 99
    assert coverage.map_file_bytes() == map_file
    assert not np.array_equal(mine, coverage.field_strength_db)


def test_antennas_at_both_ends_change_the_field_by_the_transmitting_gain(coefficients):
    plain = ionhop.predict(ionhop.Circuit(**dict(LONDON_NEW_YORK, gain=0)), coefficients)
    typed = ionhop.predict(ionhop.Circuit(**dict(LONDON_NEW_YORK, gain=0, txantenna="dipole",
                                                 txheight=10, rxantenna="vertical")),
                           coefficients)
    carried = (plain.mode != "") & (typed.mode != "")
    assert carried.sum() > 50
    moved = (typed.field_strength_db.astype(float) - plain.field_strength_db)[carried]
    assert np.all(np.abs(moved - typed.tx_gain_dbi[carried]) <= 1.0)
    assert np.all(plain.tx_gain_dbi[carried] == 0) and np.all(plain.rx_gain_dbi[carried] == 0)
    # A vertical over average ground: below 0 dBi at every angle (its radial loss included).
    assert np.all(typed.rx_gain_dbi[carried] < 0)
