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

// ---- antenna files of types 11, 13 and 14 ---------------------------------
//
// The parameter layout of the established predictors' antenna files: a
// title line, a line beginning with the number of parameters, one line per
// parameter (its value first, then a label), then the gains. Type 13: one
// frequency, 360 blocks of 10 lines (azimuths 0..359 off the beam; the
// first line the azimuth in columns 1-9 and the gains of elevations 0-9,
// eight lines of 10 gains, the last the gain at 90 degrees), each gain F7.3
// from column 10. Type 11: 91 gains (elevations 0..90), one table for every
// azimuth and frequency. Type 14: 30 blocks, one per frequency 1..30 MHz, in
// the layout of a type 13 block with the frequency and the efficiency in
// place of the azimuth. Gains may also be written apart by blanks.

constexpr int kTypeElevationOnly = 11;
constexpr int kTypeOneFrequency = 13;
constexpr int kTypeByFrequency = 14;
constexpr int kTypeFileElevations = 91;  // 0, 1, ..., 90 degrees
constexpr int kTypeFileAzimuths = 360;   // 0, 1, ..., 359 degrees off the beam
constexpr int kTypeFileFrequencies = 30; // 1, 2, ..., 30 MHz (type 14)
constexpr int kGainsPerLine = 10;
constexpr std::size_t kGainColumn = 9;   // gains begin at column 10 (0-based 9)
constexpr std::size_t kGainWidth = 7;    // F7.3
// Parameters: [1] gain added to every value, [2] the type, then type 13: [3]
// efficiency, [4] frequency; type 11: [3] efficiency; type 14: [3] frequency.
constexpr int kAddedGainParameter = 1;
constexpr int kTypeParameter = 2;
constexpr int kType13FrequencyParameter = 4;
// A type 11 table holds for every frequency; the one it is filed under.
constexpr double kAnyFrequencyMhz = 1.0;

// The file's lines, without their line ends.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

std::vector<std::string_view> blankSeparated(std::string_view s) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (true) {
    pos = s.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) return fields;
    const std::size_t end = std::min(s.find_first_of(" \t", pos), s.size());
    fields.push_back(s.substr(pos, end - pos));
    pos = end;
  }
}

// The first blank-separated field of a line as a whole number.
bool leadingWholeNumber(std::string_view line, long& value) {
  const auto fields = blankSeparated(line);
  if (fields.empty()) return false;
  const std::string_view f = fields.front();
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
  return ec == std::errc() && end == f.data() + f.size();
}

// A line holding `leading` numbers and then `gains` gains: apart by blanks,
// or the leading numbers in columns 1-9 and the gains F7.3 from column 10.
bool lineNumbers(std::string_view line, int leading, int gains, std::vector<double>& out) {
  out.clear();
  const auto fields = blankSeparated(line);
  if (fields.size() == static_cast<std::size_t>(leading + gains)) {
    for (const std::string_view f : fields) {
      double v = 0.0;
      if (!parsedNumber(f, v)) break;
      out.push_back(v);
    }
    if (out.size() == fields.size()) return true;
  }
  out.clear();
  const std::string_view head = line.substr(0, std::min(kGainColumn, line.size()));
  const auto headFields = blankSeparated(head);
  std::vector<std::string_view> leadFields = headFields;
  // I2,F6.2 run together ("10-12.34"): the frequency in columns 1-2, the efficiency in 3-8.
  constexpr std::size_t kFrequencyWidth = 2;
  if (leading == 2 && headFields.size() == 1 && head.size() > kFrequencyWidth)
    leadFields = {head.substr(0, kFrequencyWidth), head.substr(kFrequencyWidth)};
  if (leadFields.size() != static_cast<std::size_t>(leading)) return false;
  for (const std::string_view f : leadFields) {
    double v = 0.0;
    if (!parsedNumber(f, v)) return false;
    out.push_back(v);
  }
  for (int k = 0; k < gains; ++k) {
    const std::size_t at = kGainColumn + static_cast<std::size_t>(k) * kGainWidth;
    if (at >= line.size()) return false;
    double v = 0.0;
    if (!parsedNumber(line.substr(at, kGainWidth), v)) return false;
    out.push_back(v);
  }
  return trimmed(line.substr(std::min(line.size(), kGainColumn + gains * kGainWidth))).empty();
}

