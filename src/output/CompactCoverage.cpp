// The compact coverage format of ionhop/CompactCoverage.h.
#include "ionhop/CompactCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "output/LittleEndian.h"
#include "output/SUnit.h"

namespace ionhop {
namespace {

constexpr int kPathCount = 2;
constexpr const char* kPathNames[kPathCount] = {"short", "long"};
// uint32 byteCount, firstPoint, pointCount.
constexpr std::size_t kRecordHeadBytes = 12;
constexpr std::uint32_t kOneByteLastCode = 0xff;
constexpr std::uint32_t kTwoByteLastCode = 0xffff;

// A layer's figures at one point, plane by plane: one figure per path and
// hour (perHour), or per path, hour and user frequency (perFrequency).
template <auto kMember>
void perHour(const CoveragePoint& point, int, double* values) {
  for (const auto& path : point.*kMember) {
    for (const double figure : path) *values++ = figure;
  }
}

template <auto kMember>
void perFrequency(const CoveragePoint& point, int freqCount, double* values) {
  for (const auto& path : point.*kMember) {
    for (const auto& hour : path) {
      for (int f = 0; f < freqCount; ++f) *values++ = static_cast<double>(hour[f]);
    }
  }
}

// A reception figure ([path][hour][frequency]) at one point, NaN ("no
// value") where the field strength there is below the no-signal edge.
template <auto kMember>
void receptionPerFrequency(const CoveragePoint& point, int freqCount, double* values) {
  const double noValue = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t p = 0; p < static_cast<std::size_t>(kPathCount); ++p) {
    for (std::size_t h = 0; h < static_cast<std::size_t>(kHoursPerDay); ++h) {
      for (std::size_t f = 0; f < static_cast<std::size_t>(freqCount); ++f) {
        const bool signal = point.fieldStrengthDb[p][h][f] >= kNoSignalBelowDb;
        *values++ = signal ? static_cast<double>((point.*kMember)[p][h][f]) : noValue;
      }
    }
  }
}

// The layers, in the order a body holds them. A new layer is one more row:
// its name and unit, its planes, whether it is sent unasked, its code width
// and codes, and the function that reads its figure from a grid point.
// Field strength: whole dB over the S-unit scale, code 0 below its lowest
// class (no signal), 1 for kNoSignalBelowDb up to the last code for the
// lower edge of its top class and above. Frequencies: tenths of a MHz.
// SNR: whole dB-Hz from kLowestSnrDbHz (code 1) up, code 0 where there is
// no signal. Reliability: whole per cent of 1 (codes 1..101 for 0..1), code
// 0 where there is no signal.
constexpr double kLowestSnrDbHz = -100.0;
constexpr std::uint32_t kReliabilityLastCode = 101;
const std::vector<CompactLayer> kLayers = {
    {"fieldStrengthDb", "dB above 1 uV/m", true, true, 1, true, 0, 1,
     1 + static_cast<std::uint32_t>(kSUnitTopClassFromDb - kNoSignalBelowDb), kNoSignalBelowDb, 1.0,
     perFrequency<&CoveragePoint::fieldStrengthDb>, false},
    {"mufMhz", "MHz", false, true, 2, false, 0, 0, kTwoByteLastCode, 0.0, 10.0,
     perHour<&CoveragePoint::mufMhz>, false},
    {"fotMhz", "MHz", false, false, 2, false, 0, 0, kTwoByteLastCode, 0.0, 10.0,
     perHour<&CoveragePoint::fotMhz>, false},
    {"lufMhz", "MHz", false, false, 2, false, 0, 0, kTwoByteLastCode, 0.0, 10.0,
     perHour<&CoveragePoint::lufMhz>, false},
    {"snrDbHz", "dB-Hz", true, false, 1, true, 0, 1, kOneByteLastCode, kLowestSnrDbHz, 1.0,
     receptionPerFrequency<&CoveragePoint::snrDbHz>, true},
    {"reliability", "fraction of the days, 0..1", true, false, 1, true, 0, 1,
     kReliabilityLastCode, 0.0, 100.0, receptionPerFrequency<&CoveragePoint::reliability>, true},
};

// x scaled by codesPerUnit and rounded to a whole number, a tie to the even
// one, as printf rounds the exact binary value. The product is rounded in
// double (adding and taking away 1.5 x 2^52 leaves a whole number, rounded to
// nearest even, for any product below 2^51) unless it lies within a hair of a
// tie; there it is formed again in long double, exactly where long double has
// 64 or more bits of mantissa and the factor a few bits only.
double roundScaled(double x, double codesPerUnit) {
  constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 x 2^52
  constexpr double kTieMargin = 1e-6;
  const double t = x * codesPerUnit;
  if (!(t < 0x1p51)) return t;
  const double r = (t + kRoundingShift) - kRoundingShift;
  if (std::fabs(std::fabs(t - r) - 0.5) > kTieMargin) return r;
  return static_cast<double>(std::nearbyintl(static_cast<long double>(x) *
                                             static_cast<long double>(codesPerUnit)));
}

std::uint32_t codeOf(const CompactLayer& layer, double value) {
  if (!(value >= layer.firstValue)) {
    return layer.hasNoValueCode ? layer.noValueCode : layer.firstCode;
  }
  const double steps = roundScaled(value - layer.firstValue, layer.codesPerUnit);
  const double span = static_cast<double>(layer.lastCode - layer.firstCode);
  if (!(steps < span)) return layer.lastCode;
  return layer.firstCode + static_cast<std::uint32_t>(steps);
}

const CompactLayer* layerNamed(const std::string& name) {
  for (const CompactLayer& layer : kLayers) {
    if (name == layer.name) return &layer;
  }
  return nullptr;
}

std::string optionalLayerNames() {
  std::string names;
  for (const CompactLayer& layer : kLayers) {
    if (layer.sentByDefault) continue;
    if (!names.empty()) names += ", ";
    names += layer.name;
  }
  return names;
}

void storeRecordHead(char* at, std::size_t byteCountAfter, std::uint32_t firstPoint,
                     std::uint32_t pointCount) {
  storeLittleEndian(at, static_cast<std::uint32_t>(byteCountAfter));
  storeLittleEndian(at + 4, firstPoint);
  storeLittleEndian(at + 8, pointCount);
}

std::string closingRecord(const std::string& jsonText) {
  std::string record(kRecordHeadBytes, '\0');
  storeRecordHead(record.data(), kRecordHeadBytes - 4 + jsonText.size(), 0, 0);
  return record + jsonText;
}

}  // namespace

