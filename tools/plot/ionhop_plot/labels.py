"""Texts shared by the map and the chart titles."""

import calendar

# The report's four-character month texts, month m at 4 x (m - 1).
REPORT_MONTH_TEXTS = "JAN.FEB.MAR.APR.MAY JUNEJULYAUG.SEP.OCT.NOV.DEC."
MONTHS_PER_YEAR = 12


def monthText(month):
    """A month 1 to 12 by its name; any other number as it stands."""
    return calendar.month_name[month] if 1 <= month <= MONTHS_PER_YEAR else "month %d" % month


def monthOfReportText(text):
    """The month 1 to 12 of a report's month text ("JAN.", "MAY", "JUNE"), or 0
    for a text that is none of them (a month outside 1 to 12 has no text)."""
    for month in range(1, MONTHS_PER_YEAR + 1):
        if REPORT_MONTH_TEXTS[4 * (month - 1):4 * month].strip() == text.strip() != "":
            return month
    return 0
