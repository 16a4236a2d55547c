"""ionhop.load_coefficients: the shipped file by default; a file that fails is
refused with the command line's message, as OSError or ValueError by kind."""

import hashlib

import pytest

import ionhop
from conftest import COEFFICIENT_FILE, LONDON_NEW_YORK, circuit_text


def test_shipped_file_by_default():
    shipped = ionhop.load_coefficients()
    assert shipped.sha256 == hashlib.sha256(COEFFICIENT_FILE.read_bytes()).hexdigest()
    given = ionhop.load_coefficients(COEFFICIENT_FILE)
    assert given.sha256 == shipped.sha256
    assert given.file == str(COEFFICIENT_FILE)


GOOD_NUMBERS = COEFFICIENT_FILE.read_text().split()

FAILING = [
    ("missing", None, OSError),
    ("empty", "", ValueError),
    ("cut short", " ".join(GOOD_NUMBERS[:100]), ValueError),
    ("not a number", " ".join(GOOD_NUMBERS[:5] + ["x7"] + GOOD_NUMBERS[6:]), ValueError),
    ("outside 16 bits", " ".join(GOOD_NUMBERS[:7] + ["70000"] + GOOD_NUMBERS[8:]), ValueError),
]


@pytest.mark.parametrize("case,text,error", FAILING, ids=[c[0] for c in FAILING])
def test_failing_files_give_the_command_lines_message(case, text, error, run_cli, tmp_path,
                                                      monkeypatch):
    target = tmp_path / "zormuf2.dat"
    cli_text = circuit_text(LONDON_NEW_YORK)
    # run_cli puts the shipped file in the folder; replace or remove it first.
    cli, _ = run_cli(cli_text)
    assert cli.status == 0
    if text is None:
        target.unlink()
    else:
        target.write_text(text)
    cli, _ = run_cli(cli_text)
    assert cli.status == 1, cli.stderr
    monkeypatch.chdir(tmp_path)
    with pytest.raises(error) as failed:
        ionhop.load_coefficients("zormuf2.dat")
    assert str(failed.value) == cli.stderr.strip("\n")
    if error is ValueError:
        assert not isinstance(failed.value, OSError)
