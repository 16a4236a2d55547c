#pragma once

// Reading a circuit report back: its sections, the row of an hour, one cell,
// and the map records its S-unit cells give.

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace ionhop::testing {

// The four sections of a report, in the order written.
enum Section { kShortSignal = 0, kShortModes = 1, kLongSignal = 2, kLongModes = 3 };

// Column of an hourly row: the LUF, MUF and FOT figures, or the cell of
// frequency slot k (1 = the MUF cell, 2 and up = the user frequencies).
struct Column {
  enum Kind { kLuf, kMuf, kFot, kCell } kind;
  int slot = 0;
};
constexpr Column kLufColumn{Column::kLuf};
constexpr Column kMufColumn{Column::kMuf};
constexpr Column kFotColumn{Column::kFot};
constexpr Column cell(int slot) { return Column{Column::kCell, slot}; }

// The sections of a report, split at its form feeds.
inline std::vector<std::string> reportSections(const std::string& report) {
  std::vector<std::string> sections;
  std::size_t begin = 0;
  for (std::size_t ff = report.find('\f'); ff != std::string::npos; ff = report.find('\f', begin)) {
    sections.push_back(report.substr(begin, ff - begin));
    begin = ff + 1;
  }
  sections.push_back(report.substr(begin));
  return sections;
}

// The row of hour h (1 to 24) of a section: the rows follow the column
// heading line ("UTC ...") and one blank line.
inline std::string hourRow(const std::string& section, int hour) {
  std::istringstream lines(section);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].rfind("UTC ", 0) == 0) return all.at(i + 1 + static_cast<std::size_t>(hour));
  }
  ADD_FAILURE() << "no column heading in section:\n" << section;
  return {};
}

// A row reads "%2d %4.1f %4.1f", the MUF cell (5 characters in the signal
// sections, 6 in the mode sections), " %4.1f ", then 6 characters per user
// frequency.
inline std::string reportCell(const std::string& report, Section section, int hour, Column column) {
  const std::vector<std::string> sections = reportSections(report);
  EXPECT_EQ(sections.size(), 4u);
  if (sections.size() != 4u) return {};
  const std::string row = hourRow(sections[section], hour);
  const std::size_t mufCellWidth = (section == kShortSignal || section == kLongSignal) ? 5 : 6;
  const std::size_t fotStart = 12 + mufCellWidth + 1;
  switch (column.kind) {
    case Column::kLuf: return row.substr(3, 4);
    case Column::kMuf: return row.substr(8, 4);
    case Column::kFot: return row.substr(fotStart, 4);
    case Column::kCell:
      if (column.slot == 1) return row.substr(12, mufCellWidth);
      return row.substr(fotStart + 5 + 6 * static_cast<std::size_t>(column.slot - 2), 6);
  }
  return {};
}

// The S-unit character that a report's signal cell of a user frequency shows
// ("    5 " is 5, "   ..." is below -40 dB, a blank in the map).
inline char sUnitOfReportCell(const std::string& cellText) {
  return cellText.substr(3) == "..." ? ' ' : cellText.at(4);
}

// The map records that the S-unit cells of a report give: for each path, the
// characters of hours 1 to 24 (outer) and user frequencies (inner).
inline std::string mapRecordsOfReport(const std::string& report, int userFreqCount) {
  std::string records;
  for (Section section : {kShortSignal, kLongSignal})
    for (int h = 1; h <= 24; ++h)
      for (int k = 2; k <= userFreqCount + 1; ++k)
        records += sUnitOfReportCell(reportCell(report, section, h, cell(k)));
  return records;
}

}  // namespace ionhop::testing
