// The JSON documents of a prediction and of a coverage sweep. Every figure is
// written as the shortest text that reads back as the same double.
#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>
#include <variant>

#include "ionhop/CircuitKeys.h"
#include "ionhop/Format.h"
#include "output/JsonText.h"
#include "output/ModeText.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

using Json = nlohmann::ordered_json;

// Names of the paths as the documents give them.
const char* const kPathNames[2] = {"short", "long"};

Json site(double latDeg, double longDeg) {
  return Json{{"latDeg", latDeg}, {"longDeg", longDeg}};
}

Json userFrequencies(const Circuit& c) {
  Json list = Json::array();
  for (const double mhz : userFrequenciesMhz(c)) list.push_back(mhz);
  return list;
}

// The circuit as read: every key of the table that the object holds, at its
// place ("site1.latDeg"; "frequenciesMhz[]" one item per key), in the table's order.
Json circuitAsRead(const CircuitInput& in) {
  Json j = Json::object();
  for (const CircuitKey& key : circuitKeys()) {
    std::string path = key.asReadJson;
    if (path.empty()) continue;
    Json value = std::visit(
        [](const auto& v) -> Json {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
            return nullptr;
          else
            return v;
        },
        circuitKeyValue(in, key));
    Json* place = &j;
    for (std::size_t dot; (dot = path.find('.')) != std::string::npos; path.erase(0, dot + 1))
      place = &(*place)[path.substr(0, dot)];
    const std::string kArrayMark = "[]";
    if (path.size() > kArrayMark.size() && path.ends_with(kArrayMark)) {
      Json& list = (*place)[path.substr(0, path.size() - kArrayMark.size())];
      if (list.is_null()) list = Json::array();
      list.push_back(std::move(value));
    } else {
      (*place)[path] = std::move(value);
    }
  }
  // The method is named when it is not the defined one, so that a defined
  // prediction's document stays as it always was.
  if (in.method != PathMethod::kDefined) j["method"] = pathMethodName(in.method);
  return j;
}

Json circuitJson(const Circuit& c, const CircuitInput& input) {
  Json j{{"txName", c.txName},
              {"rxName", c.rxName},
              {"month", c.month},
              {"year", c.year},
              {"site1", site(c.lat1, c.long1)},
              {"site2", site(c.lat2, c.long2)},
              {"ssn", c.sunspotNumber},
              {"flux", c.solarFlux},
              {"powerW", c.powerKw * kWattsPerKw},
              {"gainDbi", c.gainDbi},
              {"percent", c.percentOfTime},
              {"minAngleDeg", c.minAngleDeg},
              {"signalUnits", reportsDecibels(c) ? "dB" : "S"},
              {"output", isMapMode(c) ? "Map" : "Normal"},
              {"grid", Json{{"rows", c.gridLatCount}, {"cols", c.gridLongCount}}},
         {"frequenciesMhz", userFrequencies(c)},
         {"asRead", circuitAsRead(input)}};
  // The method that made the prediction, when it is not the defined one.
  if (c.method != PathMethod::kDefined) j["method"] = pathMethodName(c.method);
  return j;
}

Json coefficientsJson(const Coefficients& k) {
  return Json{{"file", k.file}, {"sha256", k.sha256}};
}

// The signal at one frequency: the mode, its elevation and the antennas'
// gains toward it null when none.
Json signal(const FrequencyResult& r, bool withFrequency) {
  Json j = Json::object();
  if (withFrequency) j["freqMhz"] = r.freqMhz;
  j["fieldStrengthDb"] = r.fieldStrengthDb;
  if (r.layer == Layer::kNone) {
    j["mode"] = nullptr;
    j["elevationDeg"] = nullptr;
    j["txGainDbi"] = nullptr;
    j["rxGainDbi"] = nullptr;
  } else {
    j["mode"] = modeText(r);
    j["elevationDeg"] = r.elevationDeg;
    j["txGainDbi"] = r.txGainDbi;
    j["rxGainDbi"] = r.rxGainDbi;
  }
  return j;
}

Json hourJson(const HourResult& h) {
  Json freqs = Json::array();
  for (const FrequencyResult& r : h.frequencies) freqs.push_back(signal(r, true));
  return Json{{"utcHour", h.utcHour},
              {"lufMhz", h.lufMhz},
              {"mufMhz", h.mufMhz},
              {"fotMhz", h.fotMhz},
              {"upperLimitMhz", h.upperLimitMhz},
              {"eMufMhz", h.eMufMhz},
              {"m3000F2", h.m3000F2},
              {"atMuf", signal(h.atMuf, false)},
              {"frequencies", freqs}};
}

