// The compact coverage format: the codes of each layer (a table of figures
// and the code each must get), blocks that decode alone and give the same
// planes however the sweep cut them, the layers asked for, and the closing
// records. The body is read here by a decoder of its own, written from the
// format's description.
#include "ionhop/CompactCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/Prediction.h"
#include "ionhop/CoverageArrays.h"
#include "support/CoefficientFileWriter.h"
#include "support/TestCircuits.h"

namespace ionhop {
namespace {

using nlohmann::json;

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

// A body read back: the header, every layer's codes by plane and grid point
// (the deltas summed), the blocks' first points, and the closing object.
struct Decoded {
  json header;
  std::map<std::string, std::vector<std::vector<std::uint32_t>>> codes;  // [layer][plane][point]
  std::vector<std::uint32_t> blockStarts;
  json closing;
};

Decoded decode(const std::string& body) {
  Decoded d;
  const std::uint32_t n = u32At(body, 0);
  d.header = json::parse(body.substr(4, n));
  const std::size_t points = d.header["grid"]["rows"].get<std::size_t>() *
                             d.header["grid"]["cols"].get<std::size_t>();
  const std::size_t freqs = d.header["frequenciesMhz"].size();
  for (const json& layer : d.header["layers"]) {
    const std::size_t planes = 2 * 24 * (layer["planes"].size() == 3 ? freqs : 1);
    d.codes[layer["name"]].assign(planes, std::vector<std::uint32_t>(points, 0xdeadbeef));
  }
  std::size_t at = 4 + n;
  for (;;) {
    const std::uint32_t byteCount = u32At(body, at);
    const std::uint32_t first = u32At(body, at + 4);
    const std::uint32_t count = u32At(body, at + 8);
    const std::size_t end = at + 4 + byteCount;
    if (end > body.size()) throw std::runtime_error("a record runs past the body");
    std::size_t p = at + 12;
    if (count == 0) {
      d.closing = json::parse(body.substr(p, end - p));
      if (end != body.size()) throw std::runtime_error("bytes after the closing record");
      return d;
    }
    d.blockStarts.push_back(first);
    for (const json& layer : d.header["layers"]) {
      const int width = layer["bytesPerCode"];
      const std::uint32_t mask = width == 1 ? 0xff : 0xffff;
      for (auto& plane : d.codes[layer["name"]]) {
        std::uint32_t code = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
          std::uint32_t delta = static_cast<unsigned char>(body.at(p++));
          if (width == 2) delta += 256u * static_cast<unsigned char>(body.at(p++));
          code = (code + delta) & mask;
          plane.at(first + i) = code;
        }
      }
    }
    if (p != end) throw std::runtime_error("a block's byte count is not its codes'");
    at = end;
  }
}

// The value a reader gets back from a code, by the header's rule.
double valueOf(const json& layer, std::uint32_t code) {
  return layer["firstValue"].get<double>() +
         (static_cast<double>(code) - layer["firstCode"].get<double>()) /
             layer["codesPerUnit"].get<double>();
}

// Sydney in March on a grid of rows x cols, user frequencies 5, 9, 13, ... MHz.
Circuit gridCircuit(std::int16_t rows, std::int16_t cols, int userFreqs) {
  std::vector<double> mhz;
  for (int f = 0; f < userFreqs; ++f) mhz.push_back(5.0 + 4.0 * f);
  return test::circuitOf({.month = 3,
                          .ssn = 60.0,
                          .lat1 = -33.9,
                          .long1 = 151.2,
                          .userFreqMhz = mhz,
                          .mapMode = true,
                          .gridRows = rows,
                          .gridCols = cols});
}

// One figure per case: the code it must get. Field strength: whole dB from
// -40 (code 1) up, everything from 38 dB (S9+, the top class) up as code 79,
// below -40 the no-signal code 0. MUF: tenths of a MHz as printf's "%.1f"
// rounds the double (7.25 is exact in binary: the tie goes to the even 72;
// the double nearest 7.35 lies below it: 73; those of 0.05 and 7.45 above:
// 1 and 75), clamped to 0..65535.
struct FieldCase {
  std::int16_t db;
  std::uint32_t code;
};
struct MufCase {
  double mhz;
  std::uint32_t code;
};
const FieldCase kFieldCases[] = {{-32768, 0}, {-41, 0}, {-40, 1}, {-39, 2}, {-16, 25}, {0, 41},
                                 {37, 78},    {38, 79}, {39, 79}, {120, 79}, {32767, 79}};
const MufCase kMufCases[] = {{0.0, 0},     {0.04, 0},    {0.05, 1},       {0.15, 1},
                             {7.25, 72},   {7.35, 73},   {7.45, 75},      {12.349999, 123},
                             {29.95, 299}, {-3.0, 0},    {6553.5, 65535}, {1e9, 65535}};

TEST(CompactCoverage, CodesOfFieldStrengthAndMufFollowTheScaleAndPrintf) {
  constexpr std::size_t kCases = std::size(kMufCases);
  static_assert(std::size(kFieldCases) <= kCases);
  const Circuit c = gridCircuit(1, static_cast<std::int16_t>(kCases), 1);
  const CoverageGrid grid = coverageGridOf(c);
  CoverageBlock block;
  block.points.resize(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    CoveragePoint& p = block.points[i];
    for (auto& path : p.fieldStrengthDb)
      for (auto& hour : path) hour[0] = kFieldCases[i % std::size(kFieldCases)].db;
    for (auto& path : p.mufMhz) path.fill(kMufCases[i].mhz);
  }
  const CompactCoverageEncoder encoder(c, grid, "{}");
  const Decoded d = decode(encoder.header() + encoder.block(block) + encoder.end());
  const json& fieldLayer = d.header["layers"][0];
  for (std::size_t i = 0; i < kCases; ++i) {
    const FieldCase& f = kFieldCases[i % std::size(kFieldCases)];
    for (std::size_t plane = 0; plane < 48; ++plane) {
      ASSERT_EQ(d.codes.at("fieldStrengthDb")[plane][i], f.code) << f.db << " dB, plane " << plane;
      ASSERT_EQ(d.codes.at("mufMhz")[plane][i], kMufCases[i].code) << kMufCases[i].mhz << " MHz";
    }
    if (f.code != 0 && f.db < 38) {
      EXPECT_EQ(valueOf(fieldLayer, f.code), f.db);
    }
    // Within the range the code is the report's "%4.1f" figure.
    if (kMufCases[i].mhz >= 0.0 && kMufCases[i].mhz < 6553.5) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", kMufCases[i].mhz);
      EXPECT_EQ(kMufCases[i].code, std::lround(std::stod(text) * 10.0)) << text;
    }
  }
  EXPECT_EQ(fieldLayer["noValueCode"], 0);
  EXPECT_EQ(fieldLayer["lastCode"], 79);
  EXPECT_EQ(valueOf(fieldLayer, 79), 38.0);
}

