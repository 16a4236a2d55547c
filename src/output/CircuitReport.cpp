#include "output/CircuitReport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "geometry/ElevationAngle.h"
#include "output/SUnit.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

const char* const sectionTitles[2] = {"HF-Field Strength", "Modes and Elevation Angles"};

// Four characters per month, January first.
constexpr const char* monthNames = "JAN.FEB.MAR.APR.MAY JUNEJULYAUG.SEP.OCT.NOV.DEC.";
constexpr int kMonthNameChars = 4;

// The F-layer reflection height from M(3000)F2: 1490 / M(3000)F2 - 176 km.
constexpr double kFHeightNumeratorKm = 1490.0;
constexpr double kFHeightOffsetKm = 176.0;

// A frequency above MUF^2 x 1.04 / FOT shows no mode.
constexpr double kModeLimitFactor = 1.04;

// Field strengths below this many dB show no signal.
constexpr std::int16_t kNoSignalDb = -40;

constexpr double kKmPerMile = 1.609;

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

void writeHeader(const PassState& s, int section, std::string& out) {
  const Circuit& c = s.circuit;
  const PathGeometry& g = s.path;
  appendf(out, "\n                    %s estimated by Ionhop\n\n", sectionTitles[section]);
  appendf(out, "Circuit : %-24s - %-22s Date    : %s %d\n", c.txName.c_str(), c.rxName.c_str(),
          monthText(c.month).c_str(), c.year);
  appendf(out, "Location:  %5.2f", std::fabs(c.lat1));
  out += (c.lat1 >= 0.0) ? "N   " : "S   ";
  appendf(out, "%6.2f", std::fabs(c.long1));
  out += (c.long1 >= 0.0) ? "E   " : "W   ";
  appendf(out, "        %5.2f", std::fabs(c.lat2));
  out += (c.lat2 >= 0.0) ? "N   " : "S   ";
  appendf(out, "%6.2f", std::fabs(c.long2));
  out += (c.long2 >= 0.0) ? "E" : "W";
  appendf(out, "      SSN/Flux: %3.0f/%3.0f\n", c.sunspotNumber, c.solarFlux);
  appendf(out, "Azimuth : %5.1f Deg.                 %5.1f Deg.", g.azimuth1Deg, g.azimuth2Deg);
  appendf(out, "             Power   :%6.0f W\n", c.powerKw * kWattsPerKw);
  appendf(out, "Distance: %5.0f km - %5.0f miles                     ", g.pathLengthKm,
          g.pathLengthKm / kKmPerMile);
  appendf(out, "       TX-Gain : %5.1f dBi\n", c.gainDbi);
  appendf(out, "Min-Ang.:  %4.1f Deg.                         ", c.minAngleDeg);
  appendf(out, "               Path    : %s\n", (s.pathSelector == 'S') ? "Short" : "Long");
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
  for (int k = 2; k <= c.freqCount; ++k) appendf(out, "%5.1f ", c.freqMhz[k]);
  out += "\n\n";
}

std::string signalCell(const PassState& s, std::int16_t v) {
  if (v < kNoSignalDb) return "  ...";
  std::string text;
  if (reportsDecibels(s.circuit)) {
    appendf(text, "%5d", v);
  } else {
    text = "   ";
    text += sUnitChar(v);
    text += ' ';
  }
  return text;
}

std::string modeCell(const PassState& s, int k, int h, std::int16_t v) {
  const PathGeometry& g = s.path;
  const HourTables& t = s.hours;
  const double freqMhz = s.circuit.freqMhz[k];
  const double limitMhz = t.mufMhz(h) * t.mufMhz(h) * kModeLimitFactor / t.fotMhz(h);
  if (freqMhz > limitMhz || v < kNoSignalDb) return "  ....";

  const bool fMode = freqMhz > t.eMufMhz[h];
  const double heightKm =
      fMode ? kFHeightNumeratorKm / t.m3000F2[h] - kFHeightOffsetKm : kEReflectionHeightKm;
  const double hopKm = fMode ? g.fHopKm : g.eHopKm;
  const int hopCount = fMode ? g.fHopCount : g.eHopCount;
  int elevationDeg = elevationAngle(heightKm, hopKm).elevationDegRounded;
  if (elevationDeg < 0) elevationDeg = 0;
  std::string text;
  appendf(text, " %2d%c%02d", hopCount, fMode ? 'F' : 'E', elevationDeg);
  return text;
}

void writeRow(PassState& s, int section, int h, std::string& out) {
  Circuit& c = s.circuit;
  const HourTables& t = s.hours;
  appendf(out, "%2d %4.1f %4.1f", h, t.lufMhz[h], t.mufMhz(h));
  c.freqMhz[1] = t.mufMhz(h);
  out += formatReportCell(s, section, 1, h);
  appendf(out, " %4.1f ", t.fotMhz(h));
  for (int k = 2; k <= c.freqCount; ++k)
    appendf(out, "%6s", formatReportCell(s, section, k, h).c_str());
  out += "\n";
}

}  // namespace

std::string formatReportCell(const PassState& s, int section, int k, int h) {
  const std::int16_t v = s.hours.fieldStrengthDb[k][h];
  return (section == 0) ? signalCell(s, v) : modeCell(s, k, h, v);
}

void writeCircuitReport(PassState& s, std::string& out) {
  for (int section = 0; section <= 1; ++section) {
    writeHeader(s, section, out);
    for (int h = 1; h <= kHours; ++h) writeRow(s, section, h, out);
    out += "\n";
    if (section == 0 || s.pathSelector == 'S') out += "\f";
  }
}

}  // namespace ionhop
