#include "output/CircuitReport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "ionhop/Circuit.h"
#include "output/SUnit.h"
#include "state/Constants.h"
#include "state/RoundToInt.h"

namespace ionhop {
namespace {

const char* const kBannerLines =
    "Ionhop v0.3 - HF sky-wave propagation prediction\n"
    "based on original program from\n"
    "an empirical monthly-median MUF, FOT, LUF and field-strength model\n";

const char* const sectionTitles[2] = {"HF-Field Strength", "Modes and Elevation Angles"};

// Four characters per month, January first.
constexpr const char* monthNames = "JAN.FEB.MAR.APR.MAY JUNEJULYAUG.SEP.OCT.NOV.DEC.";
constexpr int kMonthNameChars = 4;

constexpr double kKmPerMile = 1.609;

// The circuit line pads the transmitter's name to 24 columns and the
// receiver's to 22; a longer name is printed in full and pushes the rest of
// the line to the right. "In full" is the name field's length: a longer text
// set through the API is cut to kNameFieldChars bytes.

// Hop counts up to this print in two columns after a blank; from it up to
// 999 in the three columns of both.
constexpr int kThreeDigitHops = 100;

// A name as the report prints it: every control character but the tab
// (form feed, escape, ...) as a blank, and at most maxBytes bytes, cut
// before a UTF-8 continuation byte so that no character is split.
std::string reportName(const std::string& name, std::size_t maxBytes) {
  std::size_t n = name.size();
  if (n > maxBytes) {
    n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::string text = name.substr(0, n);
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && ch != '\t') || byte == 0x7F) ch = ' ';
  }
  return text;
}

void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendf(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(n));
    return;
  }
  // Long names push the line past the buffer: format again at full size.
  std::string wide(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(wide.data(), wide.size(), format, args);
  va_end(args);
  out.append(wide.data(), static_cast<std::size_t>(n));
}

std::string monthText(int month) {
  if (month < 1 || month > 12) return "    ";
  return std::string(monthNames + kMonthNameChars * (month - 1), kMonthNameChars);
}

void writeHeader(const Circuit& c, const PathResult& path, int section, std::string& out) {
  appendf(out, "\n                    %s estimated by Ionhop\n\n", sectionTitles[section]);
  appendf(out, "Circuit : %-24s - %-22s Date    : %s %d\n",
          reportName(c.txName, kNameFieldChars).c_str(),
          reportName(c.rxName, kNameFieldChars).c_str(), monthText(c.month).c_str(), c.year);
  appendf(out, "Location:  %5.2f", std::fabs(c.lat1));
  out += (c.lat1 >= 0.0) ? "N   " : "S   ";
  appendf(out, "%6.2f", std::fabs(c.long1));
  out += (c.long1 >= 0.0) ? "E   " : "W   ";
  appendf(out, "        %5.2f", std::fabs(c.lat2));
  out += (c.lat2 >= 0.0) ? "N   " : "S   ";
  appendf(out, "%6.2f", std::fabs(c.long2));
  out += (c.long2 >= 0.0) ? "E" : "W";
  appendf(out, "      SSN/Flux: %3.0f/%3.0f\n", c.sunspotNumber, c.solarFlux);
  appendf(out, "Azimuth : %5.1f Deg.                 %5.1f Deg.", path.azimuth1Deg,
          path.azimuth2Deg);
  appendf(out, "             Power   :%6.0f W\n", c.powerKw * kWattsPerKw);
  appendf(out, "Distance: %5.0f km - %5.0f miles                     ", path.distanceKm,
          path.distanceKm / kKmPerMile);
  appendf(out, "       TX-Gain : %5.1f dBi\n", c.gainDbi);
  appendf(out, "Min-Ang.:  %4.1f Deg.                         ", c.minAngleDeg);
  appendf(out, "               Path    : %s\n",
          (path.kind == PathKind::kShort) ? "Short" : "Long");
  if (section == 0) {
    if (reportsDecibels(c))
      appendf(out, "\n           Field Strength in dB above 1 uV/m for %d", c.percentOfTime);
    else
      appendf(out, "\n                 Field Strength in S-Units for %d", c.percentOfTime);
    out += " percent of Time\n\n";
    out += "UTC LUF  MUF--Sig  FOT  ";
  } else {
    out += "\n                      Modes and Elevation Angles\n\n";
    out += "UTC LUF  MUF--MODE  FOT  ";
  }
  for (const double mhz : userFrequenciesMhz(c)) appendf(out, "%5.1f ", mhz);
  out += "\n\n";
}

std::string cellText(const Circuit& c, int section, const FrequencyResult& r) {
  return (section == 0) ? signalCellText(c, r.fieldStrengthDb) : modeCellText(r);
}

void writeRow(const Circuit& c, int section, const HourResult& hour, std::string& out) {
  appendf(out, "%2d %4.1f %4.1f", hour.utcHour, hour.lufMhz, hour.mufMhz);
  out += cellText(c, section, hour.atMuf);
  appendf(out, " %4.1f ", hour.fotMhz);
  for (const FrequencyResult& r : hour.frequencies)
    appendf(out, "%6s", cellText(c, section, r).c_str());
  out += "\n";
}

}  // namespace

std::string signalCellText(const Circuit& circuit, std::int16_t fieldDb) {
  if (fieldDb < kNoSignalBelowDb) return "  ...";
  std::string text;
  if (reportsDecibels(circuit)) {
    appendf(text, "%5d", fieldDb);
  } else {
    text = "   ";
    text += sUnitChar(fieldDb);
    text += ' ';
  }
  return text;
}

std::string modeCellText(const FrequencyResult& result) {
  if (result.layer == Layer::kNone) return "  ....";
  int elevationDeg = roundToInt(result.elevationDeg);
  if (elevationDeg < 0) elevationDeg = 0;
  std::string text;
  appendf(text, result.hopCount < kThreeDigitHops ? " %2d%c%02d" : "%3d%c%02d", result.hopCount,
          static_cast<char>(result.layer), elevationDeg);
  return text;
}

std::string reportBanner() { return kBannerLines; }

std::string reportSections(const Prediction& prediction) {
  const Circuit& c = prediction.circuit;
  std::string out;
  for (const PathResult& path : prediction.paths) {
    for (int section = 0; section <= 1; ++section) {
      writeHeader(c, path, section, out);
      for (const HourResult& hour : path.hours) writeRow(c, section, hour, out);
      out += "\n";
      if (section == 0 || path.kind == PathKind::kShort) out += "\f";
    }
  }
  return out;
}

std::string formatReport(const Prediction& prediction) {
  return reportBanner() + reportSections(prediction);
}

}  // namespace ionhop