const std::vector<CompactLayer>& compactCoverageLayers() { return kLayers; }

CompactLayerChoice chooseCompactLayers(const std::string& commaSeparatedNames) {
  CompactLayerChoice choice;
  std::size_t start = 0;
  while (start <= commaSeparatedNames.size()) {
    std::size_t comma = commaSeparatedNames.find(',', start);
    if (comma == std::string::npos) comma = commaSeparatedNames.size();
    const std::string name = commaSeparatedNames.substr(start, comma - start);
    start = comma + 1;
    if (name.empty()) continue;
    const CompactLayer* layer = layerNamed(name);
    if (layer == nullptr || layer->sentByDefault) {
      choice.badName = name;
      choice.accepted = "a comma-separated list of " + optionalLayerNames();
      choice.problem = layer == nullptr
                           ? "no layer '" + name + "': the layers that can be asked for are " +
                                 optionalLayerNames()
                           : "layer '" + name + "' cannot be asked for: the layers that can are " +
                                 optionalLayerNames() + " (the others are always sent)";
      choice.extraLayers.clear();
      return choice;
    }
    choice.extraLayers.push_back(name);
  }
  return choice;
}

CompactCoverageEncoder::CompactCoverageEncoder(const Circuit& circuit, const CoverageGrid& grid,
                                               const std::string& circuitJson,
                                               const std::vector<std::string>& extraLayers)
    : freqs_(userFrequencyCount(circuit)) {
  if (grid.pointCount() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("a compact coverage body holds at most 2^32 - 1 grid points, not " +
                                std::to_string(grid.pointCount()));
  }
  for (const std::string& name : extraLayers) {
    const CompactLayer* layer = layerNamed(name);
    if (layer == nullptr) throw std::invalid_argument("no compact coverage layer '" + name + "'");
  }
  for (const CompactLayer& layer : kLayers) {
    bool asked = layer.sentByDefault;
    for (const std::string& name : extraLayers) asked = asked || name == layer.name;
    if (!asked) continue;
    const std::size_t planes =
        static_cast<std::size_t>(kPathCount) * kHoursPerDay * (layer.perFrequency ? freqs_ : 1);
    layers_.push_back({&layer, planes});
    needsReception_ = needsReception_ || layer.needsReception;
    planeCount_ += planes;
    maxLayerPlanes_ = std::max(maxLayerPlanes_, planes);
    codeBytesPerPoint_ += planes * static_cast<std::size_t>(layer.bytesPerCode);
  }

  using nlohmann::json;
  json frequencies = json::array();
  for (const double mhz : userFrequenciesMhz(circuit)) frequencies.push_back(mhz);
  json layers = json::array();
  for (const auto& [layer, planes] : layers_) {
    layers.push_back({{"name", layer->name},
                      {"unit", layer->unit},
                      {"planes", layer->perFrequency ? json{"path", "hour", "frequency"}
                                                     : json{"path", "hour"}},
                      {"bytesPerCode", layer->bytesPerCode},
                      {"noValueCode", layer->hasNoValueCode ? json(layer->noValueCode) : json()},
                      {"firstCode", layer->firstCode},
                      {"lastCode", layer->lastCode},
                      {"firstValue", layer->firstValue},
                      {"codesPerUnit", layer->codesPerUnit}});
  }
  const json header = {
      {"format", kCompactCoverageFormatName},
      {"version", kCompactCoverageVersion},
      {"grid",
       {{"rows", grid.rowLatDeg.size()}, {"cols", grid.colLongDeg.size()},
        {"rowLatDeg", grid.rowLatDeg}, {"colLongDeg", grid.colLongDeg}}},
      {"frequenciesMhz", frequencies},
      {"paths", kPathNames},
      {"hours", kHoursPerDay},
      {"site1", {{"latDeg", circuit.lat1}, {"longDeg", circuit.long1}}},
      {"circuit", json::parse(circuitJson)},
      {"layers", layers}};
  const std::string text = header.dump(-1, ' ', false, json::error_handler_t::replace);
  headerText_.assign(4, '\0');
  storeLittleEndian(headerText_.data(), static_cast<std::uint32_t>(text.size()));
  headerText_ += text;
}