// Reads one block of 91 gains from lines[first] on: the first line has
// `leading` numbers before its gains (the azimuth; the frequency and the
// efficiency), which go to `lead`.
bool readGainBlock(const std::vector<std::string_view>& lines, std::size_t first, int leading,
                   const char* leadingText, std::vector<double>& lead, std::vector<double>& gains,
                   Refusal& refusal) {
  gains.clear();
  std::vector<double> numbers;
  for (int k = 0; gains.size() < static_cast<std::size_t>(kTypeFileElevations); ++k) {
    const std::size_t at = first + static_cast<std::size_t>(k);
    const long line = static_cast<long>(at) + 1;
    const int want = std::min(kGainsPerLine, kTypeFileElevations - static_cast<int>(gains.size()));
    const int before = k == 0 ? leading : 0;
    const int fromDeg = static_cast<int>(gains.size());
    const std::string expected =
        (before > 0 ? std::string(leadingText) + " and " : std::string()) +
        (want == 1 ? "the gain at 90 degrees"
                   : std::to_string(want) + " gains (elevations " + std::to_string(fromDeg) +
                         " to " + std::to_string(fromDeg + want - 1) + " degrees)");
    if (at >= lines.size()) {
      refusal = {line, "the file ends here; this line would hold " + expected};
      return false;
    }
    if (!lineNumbers(lines[at], before, want, numbers)) {
      refusal = {line, shown(trimmed(lines[at])) + ": this line holds " + expected +
                           ", numbers apart by blanks or F7.3 from column 10"};
      return false;
    }
    if (k == 0) lead.assign(numbers.begin(), numbers.begin() + before);
    for (std::size_t i = static_cast<std::size_t>(before); i < numbers.size(); ++i) {
      if (!(numbers[i] >= kMinGainDbi && numbers[i] <= kMaxGainDbi)) {
        refusal = {line, "gain " + figure(numbers[i]) + ": a gain is from " + figure(kMinGainDbi) +
                             " to " + figure(kMaxGainDbi) + " dBi"};
        return false;
      }
      gains.push_back(numbers[i]);
    }
  }
  return true;
}

// The lines a type needs after its parameters, for the size check and the
// message: blocks x lines per block.
int linesPerBlock() { return (kTypeFileElevations + kGainsPerLine - 1) / kGainsPerLine; }

