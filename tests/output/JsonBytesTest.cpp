// The JSON documents written member by member are, byte for byte, those the
// tree of the JSON library's values gave (TreeJsonDocuments.h): for circuits
// of every kind of key (antennas and patterns, reception on and off, the
// methods, map and normal, empty and no user frequencies, names that are not
// UTF-8), and for figures whose text takes every form (exponents, minus zero,
// the smallest doubles, what is not finite).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ionhop/AntennaPattern.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coverage.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "output/TreeJsonDocuments.h"
#include "support/CoefficientFileWriter.h"

namespace ionhop {
namespace {

// The first byte at which two documents differ, with some text around it.
std::string firstDifference(const std::string& written, const std::string& expected) {
  std::size_t i = 0;
  while (i < written.size() && i < expected.size() && written[i] == expected[i]) ++i;
  const std::size_t from = i < 60 ? 0 : i - 60;
  return "first difference at byte " + std::to_string(i) + " of " +
         std::to_string(expected.size()) + "\n written: " + written.substr(from, 120) +
         "\nexpected: " + expected.substr(from, 120);
}

// A pattern at every azimuth, two frequencies, elevations every 45 degrees.
AntennaPattern smallPattern() {
  std::string text = "# ionhop-antenna 1\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\n";
  for (const char* f : {"7", "14"})
    for (const char* row : {",0,0,-20.5\n", ",0,45,6.25\n", ",0,90,-3\n"})
      text += std::string(f) + row;
  const AntennaPatternReading reading = readAntennaPatternText(text);
  EXPECT_TRUE(reading.accepted) << reading.problem;
  return reading.pattern;
}

const std::string kLondonCairo =
    "[Month] 12\n[Year] 2025\n[SSN] -150\n[TXName] London\n[Lat1] 51.50\n[Long1] -0.12\n"
    "[RXName] Cairo\n[Lat2] 30.04\n[Long2] 31.24\n[Power] 500\n[Gain] 6\n[Percent] 90\n"
    "[MinAngle] 3\n[S-Signal] No\n[Freq01] 5.0\n[Freq02] 7.1\n[Freq03] 10.1\n[Freq04] 14.2\n"
    "[Freq05] 18.1\n[Freq06] 21.3\n";
const std::string kTokyoSydney =
    "[Month] 3\n[Year] 2026\n[SSN] 40\n[TXName] Tokyo\n[Lat1] 35.68\n[Long1] 139.69\n"
    "[RXName] Sydney\n[Lat2] 33.87S\n[Long2] 151.21E\n[Power] 100\n[Percent] 50\n"
    "[Freq01] 9.5\n[Freq02] 15.1\n";

struct Case {
  const char* what;
  std::string circuitText;
  bool reception = true;
  bool patternAtSite2 = false;
};

const Case kCases[] = {
    {"six frequencies in dB, reception", kLondonCairo},
    {"six frequencies in dB, no reception", kLondonCairo, false},
    {"S-units, a frequency slot left empty, reception", kTokyoSydney + "[Freq03] 0\n[Freq04] 21.6\n"},
    {"no user frequency", "[Month] 7\n[SSN] 0\n[Power] 10\n[Lat1] 10\n[Long1] 20\n[Lat2] -60\n[Long2] -100\n"},
    {"near-antipodal, 10 % of the time", "[Month] 1\n[SSN] 200\n[TXName] Madrid\n[Lat1] 40.4\n"
                                        "[Long1] -3.7\n[RXName] Wellington\n[Lat2] -41.3\n"
                                        "[Long2] 174.8\n[Power] 1000\n[Percent] 10\n[Freq01] 11.8\n"},
    {"a dipole beamed east and a vertical on good ground, an empty slot",
     kLondonCairo + "[TXAntenna] dipole\n[TXHeight] 12\n[TXBeam] 90\n[RXAntenna] vertical\n"
                    "[Ground] good\n[Freq03] 0\n"},
    {"a Yagi and an inverted V, no reception",
     kTokyoSydney + "[TXAntenna] yagi3\n[TXHeight] 20\n[RXAntenna] inverted-v\n[RXBeam] 200\n",
     false},
    {"a pattern at site 2", kTokyoSydney, true, true},
    {"ccir method", kLondonCairo + "[Method] ccir\n"},
    {"ccir-p533 method, S-units", kTokyoSydney + "[Method] ccir-p533\n"},
    {"a noise level, a mode preset, a required reliability and an added gain",
     kLondonCairo + "[Noise] -150\n[Mode] FT8\n[RequiredReliability] 50\n[RXGain] 6.5\n"},
    {"a noise environment and a bandwidth", kTokyoSydney + "[Noise] quiet-rural\n[Bandwidth] 3000\n"
                                                           "[RequiredSNR] 20\n"},
    {"names that are not UTF-8 and names to escape",
     "[Month] 5\n[SSN] 60\n[Power] 250\n[TXName] Troms\xf8 \"N\"\\\n[Lat1] 69.65\n[Long1] 18.96\n"
     "[RXName] \xe2\x82z\xc3\xb8\t\x01\xff\n[Lat2] 59.9\n[Long2] 10.75\n[Freq01] 7.0\n"},
    {"a map circuit", kTokyoSydney + "[Output] Map\n[Nb-Lat] 3\n[Nb-Long] 4\n"},
    {"a map circuit with antennas", kLondonCairo + "[Output] Map\n[Nb-Lat] 2\n[Nb-Long] 3\n"
                                                   "[TXAntenna] dipole\n[Method] ccir\n"},
};

RunSources sourcesOf(const CircuitReading& reading, const std::string& fileName) {
  RunSources s;
  s.input = reading.input;
  s.coefficients.file = fileName;
  s.coefficients.sha256 = std::string(64, 'e');
  return s;
}

TEST(JsonBytes, PredictionDocumentsOfATableOfCircuits) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CircuitReading reading = readCircuitText(c.circuitText);
    ASSERT_TRUE(reading.accepted()) << reading.problem;
    Circuit circuit = reading.circuit;
    circuit.reception.enabled = c.reception;
    if (c.patternAtSite2) {
      circuit.rxAntenna.type = AntennaType::kPattern;
      circuit.rxAntenna.pattern = std::make_shared<const AntennaPattern>(smallPattern());
    }
    const Prediction p = predict(circuit, test::fixtureTables());
    // A file name that is not UTF-8 either, for the one case with such names.
    const RunSources sources = sourcesOf(reading, circuit.txName + "/zormuf2.dat");
    const std::string expected = test::treeFormatJson(p, sources);
    const std::string written = formatJson(p, sources);
    EXPECT_TRUE(written == expected) << firstDifference(written, expected);
  }
}

