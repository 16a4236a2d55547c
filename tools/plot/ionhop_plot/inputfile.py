"""Reading an input file whole, as bytes, at the tool's boundary."""

from ionhop_plot.errors import InputError


def readInputBytes(path, what):
    """The bytes of the file at `path`; `what` names the kind of file ("map
    file") in the one-line refusal of a file that cannot be read."""
    try:
        with open(path, "rb") as stream:
            return stream.read()
    except OSError as error:
        raise InputError("cannot read %s '%s': %s" % (what, path, error.strerror)) from None
