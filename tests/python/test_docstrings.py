"""Every function and attribute of the module says what it is; every quantity
named with a unit says that unit."""

import inspect

import ionhop

UNIT_WORDS = {"_mhz": "MHz", "_db": "dB", "_deg": "degrees", "_km": "km", "_sfu": "sfu",
              "_kw": "kW"}


def public_members():
    for name in dir(ionhop):
        if name.startswith("_"):
            continue
        value = getattr(ionhop, name)
        yield name, value
        if inspect.isclass(value) and not issubclass(value, Warning):
            for attribute in dir(value):
                if not attribute.startswith("_"):
                    yield "%s.%s" % (name, attribute), getattr(value, attribute)


def test_everything_public_is_documented():
    undocumented = [name for name, value in public_members()
                    if not (getattr(value, "__doc__", None) or "").strip()]
    assert undocumented == []


def test_quantities_name_their_unit():
    wrong = []
    for name, value in public_members():
        for suffix, unit in UNIT_WORDS.items():
            if name.endswith(suffix) and unit not in (value.__doc__ or ""):
                wrong.append((name, unit))
    assert wrong == []
    assert sum(1 for name, _ in public_members() if name.endswith(tuple(UNIT_WORDS))) >= 15


def test_circuit_names_every_keyword_it_takes():
    # help(ionhop.Circuit) is where a user looks for the keywords: each key of the
    # library's table (its frequencies come as one list) is named there.
    doc = ionhop.Circuit.__doc__
    keywords = [k.replace("-", "_") for k in ionhop.circuit_keys() if not k.startswith("freq")]
    assert "noise" in keywords and "requiredreliability" in keywords
    assert [k for k in keywords if k not in doc] == []
