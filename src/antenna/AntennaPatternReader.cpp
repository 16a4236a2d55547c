// Reading a user's antenna pattern table (format: ionhop/AntennaPattern.h).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ionhop/Antenna.h"
#include "ionhop/AntennaPattern.h"

namespace ionhop {
namespace {

constexpr std::string_view kFormatLine = "# ionhop-antenna 1";
constexpr std::string_view kFormatPrefix = "# ionhop-antenna";
constexpr std::string_view kColumnLine = "freq_mhz,azimuth_deg,elevation_deg,gain_dbi";

constexpr double kMaxFreqMhz = 1000.0;
constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;
constexpr double kZenithDeg = 90.0;
constexpr double kMinGainDbi = -1000.0;
constexpr double kMaxGainDbi = 100.0;
// Grid values within this of a multiple of the step count as on it (degrees).
constexpr double kStepToleranceDeg = 1e-6;

struct Row {
  double freqMhz, azimuthDeg, elevationDeg, gainDbi;
  long line;
};

struct Refusal {
  long line;
  std::string text;
};

AntennaPatternReading refused(long line, const std::string& text) {
  AntennaPatternReading r;
  r.problem = (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + text;
  r.problemLine = line;
  return r;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string shown(std::string_view s) {
  constexpr std::size_t kShownChars = 40;
  std::string out;
  for (char c : s.substr(0, kShownChars))
    out += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) ? '?' : c;
  if (s.size() > kShownChars) out += "...";
  return "'" + out + "'";
}

std::string figure(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

bool parsedNumber(std::string_view field, double& value) {
  field = trimmed(field);
  if (field.empty()) return false;
  if (field.front() == '+') field.remove_prefix(1);
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

// One data row, or the reason it is refused.
bool parsedRow(std::string_view text, long line, Row& row, std::string& why) {
  static constexpr const char* kColumns[4] = {"freq_mhz", "azimuth_deg", "elevation_deg",
                                              "gain_dbi"};
  std::string_view fields[4];
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (count == 4) {
      why = "a row has 4 comma-separated fields (" + std::string(kColumnLine) + "), this one more";
      return false;
    }
    fields[count++] = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != 4) {
    why = "a row has 4 comma-separated fields (" + std::string(kColumnLine) + "), this one " +
          std::to_string(count);
    return false;
  }
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!parsedNumber(fields[i], v[i])) {
      why = std::string(kColumns[i]) + " " + shown(trimmed(fields[i])) + ": not a finite number";
      return false;
    }
  }
  row = {v[0], v[1], v[2], v[3], line};
  if (!(row.freqMhz > 0.0 && row.freqMhz <= kMaxFreqMhz)) {
    why = "freq_mhz " + figure(row.freqMhz) + ": a frequency is above 0 and at most " +
          figure(kMaxFreqMhz) + " MHz";
    return false;
  }
  if (!(row.azimuthDeg >= 0.0 && row.azimuthDeg < kFullCircleDeg)) {
    why = "azimuth_deg " + figure(row.azimuthDeg) +
          ": an azimuth is from 0 to below 360 degrees clockwise from the main beam";
    return false;
  }
  if (!(row.elevationDeg >= 0.0 && row.elevationDeg <= kZenithDeg)) {
    why = "elevation_deg " + figure(row.elevationDeg) + ": an elevation is from 0 to 90 degrees";
    return false;
  }
  if (!(row.gainDbi >= kMinGainDbi && row.gainDbi <= kMaxGainDbi)) {
    why = "gain_dbi " + figure(row.gainDbi) + ": a gain is from " + figure(kMinGainDbi) + " to " +
          figure(kMaxGainDbi) + " dBi";
    return false;
  }
  return true;
}

// The distinct values of one column in ascending order, each with the first line it is on.
std::vector<std::pair<double, long>> distinctValues(const std::vector<Row>& rows,
                                                    double Row::*column) {
  std::map<double, long> first;
  for (const Row& r : rows) {
    const auto it = first.find(r.*column);
    if (it == first.end() || r.line < it->second) first[r.*column] = r.line;
  }
  return {first.begin(), first.end()};
}

bool onStep(double value, double step, int index) {
  return std::fabs(value - step * index) <= kStepToleranceDeg;
}

// The elevations must be 0, s, 2 s, ..., 90.
bool checkElevations(const std::vector<std::pair<double, long>>& e, AntennaPattern& p,
                     Refusal& refusal) {
  if (e.size() < 2 || e.front().first != 0.0 || e.back().first != kZenithDeg) {
    const long line = e.front().first != 0.0 ? e.front().second : e.back().second;
    refusal = {line, "the elevations run from " + figure(e.front().first) + " to " +
                         figure(e.back().first) +
                         " degrees; a pattern's elevations are equal steps from 0 to 90"};
    return false;
  }
  const double step = kZenithDeg / static_cast<double>(e.size() - 1);
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (!onStep(e[i].first, step, static_cast<int>(i))) {
      refusal = {e[i].second, "elevation_deg " + figure(e[i].first) +
                                  " breaks the equal steps from 0 to 90 degrees (the file's " +
                                  std::to_string(e.size()) + " elevations would be " +
                                  figure(step) + " degrees apart)"};
      return false;
    }
  }
  p.elevationCount = static_cast<int>(e.size());
  p.elevationStepDeg = step;
  return true;
}

// The azimuths must be 0 alone, or 0, s, ..., 360 - s, or 0, s, ..., 180.
bool checkAzimuths(const std::vector<std::pair<double, long>>& a, AntennaPattern& p,
                   Refusal& refusal) {
  if (a.front().first != 0.0) {
    refusal = {a.front().second, "azimuth_deg " + figure(a.front().first) +
                                     ": a pattern's azimuths begin at 0 (the main beam)"};
    return false;
  }
  p.azimuthCount = static_cast<int>(a.size());
  if (a.size() == 1) {
    p.azimuthStepDeg = kFullCircleDeg;
    p.mirrored = false;
    return true;
  }
  const double last = a.back().first;
  p.mirrored = std::fabs(last - kHalfCircleDeg) <= kStepToleranceDeg;
  p.azimuthStepDeg = p.mirrored ? kHalfCircleDeg / static_cast<double>(a.size() - 1)
                                : kFullCircleDeg / static_cast<double>(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!onStep(a[i].first, p.azimuthStepDeg, static_cast<int>(i))) {
      refusal = {a[i].second,
                 "azimuth_deg " + figure(a[i].first) +
                     " breaks the equal steps of the azimuths; a pattern's azimuths are 0 alone, "
                     "equal steps from 0 around the circle (0 to 360 minus the step) or equal "
                     "steps from 0 to 180 (an antenna symmetric about its beam)"};
      return false;
    }
  }
  return true;
}

}  // namespace

