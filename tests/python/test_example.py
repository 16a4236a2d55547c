"""examples/coverage_plot.py runs and draws both pictures."""

import os
import subprocess
import sys

import matplotlib.image
import numpy as np

from conftest import EXAMPLES


def test_example_draws_a_map_and_a_chart(tmp_path):
    done = subprocess.run([sys.executable, str(EXAMPLES / "coverage_plot.py"), str(tmp_path)],
                          capture_output=True, text=True, env=dict(os.environ), timeout=300)
    assert done.returncode == 0, done.stderr
    for name in ("coverage-map.png", "hourly-chart.png"):
        picture = matplotlib.image.imread(tmp_path / name)
        assert picture.shape[0] > 300 and picture.shape[1] > 600, name
        # A drawing, not a blank page: many colours.
        colours = np.unique(picture.reshape(-1, picture.shape[2]), axis=0)
        assert len(colours) > 50, name
