"""Texts shared by the map and the chart titles."""

import calendar

MONTHS_PER_YEAR = 12


def monthText(month):
    """A month 1 to 12 by its name; any other number as it stands."""
    return calendar.month_name[month] if 1 <= month <= MONTHS_PER_YEAR else "month %d" % month