// Many MUF figures near ties: the code is always what printf writes.
TEST(CompactCoverage, MufCodesAgreeWithPrintfOnTiesAndNearTies) {
  const Circuit c = gridCircuit(1, 1, 0);
  const CompactCoverageEncoder encoder(c, coverageGridOf(c), "{}");
  CoverageBlock block;
  block.points.resize(1);
  for (int tenth20 = 0; tenth20 < 1200; ++tenth20) {  // 0.00, 0.05, ..., 59.95 MHz
    const double tie = tenth20 * 0.05;
    for (const double mhz : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 100.0)}) {
      for (auto& path : block.points[0].mufMhz) path.fill(mhz);
      const Decoded d = decode(encoder.header() + encoder.block(block) + encoder.end());
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", mhz);
      ASSERT_EQ(d.codes.at("mufMhz")[0][0], std::lround(std::stod(text) * 10.0))
          << "MUF " << mhz << " printed " << text;
    }
  }
}

// A real sweep, on one thread and on three (which cut the grid into other
// blocks): both bodies decode to the same codes, and each code is the float
// arrays' figure quantized; every block record, encoded alone, is the bytes
// the body holds for it.
TEST(CompactCoverage, SweepBodiesDecodeToTheQuantizedFiguresWhateverTheBlocks) {
  const Circuit c = gridCircuit(7, 11, 3);
  const CoverageGrid grid = coverageGridOf(c);
  const CompactCoverageEncoder encoder(c, grid, "{}", {"fotMhz", "lufMhz"});
  std::vector<Decoded> decoded;
  std::vector<CoveragePoint> points(static_cast<std::size_t>(grid.pointCount()));
  for (const unsigned threads : {1u, 3u}) {
    std::string body = encoder.header();
    CoverageOptions options;
    options.threads = threads;
    // Each block encoded on the thread that computed it, as a server would.
    options.onComputed = [&](CoverageBlock& block) { block.payload = encoder.block(block); };
    sweepCoverage(c, test::fixtureTables(), grid, options, [&](const CoverageBlock& block) {
      EXPECT_EQ(block.payload, encoder.block(block));
      body += block.payload;
      for (std::size_t i = 0; i < block.points.size(); ++i)
        points[static_cast<std::size_t>(block.firstPoint) + i] = block.points[i];
      return true;
    });
    decoded.push_back(decode(body + encoder.end()));
  }
  EXPECT_NE(decoded[0].blockStarts, decoded[1].blockStarts);
  EXPECT_EQ(decoded[0].codes, decoded[1].codes);
  EXPECT_EQ(decoded[0].closing, json({{"complete", true}}));

  const auto& codes = decoded[0].codes;
  ASSERT_EQ(codes.size(), 4u);
  for (std::size_t p = 0; p < points.size(); ++p) {
    for (int path = 0; path < 2; ++path) {
      for (int h = 0; h < 24; ++h) {
        const std::size_t hourPlane = static_cast<std::size_t>(path * 24 + h);
        for (const auto& [name, figure] :
             {std::pair{"mufMhz", points[p].mufMhz[path][h]},
              std::pair{"fotMhz", points[p].fotMhz[path][h]},
              std::pair{"lufMhz", points[p].lufMhz[path][h]}}) {
          char text[32];
          std::snprintf(text, sizeof text, "%.1f", figure);
          ASSERT_EQ(codes.at(name)[hourPlane][p], std::lround(std::stod(text) * 10.0)) << name;
        }
        for (int f = 0; f < 3; ++f) {
          const int db = points[p].fieldStrengthDb[path][h][f];
          const std::uint32_t expected = db < -40 ? 0 : db >= 38 ? 79 : db + 41;
          ASSERT_EQ(codes.at("fieldStrengthDb")[hourPlane * 3 + f][p], expected);
        }
      }
    }
  }
}