AntennaPatternReading readAntennaTypeFile(const std::vector<std::string_view>& lines) {
  long parameterCount = 0;
  if (lines.size() < 2 || !leadingWholeNumber(lines[1], parameterCount) || parameterCount < 2 ||
      parameterCount > 99)
    return refused(2, (lines.size() < 2 ? std::string("''") : shown(trimmed(lines[1]))) +
                          ": an antenna file's second line begins with its number of "
                          "parameters (2 to 99)");
  std::vector<double> parameters;
  for (long k = 0; k < parameterCount; ++k) {
    const std::size_t at = 2 + static_cast<std::size_t>(k);
    const long line = static_cast<long>(at) + 1;
    const auto fields = at < lines.size() ? blankSeparated(lines[at]) : std::vector<std::string_view>{};
    double v = 0.0;
    if (fields.empty() || !parsedNumber(fields.front(), v))
      return refused(line, (at < lines.size() ? shown(trimmed(lines[at])) : std::string("''")) +
                               ": parameter " + std::to_string(k + 1) + " of " +
                               std::to_string(parameterCount) +
                               " is a number at the start of the line (then its label)");
    parameters.push_back(v);
  }
  const double type = parameters[kTypeParameter - 1];
  const long typeLine = 2 + kTypeParameter;
  const bool known = type == kTypeElevationOnly || type == kTypeOneFrequency || type == kTypeByFrequency;
  if (!known)
    return refused(typeLine, "antenna type " + figure(type) +
                                 ": this reader reads antenna files of type 11 (gain by "
                                 "elevation), 13 (by azimuth and elevation at one frequency) and "
                                 "14 (by elevation at 1 to 30 MHz), and the ionhop-antenna table");
  const long needed = type == kTypeElevationOnly ? 3 : type == kTypeOneFrequency ? 4 : 3;
  if (parameterCount < needed)
    return refused(2, "antenna type " + figure(type) + " has " + std::to_string(needed) +
                          " parameters; the second line says " + std::to_string(parameterCount));
  const double addedDb = parameters[kAddedGainParameter - 1];
  if (!(std::fabs(addedDb) <= kMaxGainDbi))
    return refused(2 + kAddedGainParameter, "added gain " + figure(addedDb) +
                                                " dB: the gain added to every value is from -" +
                                                figure(kMaxGainDbi) + " to " + figure(kMaxGainDbi));

  AntennaPatternReading r;
  AntennaPattern& p = r.pattern;
  p.elevationCount = kTypeFileElevations;
  p.elevationStepDeg = kZenithDeg / (kTypeFileElevations - 1);
  std::size_t next = 2 + static_cast<std::size_t>(parameterCount);
  std::vector<double> lead, gains;
  Refusal refusal;
  const auto addGains = [&] {
    for (const double g : gains) p.gainDbi.push_back(std::max(g + addedDb, kAntennaGainFloorDbi));
  };
  if (type == kTypeElevationOnly) {
    // 91 gains in free format, any number to a line.
    std::vector<double> values;
    for (; next < lines.size() && values.size() < static_cast<std::size_t>(kTypeFileElevations); ++next) {
      for (const std::string_view f : blankSeparated(lines[next])) {
        double v = 0.0;
        if (!parsedNumber(f, v) || !(v >= kMinGainDbi && v <= kMaxGainDbi))
          return refused(static_cast<long>(next) + 1,
                         "gain " + shown(f) + ": a gain is a number from " + figure(kMinGainDbi) +
                             " to " + figure(kMaxGainDbi) + " dBi");
        values.push_back(v);
      }
    }
    if (values.size() != static_cast<std::size_t>(kTypeFileElevations))
      return refused(static_cast<long>(next), "a type 11 file has 91 gains (elevations 0 to 90 "
                                              "degrees) after its parameters; this one has " +
                                                  std::to_string(values.size()));
    gains = values;
    p.freqMhz = {kAnyFrequencyMhz};
    addGains();
  } else if (type == kTypeOneFrequency) {
    const double freq = parameters[kType13FrequencyParameter - 1];
    if (!(freq > 0.0 && freq <= kMaxFreqMhz))
      return refused(2 + kType13FrequencyParameter,
                     "frequency " + figure(freq) + " MHz: a frequency is above 0 and at most " +
                         figure(kMaxFreqMhz) + " MHz");
    p.freqMhz = {freq};
    p.azimuthCount = kTypeFileAzimuths;
    p.azimuthStepDeg = kFullCircleDeg / kTypeFileAzimuths;
    for (int az = 0; az < kTypeFileAzimuths; ++az, next += static_cast<std::size_t>(linesPerBlock())) {
      if (!readGainBlock(lines, next, 1, "the azimuth", lead, gains, refusal))
        return refused(refusal.line, refusal.text);
      if (lead[0] != az)
        return refused(static_cast<long>(next) + 1,
                       "azimuth " + figure(lead[0]) + ": block " + std::to_string(az + 1) +
                           " of 360 is azimuth " + std::to_string(az) + " (0 to 359 in order)");
      addGains();
    }
  } else {
    for (int f = 1; f <= kTypeFileFrequencies; ++f, next += static_cast<std::size_t>(linesPerBlock())) {
      if (!readGainBlock(lines, next, 2, "the frequency and the efficiency", lead, gains, refusal))
        return refused(refusal.line, refusal.text);
      if (lead[0] != f)
        return refused(static_cast<long>(next) + 1,
                       "frequency " + figure(lead[0]) + ": block " + std::to_string(f) +
                           " of 30 is " + std::to_string(f) + " MHz (1 to 30 in order)");
      p.freqMhz.push_back(f);
      addGains();
    }
  }
  for (; next < lines.size(); ++next) {
    if (!trimmed(lines[next]).empty())
      return refused(static_cast<long>(next) + 1,
                     shown(trimmed(lines[next])) + ": the antenna file's gains ended on the line "
                                                   "before; nothing follows them");
  }
  r.accepted = true;
  return r;
}

// Whether a text is in the parameter layout: a first line that is no
// comment, and a second that begins with a whole number.
bool isAntennaTypeFile(std::string_view text) {
  const auto lines = linesOf(text.substr(0, std::min<std::size_t>(text.size(), 4096)));
  long count = 0;
  return lines.size() >= 2 && trimmed(lines[0]).substr(0, 1) != "#" &&
         leadingWholeNumber(lines[1], count);
}

}  // namespace

AntennaPatternReading readAntennaPatternText(std::string_view text) {
  if (text.size() > kMaxAntennaPatternChars)
    return refused(0, "the pattern has more than " + std::to_string(kMaxAntennaPatternChars) +
                          " characters (the most a pattern may have)");
  if (isAntennaTypeFile(text)) return readAntennaTypeFile(linesOf(text));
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
                               "' (or it is an antenna file of type 11, 13 or 14, whose "
                               "second line begins with its number of parameters)");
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
