"""ionhop.Circuit and ionhop.read_circuit: read and checked as the command line
reads a circuit file, refused with its words."""

import math
import warnings

import numpy as np
import pytest

import ionhop
from conftest import LONDON_NEW_YORK, circuit_text


def with_keys(**changes):
    keys = dict(LONDON_NEW_YORK)
    for name, value in changes.items():
        if value is None:
            keys.pop(name, None)
        else:
            keys[name] = value
    return keys


# Values the command line refuses; each is checked against the command
# line's own message for the same circuit.
REFUSED = [
    ("month 13", with_keys(month=13), "[Month]"),
    ("month missing", with_keys(month=None), "[Month]"),
    ("month outside 16 bits", with_keys(month=65542), "[Month]"),
    ("flux too high", with_keys(ssn=-430), "[SSN]"),
    ("sunspot number too low", with_keys(ssn=-10.5), "[SSN]"),
    ("latitude 1 beyond the pole", with_keys(lat1=90.5), "[Lat1]"),
    ("longitude 2 beyond 180", with_keys(long2=180.25), "[Long2]"),
    ("power 0", with_keys(power=0), "[Power]"),
    ("power missing", with_keys(power=None), "[Power]"),
    ("power infinite", with_keys(power=math.inf), "[Power]"),
    ("gain not a number", with_keys(gain=math.nan), "[Gain]"),
    ("gain too high", with_keys(gain=100.5), "[Gain]"),
    ("minimum angle 89.5", with_keys(minangle=89.5), "[MinAngle]"),
    ("negative frequency", with_keys(frequencies=[7.1, -14.2]), "[Freq02]"),
    ("site 2 on site 1", with_keys(lat2=51.5, long2=-0.12), "[Lat2]"),
    ("map grid of 0 rows", with_keys(output="Map", nb_lat=0, nb_long=10), "[Nb-Lat]"),
    ("method not a name", with_keys(method="p533"), "[Method]"),
]


@pytest.mark.parametrize("case,keys,key", REFUSED, ids=[c[0] for c in REFUSED])
def test_refused_keywords_give_the_command_lines_message(case, keys, key, run_cli):
    cli, path = run_cli(circuit_text(keys))
    assert cli.status == 2, cli.stderr
    expected = cli.message(path)
    assert key in expected
    with pytest.raises(ValueError) as refused:
        ionhop.Circuit(**keys)
    assert str(refused.value) == expected


def test_refused_file_gives_the_command_lines_line(run_cli, tmp_path):
    keys = with_keys(month=0)
    cli, path = run_cli(circuit_text(keys))
    assert cli.status == 2
    with pytest.raises(ValueError) as refused:
        ionhop.read_circuit(path)
    assert str(refused.value) == cli.stderr.strip("\n")


def test_missing_file_gives_the_command_lines_message(run_cli, tmp_path):
    missing = tmp_path / "no-such-circuit.txt"
    cli, _ = run_cli(circuit_path=missing)
    assert cli.status == 1
    with pytest.raises(FileNotFoundError) as failed:
        ionhop.read_circuit(missing)
    assert str(failed.value) == cli.stderr.strip("\n")


def test_keywords_read_as_the_same_file_does(tmp_path):
    path = tmp_path / "circuit.txt"
    path.write_text(circuit_text(LONDON_NEW_YORK))
    from_file = ionhop.read_circuit(str(path))
    from_keys = ionhop.Circuit(**LONDON_NEW_YORK)
    assert from_keys.keys() == from_file.keys()
    assert from_keys.frequencies == [7.1, 10.1, 14.2, 18.1, 21.2, 28.5]
    assert (from_keys.month, from_keys.txname, from_keys.rxname) == (6, "London", "New York")


@pytest.mark.parametrize("value", [0.1 + 0.2, 51.123456789012345, np.float64(-0.12) / 3,
                                   np.float32(7.1)])