// The header names the format, its version, the grid, the frequencies, the
// circuit given and the layers sent: FOT and LUF only when asked for.
TEST(CompactCoverage, HeaderNamesTheLayersSent) {
  const Circuit c = gridCircuit(2, 3, 2);
  const CoverageGrid grid = coverageGridOf(c);
  struct Case {
    std::vector<std::string> extra;
    std::vector<std::string> sent;
    std::size_t blockBytes;  // of one point: 48 planes x (2 frequencies x 1 byte + 2 bytes a layer)
  };
  const Case cases[] = {{{}, {"fieldStrengthDb", "mufMhz"}, 12 + 48 * (2 + 2)},
                        {{"lufMhz"}, {"fieldStrengthDb", "mufMhz", "lufMhz"}, 12 + 48 * (2 + 4)},
                        {{"lufMhz", "fotMhz"},
                         {"fieldStrengthDb", "mufMhz", "fotMhz", "lufMhz"},
                         12 + 48 * (2 + 6)}};
  for (const Case& k : cases) {
    const CompactCoverageEncoder encoder(c, grid, R"({"month":3})", k.extra);
    const Decoded d = decode(encoder.header() + encoder.end());
    EXPECT_EQ(d.header["format"], "ionhop-coverage-compact");
    EXPECT_EQ(d.header["version"], 1);
    EXPECT_EQ(d.header["grid"]["rows"], 2);
    EXPECT_EQ(d.header["grid"]["cols"], 3);
    EXPECT_EQ(d.header["frequenciesMhz"], json({5.0, 9.0}));
    EXPECT_EQ(d.header["circuit"], json({{"month", 3}}));
    std::vector<std::string> names;
    for (const json& layer : d.header["layers"]) names.push_back(layer["name"]);
    EXPECT_EQ(names, k.sent);
    EXPECT_EQ(encoder.blockRecordBytes(1), k.blockBytes);
  }
  EXPECT_THROW(CompactCoverageEncoder(c, grid, "{}", {"snrDb"}), std::invalid_argument);
}

TEST(CompactCoverage, ChoiceOfLayersNamesTheUnknownOne) {
  struct Case {
    std::string asked;
    std::vector<std::string> extra;
    std::string badName;
  };
  const Case cases[] = {
      {"", {}, ""},
      {"fotMhz", {"fotMhz"}, ""},
      {"fotMhz,lufMhz", {"fotMhz", "lufMhz"}, ""},
      {"lufMhz,,", {"lufMhz"}, ""},
      {"fotMhz,fot", {}, "fot"},
      {"mufMhz", {}, "mufMhz"},  // always sent: not one to ask for
  };
  for (const Case& k : cases) {
    const CompactLayerChoice choice = chooseCompactLayers(k.asked);
    EXPECT_EQ(choice.extraLayers, k.extra) << k.asked;
    EXPECT_EQ(choice.badName, k.badName) << k.asked;
    EXPECT_EQ(choice.problem.empty(), k.badName.empty()) << k.asked;
    if (!k.badName.empty()) {
      EXPECT_NE(choice.problem.find("'" + k.badName + "'"), std::string::npos) << choice.problem;
      EXPECT_NE(choice.accepted.find("fotMhz, lufMhz"), std::string::npos) << choice.accepted;
    }
  }
}

// A body cut short closes with the reason; a complete one says so.
TEST(CompactCoverage, ClosingRecordsSayWhetherTheBodyIsComplete) {
  const Circuit c = gridCircuit(1, 2, 1);
  const CompactCoverageEncoder encoder(c, coverageGridOf(c), "{}");
  EXPECT_EQ(decode(encoder.header() + encoder.end()).closing, json({{"complete", true}}));
  const json error = {{"error", "the coverage sweep ran longer than the server's 30 s limit"}};
  EXPECT_EQ(decode(encoder.header() + encoder.failure(error.dump())).closing,
            json({{"complete", false}, {"error", error}}));
}

}  // namespace
}  // namespace ionhop