AntennaPatternReading readAntennaPatternText(std::string_view text) {
  if (text.size() > kMaxAntennaPatternChars)
    return refused(0, "the pattern has more than " + std::to_string(kMaxAntennaPatternChars) +
                          " characters (the most a pattern may have)");
  std::vector<Row> rows;
  bool formatSeen = false;
  bool columnsSeen = false;
  long line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view s = trimmed(raw);
    if (!formatSeen) {
      if (s == kFormatLine) {
        formatSeen = true;
        continue;
      }
      if (s.substr(0, kFormatPrefix.size()) == kFormatPrefix)
        return refused(line, shown(s) + ": this reader reads version 1 of the format, whose "
                                        "first line is '" + std::string(kFormatLine) + "'");
      return refused(line, shown(s) + ": a pattern's first line is '" + std::string(kFormatLine) +
                               "'");
    }
    if (s.empty() || s.front() == '#') continue;
    if (!columnsSeen) {
      if (s != kColumnLine)
        return refused(line, shown(s) + ": the line after the comments names the columns, '" +
                                 std::string(kColumnLine) + "'");
      columnsSeen = true;
      continue;
    }
    Row row{};
    std::string why;
    if (!parsedRow(s, line, row, why)) return refused(line, why);
    rows.push_back(row);
  }
  if (!formatSeen) return refused(0, "the pattern is empty; its first line is '" +
                                         std::string(kFormatLine) + "'");
  if (rows.empty()) return refused(line, "the pattern has no rows of gains");

  AntennaPatternReading r;
  AntennaPattern& p = r.pattern;
  const auto freqs = distinctValues(rows, &Row::freqMhz);
  if (freqs.size() > static_cast<std::size_t>(kMaxAntennaPatternFrequencies))
    return refused(freqs[static_cast<std::size_t>(kMaxAntennaPatternFrequencies)].second,
                   "freq_mhz " + figure(freqs[kMaxAntennaPatternFrequencies].first) +
                       ": a pattern has at most " + std::to_string(kMaxAntennaPatternFrequencies) +
                       " frequencies");
  Refusal refusal;
  if (!checkElevations(distinctValues(rows, &Row::elevationDeg), p, refusal) ||
      !checkAzimuths(distinctValues(rows, &Row::azimuthDeg), p, refusal))
    return refused(refusal.line, refusal.text);

  std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    return std::tie(x.freqMhz, x.azimuthDeg, x.elevationDeg, x.line) <
           std::tie(y.freqMhz, y.azimuthDeg, y.elevationDeg, y.line);
  });
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& a = rows[i - 1];
    const Row& b = rows[i];
    if (a.freqMhz == b.freqMhz && a.azimuthDeg == b.azimuthDeg && a.elevationDeg == b.elevationDeg)
      return refused(b.line, "frequency " + figure(b.freqMhz) + " MHz, azimuth " +
                                 figure(b.azimuthDeg) + ", elevation " + figure(b.elevationDeg) +
                                 " has a row already on line " + std::to_string(a.line) +
                                 "; each point has one row");
  }
  const std::size_t perFreq =
      static_cast<std::size_t>(p.azimuthCount) * static_cast<std::size_t>(p.elevationCount);
  std::size_t next = 0;
  for (const auto& [freq, firstLine] : freqs) {
    for (int a = 0; a < p.azimuthCount; ++a) {
      for (int e = 0; e < p.elevationCount; ++e) {
        const double az = a * p.azimuthStepDeg;
        const double el = e * p.elevationStepDeg;
        if (next < rows.size() && rows[next].freqMhz == freq &&
            std::fabs(rows[next].azimuthDeg - az) <= kStepToleranceDeg &&
            std::fabs(rows[next].elevationDeg - el) <= kStepToleranceDeg) {
          p.gainDbi.push_back(std::max(rows[next].gainDbi, kAntennaGainFloorDbi));
          ++next;
          continue;
        }
        return refused(firstLine, "frequency " + figure(freq) + " MHz (first on this line) has no "
                                  "row for azimuth " + figure(az) + ", elevation " + figure(el) +
                                  "; every frequency has a row for each of the file's " +
                                  std::to_string(perFreq) + " azimuth and elevation points");
      }
    }
    p.freqMhz.push_back(freq);
  }
  r.accepted = true;
  return r;
}

AntennaPatternReading readAntennaPatternFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused(0, "the pattern file cannot be opened");
  std::string text;
  constexpr std::size_t kChunk = 1 << 16;
  char buffer[kChunk];
  while (in.read(buffer, kChunk) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxAntennaPatternChars)
      return refused(0, "the pattern file has more than " +
                            std::to_string(kMaxAntennaPatternChars) +
                            " characters (the most a pattern may have)");
  }
  if (in.bad()) return refused(0, "the pattern file cannot be read to its end");
  return readAntennaPatternText(text);
}

}  // namespace ionhop