def test_real_values_are_passed_without_loss(value):
    circuit = ionhop.Circuit(**with_keys(lat1=value, frequencies=[value + 7]))
    assert circuit.lat1 == float(value)
    assert circuit.frequencies == [float(value + 7)]


def test_solar_flux_given_as_a_negative_ssn():
    circuit = ionhop.Circuit(**with_keys(ssn=-150))
    assert circuit.ssn == -150
    assert circuit.solar_flux_sfu == 150
    assert round(circuit.sunspot_number, 2) == 104.96
    assert circuit.power_kw == 1.0


def test_method_is_read_and_given_again():
    assert ionhop.Circuit(**LONDON_NEW_YORK).method == "defined"
    assert ionhop.Circuit(**LONDON_NEW_YORK).keys()["method"] == "defined"
    for name in ("defined", "ccir", "ccir-p533"):
        circuit = ionhop.Circuit(**with_keys(method=name))
        assert circuit.method == name
        assert ionhop.Circuit(**circuit.keys()).method == name


def test_keys_give_the_same_circuit_again():
    circuit = ionhop.Circuit(**with_keys(s_signal="No", frequencies=[7.1, 0, 14.2]))
    again = ionhop.Circuit(**circuit.keys())
    assert again.keys() == circuit.keys()
    assert again.frequencies == [7.1, 0.0, 14.2]
    assert again.s_signal == "No"


@pytest.mark.parametrize("keys,error,words", [
    (dict(mnth=6), TypeError, "'mnth'"),
    # The reader decides which names are keys; the first fault in keyword
    # order is raised, a name before its value.
    (dict(mnth=object()), TypeError, "unexpected keyword argument 'mnth'"),
    ({"mnth": 6, "month": True}, TypeError, "unexpected keyword argument 'mnth'"),
    ({"month": True, "mnth": 6}, TypeError, "'month': True is a bool"),
    ({"frequencies": [None], "mnth": 6}, TypeError, "item 1 ([Freq01]) is None"),
    ({"nb_lat": 2, "s_signal_": "N"}, TypeError, "unexpected keyword argument 's_signal_'"),
    ({"s-signal": "N"}, TypeError, "'s-signal'"),
    (dict(month=True), TypeError, "month"),
    (dict(month=None), TypeError, "month"),
    (dict(frequencies=7.1), TypeError, "frequencies"),
    (dict(frequencies=[1.0] * 12), ValueError, "12 values"),
    # Each item of the list is a number of MHz: a text, a bool or None is
    # refused with its place and its key (it once read as 0 MHz).
    (dict(frequencies=[14.2, "x"]), TypeError, "'frequencies': item 2 ([Freq02]) is 'x' (str)"),
    (dict(frequencies=["7.1"]), TypeError, "item 1 ([Freq01]) is '7.1' (str)"),
    (dict(frequencies=[7.1, 10.1, None]), TypeError, "item 3 ([Freq03]) is None"),
    (dict(frequencies=[False]), TypeError, "item 1 ([Freq01]) is False (bool)"),
])
def test_keywords_that_are_not_accepted(keys, error, words):
    others = {k: v for k, v in LONDON_NEW_YORK.items() if k not in keys}
    with pytest.raises(error) as refused:
        ionhop.Circuit(**others, **keys)
    assert words in str(refused.value)


def test_unknown_keyword_lists_the_accepted_ones():
    with pytest.raises(TypeError) as refused:
        ionhop.Circuit(month=6, powr=1000)
    for accepted in ("month", "s_signal", "nb_long", "frequencies"):
        assert accepted in str(refused.value)
    assert set(ionhop.circuit_keys()) >= set(LONDON_NEW_YORK)


