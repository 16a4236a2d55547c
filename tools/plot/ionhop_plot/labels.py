"""Texts shared by the map and the chart titles."""

import calendar

MONTHS_PER_YEAR = 12


def transmitAntennaText(circuit):
    """The transmitting antenna as a title gives it: [Gain] in dBi for the
    isotrope, else the typed antenna and its height, whose gain (toward each
    mode) takes the place of [Gain]."""
    antenna = circuit.txAntenna or {}
    kind = antenna.get("type", "isotropic")
    if kind == "isotropic":
        return "%g dBi" % circuit.gainDbi
    if antenna.get("heightM") is None:
        return kind
    return "%s at %g m" % (kind, antenna["heightM"])


def monthText(month):
    """A month 1 to 12 by its name; any other number as it stands."""
    return calendar.month_name[month] if 1 <= month <= MONTHS_PER_YEAR else "month %d" % month
