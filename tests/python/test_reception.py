"""Noise, SNR and reliability in ionhop.predict: the reception keywords, the
arrays shaped like field_strength_db, and their agreement with the JSON."""

import json

import numpy as np
import pytest

import ionhop
from conftest import LONDON_NEW_YORK


def test_reception_arrays_match_the_json(coefficients):
    circuit = ionhop.Circuit(**LONDON_NEW_YORK, mode="FT8", noise="rural")
    p = ionhop.predict(circuit, coefficients)
    document = json.loads(p.to_json())
    settings = document["circuit"]["reception"]
    assert settings["mode"] == "FT8" and settings["noise"] == "rural"
    assert settings["requiredSnrDbHz"] == pytest.approx(-21 + 10 * np.log10(2500))
    for name in ("signal_dbw", "noise_dbw", "snr_db", "snr_lower_db", "snr_upper_db",
                 "reliability", "reliability_normal", "galactic_noise_dbw"):
        assert getattr(p, name).shape == p.field_strength_db.shape, name
    assert p.best_freq_mhz.shape == p.muf_mhz.shape
    for path in range(2):
        for h, hour in enumerate(document["paths"][path]["hours"]):
            assert hour["bestFreqMhz"] == p.best_freq_mhz[path, h]
            lowest = hour["lowestReliableFreqMhz"]
            assert (lowest is None and np.isnan(p.lowest_reliable_freq_mhz[path, h])) or \
                lowest == p.lowest_reliable_freq_mhz[path, h]
            for k, cell in enumerate([hour["atMuf"]] + hour["frequencies"]):
                assert cell["snrDbHz"] == p.snr_db[path, h, k]
                assert cell["reliability"] == p.reliability[path, h, k]
                assert cell["noiseDbwHz"] == p.noise_dbw[path, h, k]
    assert np.all((p.reliability >= 0) & (p.reliability <= 1))
    np.testing.assert_allclose(p.snr_db, p.signal_dbw - p.noise_dbw, atol=1e-9)


def test_a_lower_requirement_is_met_more_often(coefficients):
    ssb = ionhop.predict(ionhop.Circuit(**LONDON_NEW_YORK), coefficients)
    ft8 = ionhop.predict(ionhop.Circuit(**LONDON_NEW_YORK, mode="ft8"), coefficients)
    gain = ionhop.predict(ionhop.Circuit(**LONDON_NEW_YORK, rxgain=10), coefficients)
    assert np.all(ft8.reliability >= ssb.reliability)
    assert ft8.reliability.sum() > ssb.reliability.sum()
    np.testing.assert_allclose(gain.signal_dbw - ssb.signal_dbw, 10.0, atol=1e-9)
    np.testing.assert_array_equal(gain.noise_dbw, ssb.noise_dbw)


@pytest.mark.parametrize("keyword, value, words", [
    ("noise", "suburban", "the noise must be city, residential, rural, quiet-rural or remote"),
    ("noise", -90, "from -200 to -100 dBW/Hz"),
    ("mode", "OLIVIA", "the mode must be AM, SSB, CW"),
    ("bandwidth", -5, "the bandwidth must be from 1 to 100000 Hz"),
    ("requiredreliability", 100, "the required reliability must be from 1 to 99 %"),
    ("requiredsnr", 200, "the required SNR must be from -50 to 150 dB-Hz"),
])
def test_reception_keywords_are_refused_with_what_is_accepted(keyword, value, words):
    with pytest.raises(ValueError) as refused:
        ionhop.Circuit(**LONDON_NEW_YORK, **{keyword: value})
    assert words in str(refused.value)
    # The refusal names the key as a circuit file writes it.
    assert "[" + keyword + "]" in str(refused.value).lower()