Json pathJson(const PathResult& p) {
  Json hours = Json::array();
  for (const HourResult& h : p.hours) hours.push_back(hourJson(h));
  return Json{{"path", kPathNames[static_cast<int>(p.kind)]},
              {"distanceKm", p.distanceKm},
              {"azimuth1Deg", p.azimuth1Deg},
              {"azimuth2Deg", p.azimuth2Deg},
              {"eHopCount", p.eHopCount},
              {"fHopCount", p.fHopCount},
              {"eHopKm", p.eHopKm},
              {"fHopKm", p.fHopKm},
              {"hours", hours}};
}

// One grid point as four flat arrays: MUF, FOT and LUF indexed
// [path x 24 + hour - 1], the field strengths [(path x 24 + hour - 1) x F + f].
Json pointJson(const CoveragePoint& point, int userFreqCount) {
  Json muf = Json::array(), fot = Json::array(), luf = Json::array(), field = Json::array();
  for (std::size_t p = 0; p < 2; ++p) {
    for (std::size_t h = 0; h < static_cast<std::size_t>(kHoursPerDay); ++h) {
      muf.push_back(point.mufMhz[p][h]);
      fot.push_back(point.fotMhz[p][h]);
      luf.push_back(point.lufMhz[p][h]);
      for (int f = 0; f < userFreqCount; ++f)
        field.push_back(point.fieldStrengthDb[p][h][static_cast<std::size_t>(f)]);
    }
  }
  return Json::array({muf, fot, luf, field});
}

}  // namespace

std::string formatCircuitJson(const Circuit& circuit, const CircuitInput& input) {
  return jsonText(circuitJson(circuit, input));
}

std::string formatJson(const Prediction& prediction, const RunSources& sources) {
  Json paths = Json::array();
  for (const PathResult& p : prediction.paths) paths.push_back(pathJson(p));
  const Json doc{{"format", "ionhop-prediction-1"},
                 {"circuit", circuitJson(prediction.circuit, sources.input)},
                 {"coefficients", coefficientsJson(sources.coefficients)},
                 {"paths", paths}};
  return jsonText(doc);
}

CoverageJsonWriter::CoverageJsonWriter(const Circuit& circuit, const CoverageGrid& grid,
                                       const RunSources& sources)
    : circuit_(circuit), grid_(grid), sources_(sources) {}

std::string CoverageJsonWriter::begin() const {
  const Json head{{"format", "ionhop-coverage-json-1"},
                  {"circuit", circuitJson(circuit_, sources_.input)},
                  {"coefficients", coefficientsJson(sources_.coefficients)},
                  {"grid", Json{{"rows", grid_.rowLatDeg.size()},
                                {"cols", grid_.colLongDeg.size()},
                                {"rowLatDeg", grid_.rowLatDeg},
                                {"colLongDeg", grid_.colLongDeg}}},
                  {"frequenciesMhz", userFrequencies(circuit_)},
                  {"paths", Json::array({kPathNames[0], kPathNames[1]})},
                  {"hours", kHoursPerDay},
                  {"pointArrays", Json::array({"mufMhz", "fotMhz", "lufMhz", "fieldStrengthDb"})}};
  std::string text = jsonText(head);
  // The points follow as the last member, written block by block.
  text.pop_back();
  text += ",\"points\":[";
  return text;
}

std::string CoverageJsonWriter::block(const CoverageBlock& block) {
  std::string text;
  const int userFreqCount = userFrequencyCount(circuit_);
  for (const CoveragePoint& point : block.points) {
    if (pointsWritten_ > 0) text += ',';
    text += jsonText(pointJson(point, userFreqCount));
    ++pointsWritten_;
  }
  return text;
}

std::string CoverageJsonWriter::end() const { return "]}"; }

std::string circuitKeysJson() {
  static const char* const kKindNames[] = {"wholeNumber", "number", "latitude", "longitude",
                                           "frequency",   "text",   "locator", "method"};
  Json keys = Json::array();
  for (const CircuitKey& key : circuitKeys()) {
    keys.push_back(Json{{"name", key.name},
                        {"key", key.fileKey},
                        {"kind", kKindNames[static_cast<int>(key.kind)]},
                        {"unit", key.unit}});
  }
  return jsonText(keys);
}

}  // namespace ionhop
