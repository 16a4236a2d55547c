# The package ionhop: the extension module's names (circuits, coefficient
# files, predictions and coverage sweeps), and the submodule ionhop.study
# (import ionhop.study) for studies of many maps on dask.
from ionhop._ionhop import *  # noqa: F401,F403
from ionhop._ionhop import __doc__, __version__  # noqa: F401
from ionhop import _ionhop

# The classes and functions name the package as theirs, as they did when the
# module was one file.
for _name in dir(_ionhop):
    _value = getattr(_ionhop, _name)
    if not _name.startswith("_") and getattr(_value, "__module__", None) == "ionhop._ionhop":
        try:
            _value.__module__ = "ionhop"
        except (AttributeError, TypeError):
            pass
del _name, _value