std::string CompactCoverageEncoder::header() const { return headerText_; }

std::size_t CompactCoverageEncoder::blockRecordBytes(std::size_t pointCount) const {
  return kRecordHeadBytes + pointCount * codeBytesPerPoint_;
}

void CompactCoverageEncoder::appendBlock(const CoverageBlock& block, std::string& out) const {
  const std::size_t n = block.points.size();
  const std::size_t start = out.size();
  out.resize(start + blockRecordBytes(n));
  char* at = out.data() + start;
  storeRecordHead(at, blockRecordBytes(n) - 4, static_cast<std::uint32_t>(block.firstPoint),
                  static_cast<std::uint32_t>(n));
  at += kRecordHeadBytes;
  // The codes of every plane, plane by plane, the block's points in order;
  // then each plane's differences from point to point.
  std::vector<std::uint32_t> codes(planeCount_ * n);
  std::vector<double> figures(maxLayerPlanes_);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t plane = 0;
    for (const LayerPlanes& l : layers_) {
      l.layer->figuresAt(block.points[i], freqs_, figures.data());
      for (std::size_t k = 0; k < l.planes; ++k) codes[(plane + k) * n + i] = codeOf(*l.layer, figures[k]);
      plane += l.planes;
    }
  }
  std::size_t plane = 0;
  for (const LayerPlanes& l : layers_) {
    for (std::size_t k = 0; k < l.planes; ++k, ++plane) {
      const std::uint32_t* planeCodes = codes.data() + plane * n;
      std::uint32_t previous = 0;
      if (l.layer->bytesPerCode == 1) {
        for (std::size_t i = 0; i < n; ++i) {
          *at++ = static_cast<char>(planeCodes[i] - previous);
          previous = planeCodes[i];
        }
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          storeLittleEndian(at, static_cast<std::uint16_t>(planeCodes[i] - previous));
          at += 2;
          previous = planeCodes[i];
        }
      }
    }
  }
}

std::string CompactCoverageEncoder::block(const CoverageBlock& block) const {
  std::string out;
  appendBlock(block, out);
  return out;
}

std::string CompactCoverageEncoder::end() const { return closingRecord(R"({"complete":true})"); }

std::string CompactCoverageEncoder::failure(const std::string& errorJson) const {
  using nlohmann::json;
  const json closing = {{"complete", false}, {"error", json::parse(errorJson)}};
  return closingRecord(closing.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace ionhop
