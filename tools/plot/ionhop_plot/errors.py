"""The one kind of failure the plotting tool reports to its user."""


class InputError(Exception):
    """Bad input at the tool's boundary: the message is one line naming the file
    or key, the value found and what is accepted."""
