"""ionhop's Python module, from which the tool takes what only the library
knows: the S-unit scale of the map file and the coverage sweep with SNR and
reliability.

The module is imported as Python finds it (an installation under /usr or
/usr/local, or $PYTHONPATH); failing that, from where the tool knows it lies:
the build tree's python/ beside $IONHOP_BINARY, or the site folder of the
installation the tool is part of (lib/python3.X/site-packages or
dist-packages), so that a moved installation works.
"""

import functools
import glob
import importlib
import os
import sys

from ionhop_plot.errors import InputError

MODULE_NAME = "ionhop"


def _candidateFolders():
    """Folders that may hold the package ionhop/, best first."""
    from ionhop_plot import sources
    folders = []
    binary = os.environ.get("IONHOP_BINARY")
    if binary:
        folders.append(os.path.join(os.path.dirname(os.path.abspath(binary)), "python"))
    # The installation's prefix: above bin/ of the launcher, and above share/ionhop/.
    prefixes = [os.path.join(sources.SHARE_FOLDER, os.pardir, os.pardir)]
    if sources.LAUNCHER_FOLDER:
        prefixes.insert(0, os.path.join(sources.LAUNCHER_FOLDER, os.pardir))
    for prefix in prefixes:
        for pattern in ("lib*/python3*/site-packages", "lib*/python3*/dist-packages",
                        "lib/python3/dist-packages"):
            folders += sorted(glob.glob(os.path.join(os.path.normpath(prefix), pattern)))
    return [f for f in folders if os.path.isfile(os.path.join(f, MODULE_NAME, "__init__.py"))]


@functools.cache
def ionhopModule():
    """The module ionhop; refused with what to do when it cannot be imported."""
    try:
        return importlib.import_module(MODULE_NAME)
    except ImportError as error:
        firstProblem = error
    for folder in _candidateFolders():
        sys.path.insert(0, folder)
        try:
            return importlib.import_module(MODULE_NAME)
        except ImportError as error:
            sys.path.remove(folder)
            firstProblem = error
    raise InputError("cannot import ionhop's Python module (%s): install it with ionhop, or put "
                     "the folder that holds ionhop/ on PYTHONPATH" % firstProblem)
