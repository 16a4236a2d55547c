"""Shared fixtures of the Python module's tests: the built module (imported
unconditionally, so that a build without it fails here instead of skipping),
the command line beside it, and the shipped coefficient file."""

import os
import pathlib
import shutil
import subprocess

import pytest

import ionhop  # noqa: F401  (a missing module must fail the tests, not skip them)

SOURCE_DIR = pathlib.Path(os.environ.get("IONHOP_SOURCE_DIR",
                                         pathlib.Path(__file__).resolve().parents[2]))
CLI = pathlib.Path(os.environ.get("IONHOP_CLI", SOURCE_DIR / "build" / "ionhop"))
COEFFICIENT_FILE = SOURCE_DIR / "data" / "zormuf2.dat"
EXAMPLES = SOURCE_DIR / "examples"

# The circuit file's key for each keyword of ionhop.Circuit.
FILE_KEYS = {
    "day": "[Day]", "month": "[Month]", "year": "[Year]", "ssn": "[SSN]",
    "txname": "[TXName]", "rxname": "[RXName]", "lat1": "[Lat1]", "long1": "[Long1]",
    "lat2": "[Lat2]", "long2": "[Long2]", "power": "[Power]", "gain": "[Gain]",
    "percent": "[Percent]", "minangle": "[MinAngle]", "s_signal": "[S-Signal]",
    "output": "[Output]", "nb_lat": "[Nb-Lat]", "nb_long": "[Nb-Long]",
    "locator1": "[Locator1]", "locator2": "[Locator2]",
    "txantenna": "[TXAntenna]", "rxantenna": "[RXAntenna]", "txheight": "[TXHeight]",
    "rxheight": "[RXHeight]", "txbeam": "[TXBeam]", "rxbeam": "[RXBeam]", "ground": "[Ground]",
    "method": "[Method]",
}

# London to New York, June: the README's example as keywords.
LONDON_NEW_YORK = dict(month=6, year=2026, ssn=100, txname="London", rxname="New York",
                       lat1=51.5, long1=-0.12, lat2=40.71, long2=-74.01, power=1000,
                       gain=2, percent=50, minangle=3,
                       frequencies=[7.1, 10.1, 14.2, 18.1, 21.2, 28.5])


def value_text(value):
    """The text a circuit file holds for a keyword value, as the module passes it."""
    if isinstance(value, str):
        return value
    if isinstance(value, int):
        return str(value)
    return repr(float(value))


def circuit_text(keys):
    """A circuit file of the keywords of ionhop.Circuit, in the order given."""
    lines = ["Circuit written by the Python module's tests."]
    for name, value in keys.items():
        if name == "frequencies":
            lines += ["[Freq%02d] %s" % (n + 1, value_text(f)) for n, f in enumerate(value)]
        else:
            lines.append("%s %s" % (FILE_KEYS[name], value_text(value)))
    return "\n".join(lines) + "\n"


class CliRun:
    def __init__(self, status, stderr, output):
        self.status = status
        self.stderr = stderr
        self.output = output

    def message(self, circuit_path):
        """The refusal line without the "CIRCUIT: " the command line puts first."""
        line = self.stderr.strip("\n")
        prefix = "%s: " % circuit_path
        assert line.startswith(prefix), self.stderr
        return line[len(prefix):]


@pytest.fixture
def run_cli(tmp_path):
    """Runs the command line on a circuit text (or file) in a folder holding
    the shipped coefficient file; returns its status, stderr and output."""
    shutil.copyfile(COEFFICIENT_FILE, tmp_path / "zormuf2.dat")

    def run(text=None, circuit_path=None, extra_lines=()):
        if circuit_path is None:
            circuit_path = tmp_path / "circuit.txt"
            circuit_path.write_text(text)
        if extra_lines:
            combined = tmp_path / "combined.txt"
            combined.write_text(pathlib.Path(circuit_path).read_text() + "\n" +
                                "\n".join(extra_lines) + "\n")
            circuit_path = combined
        output = tmp_path / "output.txt"
        if output.exists():
            output.unlink()
        done = subprocess.run([str(CLI), str(circuit_path), str(output)], cwd=tmp_path,
                              capture_output=True, timeout=300)
        return CliRun(done.returncode, done.stderr.decode(),
                      output.read_bytes() if output.exists() else None), circuit_path

    return run


@pytest.fixture(scope="session")
def coefficients():
    return ionhop.load_coefficients(COEFFICIENT_FILE)
