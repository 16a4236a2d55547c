"""A scale of classes drawn in colours: what a map's cells and its legend
are made from (the S-units of the field strength, the reliability)."""

import dataclasses

from matplotlib import colormaps
from matplotlib.colors import ListedColormap


@dataclasses.dataclass(frozen=True)
class ColourScale:
    """Classes 0 .. count - 1, each with a colour (RGBA) and a legend text."""

    title: str       # the legend's title
    colours: tuple   # RGBA of each class
    labels: tuple    # legend text of each class

    @property
    def count(self):
        return len(self.colours)

    def colourmap(self):
        return ListedColormap(list(self.colours), name=self.title)


def sequentialColours(count, name, start, stop=1.0):
    """count colours along the colour map `name` from start to stop (0..1):
    a sequential scale, whose lightness falls step by step."""
    scale = colormaps[name]
    return [tuple(scale(start + (stop - start) * k / (count - 1))) for k in range(count)]
