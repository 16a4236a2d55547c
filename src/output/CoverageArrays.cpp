// The coverage arrays format of ionhop/CoverageArrays.h.
#include "ionhop/CoverageArrays.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "output/LittleEndian.h"

namespace ionhop {
namespace {

// Arrays start on 8-byte boundaries, so a typed-array view needs no copy.
constexpr std::size_t kArrayAlignment = 8;
constexpr int kPathCount = 2;
constexpr const char* kPathNames[kPathCount] = {"short", "long"};

std::size_t aligned(std::size_t n) {
  return (n + kArrayAlignment - 1) / kArrayAlignment * kArrayAlignment;
}

}  // namespace

CoverageArraysBody::CoverageArraysBody(const Circuit& circuit, const CoverageGrid& grid,
                                       const std::string& circuitJson)
    : rows_(static_cast<std::int64_t>(grid.rowLatDeg.size())),
      cols_(static_cast<std::int64_t>(grid.colLongDeg.size())),
      freqs_(userFrequencyCount(circuit)) {
  const std::size_t points = static_cast<std::size_t>(rows_ * cols_);
  const std::size_t hourPlanes = static_cast<std::size_t>(kPathCount) * kHoursPerDay;
  const std::size_t fieldBytes = hourPlanes * static_cast<std::size_t>(freqs_) * points * 2;
  const std::size_t floatBytes = hourPlanes * points * 4;
  fieldOffset_ = 0;
  mufOffset_ = aligned(fieldOffset_ + fieldBytes);
  fotOffset_ = aligned(mufOffset_ + floatBytes);
  lufOffset_ = aligned(fotOffset_ + floatBytes);
  const std::size_t dataBytes = lufOffset_ + floatBytes;

  using nlohmann::json;
  json frequencies = json::array();
  for (const double mhz : userFrequenciesMhz(circuit)) frequencies.push_back(mhz);
  const json hourShape = {kPathCount, kHoursPerDay, rows_, cols_};
  const json header = {
      {"format", kCoverageArraysFormatName},
      {"grid",
       {{"rows", rows_}, {"cols", cols_}, {"rowLatDeg", grid.rowLatDeg},
        {"colLongDeg", grid.colLongDeg}}},
      {"frequenciesMhz", frequencies},
      {"paths", kPathNames},
      {"hours", kHoursPerDay},
      {"site1", {{"latDeg", circuit.lat1}, {"longDeg", circuit.long1}}},
      {"circuit", json::parse(circuitJson)},
      {"arrays",
       {{"fieldStrengthDb",
         {{"type", "int16"},
          {"shape", {kPathCount, kHoursPerDay, freqs_, rows_, cols_}},
          {"offset", fieldOffset_}}},
        {"mufMhz", {{"type", "float32"}, {"shape", hourShape}, {"offset", mufOffset_}}},
        {"fotMhz", {{"type", "float32"}, {"shape", hourShape}, {"offset", fotOffset_}}},
        {"lufMhz", {{"type", "float32"}, {"shape", hourShape}, {"offset", lufOffset_}}}}}};
  std::string headerText = header.dump(-1, ' ', false, json::error_handler_t::replace);
  headerText.append(aligned(4 + headerText.size()) - 4 - headerText.size(), ' ');
  dataStart_ = 4 + headerText.size();

  bytes_.assign(dataStart_ + dataBytes, '\0');
  storeLittleEndian(bytes_.data(), static_cast<std::uint32_t>(headerText.size()));
  std::memcpy(bytes_.data() + 4, headerText.data(), headerText.size());
}

void CoverageArraysBody::store(const CoverageBlock& block) {
  const std::size_t points = static_cast<std::size_t>(rows_ * cols_);
  char* data = bytes_.data() + dataStart_;
  for (std::size_t i = 0; i < block.points.size(); ++i) {
    const std::size_t p = static_cast<std::size_t>(block.firstPoint) + i;
    const CoveragePoint& point = block.points[i];
    for (int path = 0; path < kPathCount; ++path) {
      for (int h = 0; h < kHoursPerDay; ++h) {
        const std::size_t plane = static_cast<std::size_t>(path) * kHoursPerDay + h;
        const std::size_t at = (plane * points + p) * 4;
        storeLittleEndian(data + mufOffset_ + at, static_cast<float>(point.mufMhz[path][h]));
        storeLittleEndian(data + fotOffset_ + at, static_cast<float>(point.fotMhz[path][h]));
        storeLittleEndian(data + lufOffset_ + at, static_cast<float>(point.lufMhz[path][h]));
        for (std::int64_t f = 0; f < freqs_; ++f) {
          const std::size_t cell = (plane * static_cast<std::size_t>(freqs_) + f) * points + p;
          storeLittleEndian(data + fieldOffset_ + cell * 2, point.fieldStrengthDb[path][h][f]);
        }
      }
    }
  }
}

}  // namespace ionhop
