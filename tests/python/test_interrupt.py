"""Ctrl-C stops a coverage sweep: KeyboardInterrupt, raised soon, not at the end."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

from conftest import COEFFICIENT_FILE

# A sweep of one thread over a 1-degree grid: seconds of work, far longer
# than it takes to see the signal.
CHILD = textwrap.dedent("""
    import sys, time
    import ionhop
    circuit = ionhop.Circuit(month=6, ssn=100, lat1=51.5, long1=-0.12, power=1000,
                             frequencies=[14.2])
    coefficients = ionhop.load_coefficients(sys.argv[1])
    use_progress = sys.argv[2] == "progress"
    state = {"done": 0, "total": 0, "in_sweep": False}

    def progress(done, total):
        first_block = state["done"] == 0 and done > 0
        state["done"], state["total"] = done, total
        if first_block:
            print("sweeping", flush=True)

    print("ready", flush=True)
    try:
        state["in_sweep"] = True
        ionhop.coverage(circuit, coefficients, 180, 360, threads=1,
                        progress=progress if use_progress else None)
        state["in_sweep"] = False
        print("completed", flush=True)
    except KeyboardInterrupt:
        print("interrupted", state["in_sweep"], state["done"], state["total"], flush=True)
        sys.exit(3)
""")


@pytest.mark.parametrize("mode", ["progress", "no-progress"])
def test_ctrl_c_interrupts_a_sweep(mode):
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(COEFFICIENT_FILE), mode],
                             stdout=subprocess.PIPE, text=True, env=dict(os.environ))
    try:
        assert child.stdout.readline().strip() == "ready"
        if mode == "progress":
            # The first block is delivered: the sweep is under way.
            assert child.stdout.readline().strip() == "sweeping"
        else:
            # No callback to say so: the child is in the call (it sets
            # in_sweep just before it) when it is interrupted; checked below.
            time.sleep(0.3)
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=120)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert child.returncode == 3, out
    words = out.split()
    assert words[0] == "interrupted" and words[1] == "True", out
    if mode == "progress":
        done, total = int(words[2]), int(words[3])
        assert 0 < done < total == 180 * 360, out