TEST(JsonBytes, CoverageDocumentsOfTheMapCircuits) {
  int maps = 0;
  for (const Case& c : kCases) {
    const CircuitReading reading = readCircuitText(c.circuitText);
    ASSERT_TRUE(reading.accepted()) << reading.problem;
    if (!isMapMode(reading.circuit)) continue;
    SCOPED_TRACE(c.what);
    ++maps;
    const Circuit& circuit = reading.circuit;
    const CoverageGrid grid = coverageGridOf(circuit);
    const RunSources sources = sourcesOf(reading, "zormuf2.dat");
    CoverageJsonWriter writer(circuit, grid, sources);
    std::string written = writer.begin();
    std::vector<CoveragePoint> points;
    CoverageOptions options;
    options.threads = 1;
    sweepCoverage(circuit, test::fixtureTables(), grid, options, [&](const CoverageBlock& block) {
      written += writer.block(block);
      points.insert(points.end(), block.points.begin(), block.points.end());
      return true;
    });
    written += writer.end();
    ASSERT_EQ(static_cast<std::int64_t>(points.size()), grid.pointCount());
    const std::string expected = test::treeCoverageJson(circuit, grid, sources, points);
    EXPECT_TRUE(written == expected) << firstDifference(written, expected);
  }
  EXPECT_EQ(maps, 2);
}

// Figures whose text takes each of the forms the JSON library writes, put in
// the places of a real prediction: fixed with ".0", fixed with digits,
// "0.000ddd", exponents of one to three digits either way, minus zero, the
// largest and smallest doubles, and what is not finite (null).
TEST(JsonBytes, EveryFormOfAFigure) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  const double figures[] = {0.0,       -0.0,          1.0,         123456789012345.0,
                            1e15,      1e16,          1e17,        0.30000000000000004,
                            0.001,     0.0001,        0.00001,     -2.5e-7,
                            1e-300,    5e-324,        1.7976931348623157e308,
                            1e21,      123456.789e3,  -kInfinity,  kInfinity,
                            std::nan(""), 2.2250738585072014e-308, 9.5367431640625e-7};
  const CircuitReading reading = readCircuitText(kLondonCairo);
  ASSERT_TRUE(reading.accepted()) << reading.problem;
  Prediction p = predict(reading.circuit, test::fixtureTables());
  std::size_t i = 0;
  auto next = [&] { return figures[i++ % std::size(figures)]; };
  for (PathResult& path : p.paths) {
    path.distanceKm = next();
    for (HourResult& h : path.hours) {
      h.mufMhz = next();
      h.m3000F2 = next();
      h.atMuf.elevationDeg = next();
      h.reception.bestFreqMhz = next();
      for (FrequencyResult& r : h.frequencies) {
        r.freqMhz = next();
        r.reception.galacticNoiseDbwHz = next();
        r.reception.snrDbHz = next();
      }
    }
  }
  const RunSources sources = sourcesOf(reading, "zormuf2.dat");
  const std::string expected = test::treeFormatJson(p, sources);
  const std::string written = formatJson(p, sources);
  EXPECT_TRUE(written == expected) << firstDifference(written, expected);
}

}  // namespace
}  // namespace ionhop