def test_warnings_go_through_the_warnings_module(run_cli):
    keys = with_keys(percent=75, minangle="3 degrees up")
    cli, path = run_cli(circuit_text(keys))
    assert cli.status == 0, cli.stderr
    expected = [line[len("%s: warning: " % path):] for line in cli.stderr.splitlines()
                if line.startswith("%s: warning: " % path)]
    assert expected, cli.stderr
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        circuit = ionhop.Circuit(**keys)
    assert [str(w.message) for w in caught] == expected
    assert all(issubclass(w.category, ionhop.CircuitWarning) for w in caught)
    assert list(circuit.warnings) == expected
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(ionhop.CircuitWarning):
            ionhop.Circuit(**keys)


def test_messages_keep_bytes_that_are_not_utf8(tmp_path):
    """A value's bytes that are not UTF-8 reach the refusal or the warning as
    lone surrogates, so the message naming the key is never lost to a
    UnicodeDecodeError."""
    path = tmp_path / "latin1.txt"
    text = circuit_text(LONDON_NEW_YORK).encode()
    path.write_bytes(text + b"[Gain] 9\xb0\n")
    with pytest.warns(ionhop.CircuitWarning) as warned:
        ionhop.read_circuit(path)
    assert any("[Gain] 9\udcb0: " in str(w.message) for w in warned)
    latin1_name = tmp_path / "Troms\udcf8.txt"  # the file name b"Troms\xf8.txt"
    latin1_name.write_bytes(text + b"[Month] 13\n")
    with pytest.raises(ValueError) as refused:
        ionhop.read_circuit(latin1_name)
    assert "Troms\udcf8.txt: [Month] 13: " in str(refused.value)
    with pytest.raises(FileNotFoundError) as missing:
        ionhop.read_circuit(str(tmp_path / "\udcc5lesund.txt"))
    assert "\udcc5lesund.txt'" in str(missing.value)


# Antennas: the circuit file's antenna keys as keywords, and a pattern file.
def test_antenna_keywords_read_as_the_file_does(run_cli):
    keys = with_keys(txantenna="dipole", txheight=12.5, txbeam=300, rxantenna="Vertical",
                     ground="sea")
    circuit = ionhop.Circuit(**keys)
    assert (circuit.txantenna, circuit.txheight, circuit.txbeam) == ("dipole", 12.5, 300.0)
    assert (circuit.rxantenna, circuit.rxbeam, circuit.ground) == ("vertical", None, "sea")
    again = ionhop.Circuit(**circuit.keys())
    assert again.keys() == circuit.keys()
    cli, path = run_cli(circuit_text(with_keys(txantenna="dish")))
    assert cli.status == 2
    with pytest.raises(ValueError) as refused:
        ionhop.Circuit(**with_keys(txantenna="dish"))
    assert str(refused.value) == cli.message(path)
    assert "or yagi3" in str(refused.value)


FLAT_PATTERN = ("# ionhop-antenna 1\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\n"
                "10,0,0,7\n10,0,45,7\n10,0,90,7\n")


def test_pattern_file_keyword(tmp_path):
    flat = tmp_path / "flat.csv"
    flat.write_text(FLAT_PATTERN)
    circuit = ionhop.Circuit(**with_keys(txpattern=flat))
    assert circuit.txantenna == "pattern"
    assert circuit.keys()["txpattern"] == str(flat)
    assert ionhop.Circuit(**circuit.keys()).txantenna == "pattern"
    bad = tmp_path / "bad.csv"
    bad.write_text(FLAT_PATTERN.replace("10,0,90,7", "10,0,90,seven"))
    with pytest.raises(ValueError) as refused:
        ionhop.Circuit(**with_keys(rxpattern=bad))
    assert str(refused.value) == "rxpattern: %s: line 5: gain_dbi 'seven': not a finite number" % bad
    with pytest.raises(ValueError) as both:
        ionhop.Circuit(**with_keys(txpattern=flat, txantenna="dipole"))
    assert "give one of them" in str(both.value)
    with pytest.raises(ValueError) as missing:
        ionhop.Circuit(**with_keys(txpattern=tmp_path / "none.csv"))
    assert "the pattern file cannot be opened" in str(missing.value)
