// The JSON documents and the CSV table of hand-made results: shape, modes,
// figures that read back as the same doubles, the layout of the coverage points.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ionhop/Format.h"

namespace ionhop {
namespace {

using nlohmann::json;

constexpr double kOddGain = 0.1 + 0.7;  // 0.7999999999999999

FrequencyResult signal(double freqMhz, int db, Layer layer, int hops, double elevationDeg) {
  FrequencyResult r;
  r.freqMhz = freqMhz;
  r.fieldStrengthDb = static_cast<std::int16_t>(db);
  r.layer = layer;
  r.hopCount = hops;
  r.elevationDeg = elevationDeg;
  r.txGainDbi = 2.5;
  r.rxGainDbi = -kOddGain;
  return r;
}

// Figures whose shortest decimal text is long: they must read back bit for bit.
constexpr double kOddMuf = 0.1 + 0.2;  // 0.30000000000000004
constexpr double kTinyLuf = 1e-300;
constexpr double kElevation = -0.21814100204441642;

Prediction handPrediction() {
  Prediction p;
  p.circuit.txName = "Tx \"one\"";
  p.circuit.rxName = "Rx\\two";
  p.circuit.month = 7;
  p.circuit.freqCount = 3;
  p.circuit.freqMhz[2] = 7.1;
  p.circuit.freqMhz[3] = 14.2;
  p.circuit.powerKw = 0.1;
  for (std::size_t i = 0; i < 2; ++i) {
    p.paths[i].kind = i == 0 ? PathKind::kShort : PathKind::kLong;
    p.paths[i].distanceKm = 1234.5 + static_cast<double>(i);
    for (int h = 1; h <= 24; ++h) {
      HourResult& hour = p.paths[i].hours[static_cast<std::size_t>(h - 1)];
      hour.utcHour = h;
      hour.mufMhz = kOddMuf + h;
      hour.fotMhz = 8.0;
      hour.lufMhz = kTinyLuf;
      hour.atMuf = signal(hour.mufMhz, 12, Layer::kF, 1, 6.82);
      hour.frequencies = {signal(7.1, 20, Layer::kE, 12, kElevation),
                          signal(14.2, -41, Layer::kNone, 0, 0.0)};
    }
  }
  return p;
}

RunSources handSources() {
  RunSources s;
  s.input.txName = "Tx \"one\"";
  s.input.powerW = 100.0;
  s.input.ssnOrMinusFlux = -150.0;
  s.coefficients.file = "data/zormuf2.dat";
  s.coefficients.sha256 = std::string(64, 'a');
  return s;
}

TEST(FormatJson, ShapeModesAndExactFigures) {
  const json doc = json::parse(formatJson(handPrediction(), handSources()));
  EXPECT_EQ(doc["format"], "ionhop-prediction-1");
  EXPECT_EQ(doc["circuit"]["txName"], "Tx \"one\"");
  EXPECT_EQ(doc["circuit"]["rxName"], "Rx\\two");
  EXPECT_EQ(doc["circuit"]["powerW"], 100.0);
  EXPECT_EQ(doc["circuit"]["frequenciesMhz"], json::array({7.1, 14.2}));
  EXPECT_EQ(doc["circuit"]["asRead"]["ssnOrMinusFlux"], -150.0);
  EXPECT_EQ(doc["circuit"]["asRead"]["frequenciesMhz"].size(), 11u);
  EXPECT_EQ(doc["coefficients"]["file"], "data/zormuf2.dat");
  EXPECT_EQ(doc["coefficients"]["sha256"], std::string(64, 'a'));
  ASSERT_EQ(doc["paths"].size(), 2u);
  EXPECT_EQ(doc["paths"][0]["path"], "short");
  EXPECT_EQ(doc["paths"][1]["path"], "long");
  EXPECT_EQ(doc["paths"][1]["distanceKm"], 1235.5);
  const json& hour = doc["paths"][0]["hours"][4];
  ASSERT_EQ(doc["paths"][0]["hours"].size(), 24u);
  EXPECT_EQ(hour["utcHour"], 5);
  EXPECT_EQ(hour["mufMhz"].get<double>(), kOddMuf + 5);
  EXPECT_EQ(hour["lufMhz"].get<double>(), kTinyLuf);
  EXPECT_EQ(hour["atMuf"], json::parse(R"({"fieldStrengthDb":12,"mode":"1F","elevationDeg":6.82})"));
  ASSERT_EQ(hour["frequencies"].size(), 2u);
  EXPECT_EQ(hour["frequencies"][0]["mode"], "12E");
  EXPECT_EQ(hour["frequencies"][0]["elevationDeg"].get<double>(), kElevation);
  EXPECT_EQ(hour["frequencies"][1],
            json::parse(R"({"freqMhz":14.2,"fieldStrengthDb":-41,"mode":null,"elevationDeg":null})"));
  // No antenna but the isotropes: nothing about antennas in the document.
  EXPECT_FALSE(doc["circuit"].contains("txAntenna"));
  EXPECT_FALSE(doc["paths"][0].contains("antennaCuts"));
}

// With an antenna at either end: both antennas in the circuit, the gains of
// each mode, and each typed antenna's elevation cuts toward the other site.
TEST(FormatJson, AntennasTheirGainsAndCuts) {
  Prediction p = handPrediction();
  p.circuit.rxAntenna.type = AntennaType::kDipole;
  p.circuit.rxAntenna.heightM = 15.0;
  p.circuit.rxBeamDeg = 30.0;
  p.paths[0].azimuth2Deg = 75.0;
  const json doc = json::parse(formatJson(p, handSources()));
  EXPECT_EQ(doc["circuit"]["txAntenna"],
            json::parse(R"({"type":"isotropic","heightM":null,"ground":null,"beamDeg":null})"));
  EXPECT_EQ(doc["circuit"]["rxAntenna"],
            json::parse(R"({"type":"dipole","heightM":15.0,"ground":"average","beamDeg":30.0})"));
  const json& hour = doc["paths"][0]["hours"][4];
  EXPECT_EQ(hour["atMuf"]["txGainDbi"], 2.5);
  EXPECT_EQ(hour["atMuf"]["rxGainDbi"].get<double>(), -kOddGain);
  EXPECT_TRUE(hour["frequencies"][1]["txGainDbi"].is_null());  // no mode
  const json& cuts = doc["paths"][0]["antennaCuts"];
  EXPECT_TRUE(cuts["tx"].is_null());
  EXPECT_EQ(cuts["rx"]["offBeamDeg"], 45.0);
  ASSERT_EQ(cuts["rx"]["gainsDbi"].size(), 2u);
  ASSERT_EQ(cuts["rx"]["gainsDbi"][1].size(), 91u);
  // At 14.2 MHz, 20 degrees, 45 degrees off broadside, to 0.01 dB.
  EXPECT_NEAR(cuts["rx"]["gainsDbi"][1][20].get<double>(),
              antennaGainDbi(p.circuit.rxAntenna, 20.0, 45.0, 14.2), 0.005);
  EXPECT_EQ(cuts["rx"]["gainsDbi"][1][0], -30.0);
}

// The coverage document: the opening, the blocks and the closing text make
// one document whatever the blocks; each point's arrays indexed by path and
// hour (and frequency for the field strengths).
TEST(CoverageJsonWriter, StreamedBlocksMakeOneDocument) {
  Circuit c;
  c.outputMode = "Map";
  c.gridLatCount = 2;
  c.gridLongCount = 3;
  c.freqCount = 3;
  c.freqMhz[2] = 7.1;
  c.freqMhz[3] = 14.2;
  const CoverageGrid grid = coverageGridOf(c);
  const RunSources sources = handSources();
  CoverageJsonWriter writer(c, grid, sources);

  std::string text = writer.begin();
  CoverageBlock first, second;
  first.firstPoint = 0;
  second.firstPoint = 4;
  for (int p = 0; p < 6; ++p) {
    CoveragePoint point;
    point.mufMhz[1][23] = p + kOddMuf;   // flat index 47
    point.lufMhz[0][1] = -p;             // flat index 1
    point.fieldStrengthDb[1][2][1] = static_cast<std::int16_t>(p - 50);  // (24 + 2) x 2 + 1
    (p < 4 ? first : second).points.push_back(point);
  }
  text += writer.block(first);
  text += writer.block(CoverageBlock{4, {}});
  text += writer.block(second);
  text += writer.end();

  const json doc = json::parse(text);
  EXPECT_EQ(doc["grid"]["rows"], 2);
  EXPECT_EQ(doc["grid"]["cols"], 3);
  EXPECT_EQ(doc["grid"]["rowLatDeg"], json::array({45.0, -45.0}));
  EXPECT_EQ(doc["grid"]["colLongDeg"], json::array({-120.0, 0.0, 120.0}));
  EXPECT_EQ(doc["frequenciesMhz"], json::array({7.1, 14.2}));
  ASSERT_EQ(doc["points"].size(), 6u);
  for (int p = 0; p < 6; ++p) {
    const json& point = doc["points"][static_cast<std::size_t>(p)];
    ASSERT_EQ(point.size(), 4u);
    EXPECT_EQ(point[0].size(), 48u);
    EXPECT_EQ(point[3].size(), 96u);
    EXPECT_EQ(point[0][47].get<double>(), p + kOddMuf);
    EXPECT_EQ(point[2][1].get<double>(), -p);
    EXPECT_EQ(point[3][53], p - 50);
  }
}

// Names are bytes; a JSON document is UTF-8. Whatever is not UTF-8 in a name
// or a file name is written as U+FFFD (one for each byte that cannot begin or
// continue a character, one for each character cut short), in every document
// and in every place the text appears, and the document always parses.
TEST(FormatJson, TextThatIsNotUtf8BecomesReplacementCharacters) {
  const std::string fffd = "\xef\xbf\xbd";
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"Troms\xf8", "Troms" + fffd},              // Latin-1 o with stroke
      {"Troms\xc3\xb8", "Troms\xc3\xb8"},         // the same in UTF-8: kept
      {"\x80x", fffd + "x"},                      // a continuation byte alone
      {"ab\xc3", "ab" + fffd},                    // cut short at the end
      {"\xe2\x82z", fffd + "z"},                  // cut short inside
      {"\xc0\xafq", fffd + fffd + "q"},           // an overlong '/': two bytes never valid
      {"\xed\xa0\x80", fffd + fffd + fffd},       // a surrogate's bytes
      {"\xff\xfe", fffd + fffd},
  };
  for (const auto& c : cases) {
    Prediction p = handPrediction();
    p.circuit.txName = c.bytes;
    p.circuit.rxName = c.bytes;
    RunSources sources = handSources();
    sources.input.rxName = c.bytes;
    sources.coefficients.file = "data/" + c.bytes;
    json doc;
    ASSERT_NO_THROW(doc = json::parse(formatJson(p, sources))) << c.text;
    EXPECT_EQ(doc["circuit"]["txName"], c.text);
    EXPECT_EQ(doc["circuit"]["rxName"], c.text);
    EXPECT_EQ(doc["circuit"]["asRead"]["rxName"], c.text);
    EXPECT_EQ(doc["coefficients"]["file"], "data/" + c.text);
    ASSERT_NO_THROW(doc = json::parse(formatCircuitJson(p.circuit, sources.input)));
    EXPECT_EQ(doc["txName"], c.text);

    Circuit map = p.circuit;
    map.outputMode = "Map";
    map.gridLatCount = 2;
    map.gridLongCount = 3;
    const CoverageGrid grid = coverageGridOf(map);  // the writer keeps a reference
    CoverageJsonWriter writer(map, grid, sources);
    ASSERT_NO_THROW(doc = json::parse(writer.begin() + writer.end()));
    EXPECT_EQ(doc["circuit"]["rxName"], c.text);
    EXPECT_EQ(doc["coefficients"]["file"], "data/" + c.text);
  }
}

std::vector<std::string> csvLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FormatCsv, OneRowPerPathHourAndFrequencyMufFirst) {
  const std::vector<std::string> lines = csvLines(formatCsv(handPrediction()));
  ASSERT_EQ(lines.size(), 1u + 2u * 24u * 3u);
  EXPECT_EQ(lines[0],
            "path,utcHour,frequency,freqMhz,lufMhz,mufMhz,fotMhz,upperLimitMhz,fieldStrengthDb,"
            "mode,elevationDeg");
  struct Case {
    std::size_t line;
    std::string text;
  } cases[] = {
      {1, "short,1,muf,1.3,1e-300,1.3,8,0,12,1F,6.82"},
      {2, "short,1,1,7.1,1e-300,1.3,8,0,20,12E,-0.21814100204441642"},
      {3, "short,1,2,14.2,1e-300,1.3,8,0,-41,,"},
      {72, "short,24,2,14.2,1e-300,24.3,8,0,-41,,"},
      {73, "long,1,muf,1.3,1e-300,1.3,8,0,12,1F,6.82"},
  };
  for (const Case& c : cases) EXPECT_EQ(lines[c.line], c.text) << "line " << c.line;
}

}  // namespace
}  // namespace ionhop
